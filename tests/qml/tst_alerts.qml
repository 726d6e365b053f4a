import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.TestHooks
import "util.js" as Util

// The bell and the alerts screen: the count on both bars, the list, one
// alert opened and closed, a watched zone switched off.
TestCase {
    name: "Alerts"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) { return Util.find(item, name) }
    function findShown(root, name) {
        for (const item of Util.all(root)) if (item.objectName === name && item.visible) return item
        return null
    }
    function clearAlerts() {
        while (App.alerts.showing) App.alerts.respond(-1)
    }

    function init() {
        verify(TestHooks.serveRecordedAnswersWith([{ "host": "api.weather.gov", "path": "/alerts/active",
                                                     "file": "demo/alerts_ANZ650.geo.json" }]))
        TestHooks.setDefault("aagreeKZD2", true)
        TestHooks.setDefault("zone", "ANZ650")
    }
    function cleanup() {
        Alerts.close()
        TestHooks.setDefault("zone", undefined)
        TestHooks.setDefault("watchedZones", undefined)
        TestHooks.serveRecordedAnswers(false)
    }

    function makeShell() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        tryVerify(() => Forecast.state !== "loading", 5000)
        clearAlerts()
        return shell
    }

    function test_theBellOpensTheAlerts() {
        const shell = makeShell()
        Alerts.refresh()
        tryCompare(Alerts, "count", 1, 10000)
        const bell = findShown(shell.contentItem, "bellButton")
        verify(bell !== null)
        compare(bell.Accessible.name, "Alerts, 1 in force")
        verify(find(bell, "bellCount").visible)
        mouseClick(bell)
        tryCompare(Alerts, "showing", true)
        const view = find(shell, "alertsView")
        tryVerify(() => view.visible)
        const row = find(view, "alertRow0")
        verify(row.Accessible.name.startsWith("Small Craft Advisory, advisory, Coastal waters from Fenwick Island"))
        compare(find(view, "alertLevel0").text, "ADVISORY \u00B7 Minor")

        // Opened: the description and what to do; back to the list.
        mouseClick(row)
        tryCompare(Alerts, "opened", 0)
        tryVerify(() => find(view, "alertDetail").visible)
        verify(find(view, "alertDescription").text.indexOf("* WHERE...Coastal waters from Fenwick Island DE to "
                                                              + "Chincoteague VA out 20 nm.") >= 0)
        verify(find(view, "alertInstruction").text.startsWith("Inexperienced mariners"))
        mouseClick(find(view, "alertsCloseButton"))
        tryCompare(Alerts, "opened", -1)
        verify(find(view, "alertsList").visible)

        // The last point's zone kept for when the next tap moves on.
        const keep = find(view, "keepZone0")
        verify(keep.visible)
        waitForRendering(view)
        mouseClick(keep)
        tryVerify(() => !find(view, "keepZone0").visible)
        verify(find(view, "removeZone0").visible)

        // The zone switched off: nothing watched, nothing in force.
        const zoneSwitch = find(view, "watchZone0")
        verify(zoneSwitch.checked)
        waitForRendering(view)
        mouseClick(zoneSwitch)
        tryCompare(Alerts.zones[0], "on", false)
        tryCompare(Alerts, "count", 0, 10000)
        verify(!find(bell, "bellCount").visible)
        compare(find(view, "alertsEmpty").text, Alerts.emptyText)

        // Escape closes the screen.
        view.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(Alerts, "showing", false)
    }

    function test_theSettingsOpenTheWatchedWaters() {
        const shell = makeShell()
        Forecast.showSettingsScreen()
        tryVerify(() => find(shell.contentItem, "settingsRow6_0") !== null)
        tryCompare(find(shell.contentItem, "forecastScreen"), "busy", false, 5000)
        const row = find(shell.contentItem, "settingsRow6_0")
        compare(row.Accessible.name, "Watched waters and their alerts")
        waitForRendering(shell.contentItem)
        mouseClick(row)
        tryCompare(Alerts, "showing", true)
        tryVerify(() => find(find(shell, "alertsView"), "watchZone0") !== null)
        Alerts.close()
        Forecast.settings.closeAction()
    }

    function test_aZoneTypedIn() {
        TestHooks.setDefault("zone", undefined)
        const shell = makeShell()
        Alerts.open()
        const view = find(shell, "alertsView")
        tryVerify(() => view.visible)
        const field = find(view, "addZoneField")
        field.text = "ANZ 6"
        mouseClick(find(view, "addZoneButton"))
        verify(find(view, "addZoneError").text.startsWith("A zone code is two letters"))
        field.text = "XYZ999"
        mouseClick(find(view, "addZoneButton"))
        compare(find(view, "addZoneError").text, "XYZ999 is not a marine zone.")
        field.text = "anz650"
        mouseClick(find(view, "addZoneButton"))
        compare(find(view, "addZoneError").text, "")
        compare(field.text, "")
        tryCompare(Alerts, "count", 1, 10000)
        verify(find(view, "removeZone0").visible)
        mouseClick(find(view, "removeZone0"))
        tryCompare(Alerts, "count", 0, 10000)
    }
}
