import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.Core
import Tidewren.TestHooks
import "util.js" as Util

TestCase {
    name: "BuoyScreen"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) { return Util.find(item, name) }
    function clearAlerts() {
        while (App.alerts.showing) App.alerts.respond(-1)
    }

    function init() {
        verify(TestHooks.serveRecordedAnswers(true))
        TestHooks.setDefault("aagreeKZD2", true)
    }
    function cleanup() {
        clearAlerts()
        TestHooks.serveRecordedAnswers(false)
    }

    function test_aStationPickedOnTheMapShowsItsSummary() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        shell.footer.currentIndex = 1
        const view = find(shell.contentItem, "buoyScreen")
        const map = find(view, "buoyMap")
        tryVerify(() => map.width > 0 && map.height > 0 && Buoys.stations.length > 100, 5000)
        tryVerify(() => !Buoys.loadingVisible, 10000)
        clearAlerts()
        // Close to West Erie, so that its pin stands alone.
        TestHooks.showBuoyRegion(41.677, -82.398, 20000)
        const pin = map.pointAt(41.677, -82.398)
        mouseClick(map, pin.x, pin.y)
        const arrow = map.calloutAccessoryPoint()
        verify(arrow.x >= 0, "the callout shows its arrow")
        mouseClick(map, arrow.x, arrow.y)
        tryCompare(find(view, "buoyNameLabel"), "text", "WEST ERIE - 16 NM NW of Lorain, OH - 45005", 10000)
        tryVerify(() => !Buoys.loadingVisible, 10000)
        // The summary of the newest report, on the first page.
        const panel = find(view, "buoyPanel")
        tryVerify(() => panel.visible && panel.height > 100)
        const pages = find(panel, "pageView")
        tryVerify(() => pages.itemAt(0) && pages.itemAt(0).item)
        const summary = pages.itemAt(0).item
        compare(find(summary, "waterTempValue").text, "66.9")
        compare(find(summary, "waveHeightValue").text, "7.2 @ 7s 101\u00B0")
        verify(find(summary, "summaryView").visible)
        // At this clock neither of the demo's bulletins for the station can
        // be read: the regular finish, the three station pages.
        compare(Buoys.pages.numberOfPages, 3)
        compare(find(view, "monthLabel").text, "Last Updated: 09/25/18 12:50 AM")
        // The list shows the same stations; a flip turns to it and back.
        find(view, "flipButton").clicked()
        tryVerify(() => find(view, "listContainerView").visible, 3000)
        find(view, "flipButton").clicked()
        tryVerify(() => find(view, "mapContainerView").visible, 3000)
    }

    function test_bothScreensOpenTheSettings() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        clearAlerts()
        for (const tab of [0, 1]) {
            shell.footer.currentIndex = tab
            const screen = find(shell.contentItem, tab === 0 ? "forecastScreen" : "buoyScreen")
            const button = find(screen, "settingsButton")
            verify(button && button.visible, "tab " + tab)
            button.clicked()
            tryVerify(() => find(screen, "settingsView") !== null, 3000)
            // The settings name none of the maker's other products: no such rows.
            verify(find(screen, "settingsRow1_0") === null, "a row of other products")
            verify(find(screen, "settingsRow0_1") !== null && find(screen, "settingsRow2_0") !== null, "rows")
            // Share: on the desktop the text goes to the clipboard, and a
            // panel says so.
            const row = find(screen, "settingsRow0_1")
            verify(row)
            row.clicked()
            const panel = find(shell.contentItem, "sharePanel") || find(Overlay.overlay, "sharePanel")
            tryCompare(panel, "opened", true)
            verify(find(panel.contentItem, "shareText").text.indexOf("The best Tidewren app.\n\n") === 0)
            panel.close()
            tryCompare(panel, "visible", false)
            find(screen, "settingsClose").clicked()
            tryVerify(() => find(screen, "settingsView") === null, 3000)
        }
    }
}
