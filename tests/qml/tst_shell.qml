import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.TestHooks
import "util.js" as Util

TestCase {
    id: testCase
    name: "Shell"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) { return Util.find(item, name) }

    function clearAlerts() {
        while (App.alerts.showing) App.alerts.respond(-1)
    }

    function test_launchShowsTwoTabsInTheTheme() {
        tryCompare(App, "launched", true)
        compare(App.promptLaunchCount, 1)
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

        const screens = find(shell.contentItem, "screens")
        verify(screens)
        compare(screens.currentIndex, 0)
        tabs.currentIndex = 1
        compare(screens.currentIndex, 1)
        compare(screens.children[1].objectName, "buoyScreen")
    }

    function test_barTextIsReadable() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        // Every text on a bar reaches 4.5:1 against the bar (WCAG AA).
        for (const c of [Theme.barTitleColor, Theme.barTintColor, Theme.barDisabledTintColor,
                         Theme.tabSelectedColor, Theme.tabUnselectedColor])
            verify(Util.contrast(c, Theme.barColor) >= 4.5, "contrast " + Util.contrast(c, Theme.barColor))
        // The tab labels sit in the middle of the tab bar.
        const tabs = shell.footer
        for (let i = 0; i < tabs.count; ++i) {
            const label = tabs.itemAt(i).contentItem
            const middle = label.mapToItem(tabs, 0, label.height / 2).y
            verify(Math.abs(middle - tabs.height / 2) <= 1, "tab " + i + " label centre at " + middle)
        }
    }

    function test_alertsStackAnswerAndBlockTheWindow() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        TestHooks.showAlert("Tide Error", "first", ["OK"])
        TestHooks.showAlert("NWS ALERT", "second", ["OK", "Gale Warning"])
        compare(App.alerts.depth, 2)
        const title = find(shell, "alertTitle")
        verify(title)
        compare(title.text, "NWS ALERT")
        // Modal over the whole window: the tab bar takes no click.
        const tabs = shell.footer
        compare(tabs.currentIndex, 0)
        mouseClick(tabs.itemAt(1))
        compare(tabs.currentIndex, 0)
        const button = find(shell, "alertButton1")
        verify(button)
        mouseClick(button)
        compare(TestHooks.lastPressed, 1)
        compare(title.text, "Tide Error")
        mouseClick(find(shell, "alertButton0"))
        compare(App.alerts.showing, false)
        mouseClick(tabs.itemAt(1))
        compare(tabs.currentIndex, 1)
    }

    function test_outsideTextIsNeverRichText() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        // Markup from a service or the backend shows as the characters it is.
        TestHooks.showAlert("<img src=\"http://127.0.0.1:9/x.png\">Notice", "<b>bold</b>", ["<i>OK</i>"])
        const title = find(shell, "alertTitle")
        compare(title.text, "<img src=\"http://127.0.0.1:9/x.png\">Notice")
        for (const item of Util.all(shell)) {
            if (item.textFormat === undefined || item.text === undefined) continue
            // Whatever shows markup shows it as text...
            if (item.text.indexOf("<") >= 0)
                compare(item.textFormat, Text.PlainText, "rich text allowed in " + item + " '" + item.text + "'")
            // ...and so does every label that can show a service's, the backend's or a stored text.
            if (["pointTitle", "pointUpdated", "periodText", "noDataLabel", "loadingLabel", "barTitle",
                 "alertTitle", "alertMessage", "favsHeader", "forecastFailure"].indexOf(item.objectName) >= 0)
                compare(item.textFormat, Text.PlainText, item.objectName + " may show rich text")
        }
        clearAlerts()
    }

    SignalSpy {
        id: tapSpy
        signalName: "tapped"
    }

    // Pans the map to put the point near its top, clear of a result panel;
    // where it is then.
    function centreOn(map, latitude, longitude) {
        const p = map.pointAt(latitude, longitude)
        map.panBy(map.width / 2 - p.x, 80 - p.y)
        return map.pointAt(latitude, longitude)
    }

    function test_tapOnTheMapReachesTheController() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        const map = find(shell.contentItem, "forecastMap")
        verify(map)
        tryVerify(() => map.width > 0 && map.height > 0)
        tapSpy.target = map
        tapSpy.clear()
        // Off the Virginia coast, in the water.
        const at = centreOn(map, 37.0, -73.5)
        const x = Math.round(at.x), y = Math.round(at.y)
        verify(x > 0 && x < map.width && y > 0 && y < map.height)
        const expected = map.coordinateAt(x, y)
        mouseClick(map, x, y)
        compare(tapSpy.count, 1)
        compare(tapSpy.signalArguments[0][0], x)
        compare(tapSpy.signalArguments[0][1], y)
        fuzzyCompare(tapSpy.signalArguments[0][2], expected.latitude, 1e-9)
        fuzzyCompare(tapSpy.signalArguments[0][3], expected.longitude, 1e-9)
        compare(Forecast.mapNotice, "")
        // The controller took the tap: it asked for the point (nothing
        // answers here), the lookup failed, and the screen says so.
        tryCompare(Forecast, "title", "N/A", 10000)
        tryCompare(App.alerts, "title", "NOAA Server Connection Issue", 5000)
        // One alert says what happened; the update line keeps its "--",
        // and with nothing kept there is no offline bar.
        compare(App.alerts.depth, 1)
        compare(find(shell.contentItem, "pointUpdated").text, "--")
        verify(!find(shell.contentItem, "offlineBar").visible)
        clearAlerts()
        // A drag pans and is no tap.
        mouseDrag(map, 150, 300, 60, 40)
        compare(tapSpy.count, 1)
        verify(Math.abs(map.coordinateAt(x, y).latitude - expected.latitude) > 1e-6)

        // The result panel over the map takes its own taps.
        const panel = find(shell.contentItem, "titleBlock")
        verify(panel.visible)
        mouseClick(panel, panel.width / 2, panel.height / 2)
        mouseClick(panel, 10, 5)
        compare(tapSpy.count, 1)
    }

    // A tap on land asks nothing and says so on the map; the next tap in
    // the water takes the word away.
    function test_aTapOnLandIsSaidOnTheMap() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        const map = find(shell.contentItem, "forecastMap")
        tryVerify(() => map.width > 0 && map.height > 0)
        // What an earlier tap still had to say is said and cleared first.
        tryVerify(() => Forecast.state !== "loading", 10000)
        wait(50)
        clearAlerts()
        const title = Forecast.title
        tapSpy.target = map
        tapSpy.clear()
        const kansas = centreOn(map, 38.5, -98.0)
        mouseClick(map, Math.round(kansas.x), Math.round(kansas.y))
        compare(tapSpy.count, 1)
        compare(Forecast.mapNotice, "That point is on land — tap a point in the water")
        const notice = find(shell.contentItem, "mapNoticeView")
        verify(notice.visible)
        verify(notice.width <= map.width)
        compare(find(shell.contentItem, "mapNoticeLabel").text, Forecast.mapNotice)
        compare(Forecast.title, title)
        compare(App.alerts.depth, 0)
        const sea = centreOn(map, 37.0, -73.5)
        mouseClick(map, Math.round(sea.x), Math.round(sea.y))
        compare(Forecast.mapNotice, "")
        verify(!notice.visible)
        tryCompare(App.alerts, "title", "NOAA Server Connection Issue", 10000)
        clearAlerts()
    }

    function test_barsFitFromTheNarrowestWidth() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        for (const width of [320, 390, 768]) {
            shell.width = width
            for (const bar of Util.all(shell).filter(i => i.objectName === "navigationBar" && i.visible)) {
                waitForRendering(bar)
                const title = find(bar, "barTitle")
                const right = find(bar, "barRight")
                const left = Util.all(bar).filter(i => i instanceof AbstractButton && i.visible
                                                  && i.parent !== right)
                // The title stays inside its own room (elided when needed)...
                verify(title.contentWidth <= title.width + 0.5 || title.truncated,
                       width + ": title '" + title.text + "' overflows")
                const t = title.mapToItem(bar, 0, 0)
                for (const b of left) {
                    const p = b.mapToItem(bar, 0, 0)
                    verify(p.x + b.width <= t.x + 0.5, width + ": left button overlaps the title")
                }
                // ...and the buttons on the right start after it.
                const r = right.mapToItem(bar, 0, 0)
                verify(t.x + title.width <= r.x + 0.5, width + ": title overlaps the right buttons")
                verify(r.x + right.width <= bar.width + 0.5, width + ": right buttons cut at the edge")
            }
        }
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
