import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.TestHooks
import "util.js" as Util

// The settings' units: a choice made there shows at once on the station's
// summary already open under them, by touch and from the keyboard.
TestCase {
    name: "Units"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) { return Util.find(item, name) }
    function clearAlerts() {
        while (App.alerts.showing) App.alerts.respond(-1)
    }
    readonly property var unitKeys: ["unitsWind", "unitsWaveHeight", "unitsTemperature", "unitsPressure"]

    function init() {
        verify(TestHooks.serveRecordedAnswers(true))
        TestHooks.setDefault("aagreeKZD2", true)
        for (const key of unitKeys) TestHooks.setDefault(key, undefined)
    }
    function cleanup() {
        clearAlerts()
        TestHooks.serveRecordedAnswers(false)
        for (const key of unitKeys) TestHooks.setDefault(key, undefined)
    }

    function test_aChoiceShowsAtOnce() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.width = 390
        shell.visible = true
        tryCompare(App, "launched", true)
        shell.footer.currentIndex = 1
        const view = find(shell.contentItem, "buoyScreen")
        tryVerify(() => Buoys.stations.length > 100 && !Buoys.loadingVisible, 10000)
        clearAlerts()
        const row = Buoys.stations.findIndex(s => s.number === "45005")
        verify(row >= 0)
        Buoys.pickRow(row)
        tryVerify(() => Buoys.title.endsWith(" - 45005") && !Buoys.loadingVisible, 10000)
        const pages = find(find(view, "buoyPanel"), "pageView")
        tryVerify(() => pages.itemAt(0) && pages.itemAt(0).item)
        const summary = pages.itemAt(0).item
        compare(find(summary, "weatherTempLabel").text, "66.9")
        compare(find(summary, "currentWindLabel").text, "Water Temp (\u2109)")
        compare(find(summary, "totalEnergyLabel").text, "23")

        find(view, "settingsButton").clicked()
        tryVerify(() => find(view, "settingsView") !== null, 10000, "the settings")
        tryVerify(() => !view.busy, 10000, "the settings in place")
        tryVerify(() => find(view, "unitsSection") !== null, 10000, "the units section")
        const celsius = find(view, "unit_temp_C")
        const fahrenheit = find(view, "unit_temp_F")
        verify(fahrenheit.checked && !celsius.checked, "the default is checked")
        mouseClick(celsius)
        tryVerify(() => celsius.checked && !fahrenheit.checked)
        compare(find(summary, "weatherTempLabel").text, "19.4")
        compare(find(summary, "currentWindLabel").text, "Water Temp (\u2103)")
        compare(find(summary, "weatherLabel").text, "Air Temp (\u2103)")
        compare(find(summary, "totalEnergyLabel").text, "23", "the wind keeps its unit")

        // From the keyboard: a choice takes the focus, the arrows step.
        const knots = find(view, "unit_wind_kt")
        knots.forceActiveFocus()
        keyClick(Qt.Key_Right)
        tryCompare(find(summary, "totalEnergyLabel"), "text", "12.0")
        compare(find(summary, "waveEnergyTitleLabel").text, "Wind Speed (m/s)")
        verify(find(view, "unit_wind_m/s").checked)
        keyClick(Qt.Key_Right)
        tryCompare(find(summary, "totalEnergyLabel"), "text", "27")
        compare(find(summary, "maxEnergy2Label").text, "Gusting to 31 mph")

        // The choice is stored: a new summary shows it too.
        find(view, "settingsClose").clicked()
        tryVerify(() => find(view, "settingsView") === null, 10000)
        Buoys.pickRow(row)
        tryVerify(() => !Buoys.loadingVisible, 10000)
        tryVerify(() => pages.itemAt(0) && pages.itemAt(0).item)
        compare(find(pages.itemAt(0).item, "weatherTempLabel").text, "19.4")
        compare(find(pages.itemAt(0).item, "totalEnergyLabel").text, "27")
    }
}
