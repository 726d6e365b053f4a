import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.Core
import Tidewren.TestHooks

TestCase {
    id: testCase
    name: "Shell"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const hit = find(kids[i], name)
            if (hit) return hit
        }
        if (item.contentItem && item.contentItem !== item) {
            const hit = find(item.contentItem, name)
            if (hit) return hit
        }
        return null
    }

    function test_launchShowsTwoTabsInTheTheme() {
        tryCompare(App, "launched", true)
        compare(App.opens1, 1)
        const shell = createTemporaryObject(shellComponent, null)
        verify(shell)
        shell.visible = true
        compare(shell.width, 390)
        compare(shell.height, 844)
        const tabs = shell.footer
        compare(tabs.count, 2)
        compare(tabs.itemAt(0).text, "Forecast")
        compare(tabs.itemAt(1).text, "Great Lakes")
        verify(tabs.itemAt(0).font.bold)
        compare(tabs.itemAt(0).font.pointSize, 10)
        compare(Qt.colorEqual(Theme.barColor, Qt.rgba(49 / 255, 167 / 255, 177 / 255, 1)), true)

        const screens = find(shell.contentItem, "screens")
        verify(screens)
        compare(screens.currentIndex, 0)
        tabs.currentIndex = 1
        compare(screens.currentIndex, 1)
        compare(screens.children[1].screenTitle, "Great Lakes Buoys")
    }

    function test_alertsStackAndAnswer() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        TestHooks.showAlert("Tide Error", "first", ["OK"])
        TestHooks.showAlert("NWS ALERT", "second", ["OK", "Gale Warning"])
        compare(App.alerts.depth, 2)
        const title = find(shell.contentItem, "alertTitle") || find(shell.overlay, "alertTitle")
            || find(shell, "alertTitle")
        verify(title)
        compare(title.text, "NWS ALERT")
        const button = find(shell, "alertButton1")
        verify(button)
        mouseClick(button)
        compare(TestHooks.lastPressed, 1)
        compare(title.text, "Tide Error")
        mouseClick(find(shell, "alertButton0"))
        compare(App.alerts.showing, false)
    }

    SignalSpy {
        id: tapSpy
        signalName: "tapped"
    }

    function test_tapOnTheMapReportsItsCoordinate() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        const map = find(shell.contentItem, "forecastMap")
        verify(map)
        tryVerify(() => map.width > 0 && map.height > 0)
        tapSpy.target = map
        tapSpy.clear()
        const expected = map.coordinateAt(100, 200)
        mouseClick(map, 100, 200)
        compare(tapSpy.count, 1)
        compare(tapSpy.signalArguments[0][0], 100)
        compare(tapSpy.signalArguments[0][1], 200)
        fuzzyCompare(tapSpy.signalArguments[0][2], expected.latitude, 1e-9)
        fuzzyCompare(tapSpy.signalArguments[0][3], expected.longitude, 1e-9)
        // A drag pans and is no tap.
        mouseDrag(map, 150, 300, 60, 40)
        compare(tapSpy.count, 1)
        verify(Math.abs(map.coordinateAt(100, 200).latitude - expected.latitude) > 1e-6)
        // The tap went to the map controller: the tab is loading the point.
        tryCompare(ForecastTab, "loading", false, 5000)
    }

    function test_deviceFollowsTheWindow() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        shell.width = 768
        shell.height = 1024
        tryCompare(App.device, "tablet", true)
        shell.width = 390
        tryCompare(App.device, "tablet", false)
    }
}
