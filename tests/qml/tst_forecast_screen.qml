import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.TestHooks
import "util.js" as Util

TestCase {
    name: "ForecastScreen"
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

    // From 700 points wide the pages stand in a side pane beside the map;
    // narrower, they go back under it.
    function test_aWideWindowPutsThePagesBesideTheMap() {
        const shell = createTemporaryObject(shellComponent, null, { width: 820, height: 1180 })
        shell.visible = true
        tryCompare(App, "launched", true)
        tryVerify(() => Forecast.state !== "loading", 5000)
        clearAlerts()
        const map = find(shell.contentItem, "forecastMap")
        tryVerify(() => map.width > 0 && map.height > 0)
        TestHooks.showRegion(37.99, -75.01, 160934.4)
        mouseClick(map, map.width / 2, map.height / 2)
        tryCompare(Forecast, "state", "point", 10000)
        clearAlerts()
        const panel = find(shell.contentItem, "forecastPanel")
        const side = find(shell.contentItem, "sidePane")
        tryVerify(() => panel.visible && side.width === 380, 5000)
        const mapBox = map.mapToItem(shell.contentItem, 0, 0)
        const panelAt = panel.mapToItem(shell.contentItem, 0, 0)
        compare(map.width, 820 - 380)
        verify(panelAt.x >= mapBox.x + map.width)
        verify(panel.height > 600, "the pages take the height: " + panel.height)
        // The title sits at the top of the side pane.
        const title = find(shell.contentItem, "titleBlock")
        compare(title.mapToItem(shell.contentItem, 0, 0).y, mapBox.y)
        shell.width = 390
        tryVerify(() => panel.mapToItem(shell.contentItem, 0, 0).y >= map.mapToItem(shell.contentItem, 0, 0).y + map.height)
        compare(panel.width, 390)
        compare(map.width, 390)
    }

    function test_aTapShowsThePeriodsTheHazardAndTheTides() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        // Start-up ends with the first-use welcome (no saved point yet).
        tryVerify(() => Forecast.state !== "loading", 5000)
        clearAlerts()
        const map = find(shell.contentItem, "forecastMap")
        tryVerify(() => map.width > 0 && map.height > 0)
        // Off Chincoteague, where tide stations are near.
        TestHooks.showRegion(37.99, -75.01, 160934.4)
        mouseClick(map, map.width / 2, map.height / 2)
        tryCompare(App.alerts, "title", "NWS ALERT", 10000)
        compare(App.alerts.buttons, ["OK", "Small Craft Advisory"])
        clearAlerts()
        tryCompare(Forecast, "state", "point", 5000)
        compare(find(shell.contentItem, "pointTitle").text, "17NM E Chincoteague VA")
        compare(find(shell.contentItem, "pointUpdated").text, "Updated: 11/03 10:43 AM UTC")
        // Page 0 lists the periods, with their icons.
        const panel = find(shell.contentItem, "forecastPanel")
        tryVerify(() => panel.visible && find(panel, "periodRow8") !== null, 5000)
        const first = find(panel, "periodRow0")
        compare(find(first, "periodText").text.indexOf("Today - WNW wind 23 to 26 kt"), 0)
        verify(first.height >= 34)
        tryVerify(() => find(first, "periodIcon").status === Image.Ready, 5000)
        // Every row holds its icon, whatever the length of its text.
        for (let i = 0; i < 9; ++i) {
            const row = find(panel, "periodRow" + i)
            const frame = find(row, "periodIconFrame")
            verify(frame.y + frame.height <= row.height, "row " + i)
            verify(frame.width >= 20, "row " + i)
        }
        // Page 1: today's tides.
        Forecast.pages.currentIndex = 1
        const pages = find(panel, "pageView")
        tryCompare(pages, "currentIndex", 1)
        const page1 = pages.itemAt(1).item
        const chart = find(page1, "tideChart")
        verify(chart.visible && chart.width > 100 && chart.height > 100)
        compare(chart.model.count, 192)
        // Touching the 06:00 dot shows its height as received.
        const at = chart.model.positionOf(6, chart.width, chart.height)
        // Once the row has come to rest on page 1.
        tryVerify(() => Math.abs(pages.contentItem.contentX - pages.width) < 1, 3000)
        mouseClick(chart, at.x + 3, at.y - 2)
        compare(chart.model.title, "3.255 ft")
        // The seven-day charts open over everything and close again.
        const button = find(page1, "tideForecastButton")
        verify(button.visible)
        mouseClick(button)
        const popup = find(page1, "tidePopup")
        tryCompare(popup, "opened", true)
        const scrollView = find(popup.contentItem, "scrollView")
        tryVerify(() => find(scrollView, "dayChart7") !== null)
        compare(find(scrollView, "dayLabel1").text, "11/03/2018 - Saturday (EDT)")
        verify(find(scrollView, "dayChart1").height > 100)
        mouseClick(find(scrollView, "closeButton"))
        tryCompare(popup, "visible", false)
        verify(Forecast.pages.pageAt(1) !== null)
    }

    // The services gone after a tap: refresh shows the kept forecast under
    // the offline bar, and the connection alert once.
    function test_offlineTheKeptForecastIsMarked() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        tryVerify(() => Forecast.state !== "loading", 5000)
        clearAlerts()
        const map = find(shell.contentItem, "forecastMap")
        tryVerify(() => map.width > 0 && map.height > 0)
        TestHooks.showRegion(37.99, -75.01, 160934.4)
        mouseClick(map, map.width / 2, map.height / 2)
        tryCompare(App.alerts, "title", "NWS ALERT", 10000)
        clearAlerts()
        tryCompare(Forecast, "state", "point", 5000)
        const bar = find(shell.contentItem, "offlineBar")
        verify(!bar.visible)

        TestHooks.serveRecordedAnswers(false)
        mouseClick(find(shell.contentItem, "refreshButton"))
        tryVerify(() => App.alerts.showing && Forecast.state === "point", 10000)
        let titles = []
        while (App.alerts.showing) {
            titles.push(App.alerts.title)
            App.alerts.respond(0)
        }
        compare(titles.filter(t => t === "NOAA Server Connection Issue").length, 1)
        compare(find(shell.contentItem, "pointTitle").text, "17NM E Chincoteague VA")
        tryVerify(() => bar.visible)
        compare(bar.text.indexOf("Offline \u2014 showing data from "), 0)
        verify(bar.height > 10)
        const panel = find(shell.contentItem, "forecastPanel")
        verify(find(panel, "periodRow0") !== null)
    }
}
