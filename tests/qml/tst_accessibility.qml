import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.TestHooks
import "util.js" as Util

// Every control of every screen has a name a screen reader can say, and the
// keyboard reaches the controls in the order they are laid out.
TestCase {
    name: "Accessibility"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) { return Util.find(item, name) }
    function clearAlerts() {
        while (App.alerts.showing) App.alerts.respond(-1)
    }

    // A control: a button of any kind, an item the keyboard reaches, or an
    // item that takes taps through a tap handler.
    function isControl(item) {
        if (!item.visible || !item.enabled || item.width <= 0 || item.height <= 0) return false
        if (typeof item.toggle === "function" && item.autoRepeat !== undefined) return true
        if (item.activeFocusOnTab) return true
        const data = item.data
        if (data)
            for (let i = 0; i < data.length; ++i)
                if (String(data[i]).startsWith("QQuickTapHandler") && data[i].enabled) return true
        return false
    }
    // The controls under `root` without an accessible name, as text. A
    // button's text is its name (Qt Quick says it, as a screen reader asks).
    function unnamed(root) {
        const found = []
        for (const item of Util.all(root)) {
            if (!isControl(item)) continue
            const name = item.Accessible.name || (typeof item.toggle === "function" ? item.text : "")
            if (!name || String(name).trim().length === 0)
                found.push((item.objectName || String(item)) + " at " + JSON.stringify(item.mapToItem(null, 0, 0)))
        }
        return found
    }
    // The visible item named `name` (a page row holds three pages' views).
    function findShown(root, name) {
        for (const item of Util.all(root)) if (item.objectName === name && item.visible) return item
        return null
    }
    function controlsIn(root) { return Util.all(root).filter(isControl).length }
    // Walks the window: fails naming every control without a name.
    function walk(shell, what) {
        const missing = unnamed(shell)
        compare(missing, [], what + ": controls without a name")
        return controlsIn(shell)
    }

    function init() {
        verify(TestHooks.serveRecordedAnswers(true))
        TestHooks.setDefault("aagreeKZD2", true)
    }
    function cleanup() {
        clearAlerts()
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

    function test_theForecastScreensNameEveryControl() {
        const shell = makeShell()
        verify(walk(shell, "first view") >= 6)
        // A tapped point and each of its pages.
        const map = find(shell.contentItem, "forecastMap")
        TestHooks.showRegion(37.99, -75.01, 160934.4)
        mouseClick(map, map.width / 2, map.height / 2)
        tryCompare(Forecast, "state", "point", 10000)
        clearAlerts()
        tryVerify(() => find(shell.contentItem, "periodRow0") !== null, 5000)
        const periodControls = walk(shell, "periods")
        verify(periodControls >= 6, periodControls + " controls")
        // A period reads as its text.
        const period = find(shell.contentItem, "periodRow0")
        verify(period.activeFocusOnTab)
        compare(period.Accessible.name, find(period, "periodText").text)
        for (let i = 1; i < Forecast.pages.numberOfPages; ++i) {
            Forecast.pages.currentIndex = i
            wait(400)
            walk(shell, "page " + i)
        }
        // The tide chart reads its points.
        Forecast.pages.currentIndex = 1
        tryVerify(() => findShown(shell.contentItem, "tideChart") !== null, 5000)
        const chart = findShown(shell.contentItem, "tideChart")
        tryVerify(() => chart.model !== null, 5000)
        verify(chart.Accessible.description.split("; ").length >= 20, chart.Accessible.description)
        compare(chart.Accessible.description, chart.model.pointsText)
        // An alert's buttons.
        TestHooks.showAlert("NWS ALERT", "A Gale Warning is in effect.", ["OK", "Gale Warning"])
        tryVerify(() => find(shell, "alertBox").visible)
        walk(shell, "alert")
        compare(find(shell, "alertBox").Accessible.name, "NWS ALERT")
        clearAlerts()
    }

    function test_theOffshoreScreensNameEveryControl() {
        const shell = makeShell()
        const stack = find(shell.contentItem, "forecastScreen")
        mouseClick(find(stack.currentItem, "offshoreButton"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        clearAlerts()
        walk(shell, "favourites")
        mouseClick(find(stack.currentItem, "addOffshore"))
        tryCompare(stack, "depth", 3)
        tryCompare(stack, "busy", false)
        verify(walk(shell, "catalogue") > 10)
        // Not the zone the offshore tests read with no answer: its text would be kept.
        mouseClick(find(stack.currentItem, "zoneCell3"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        walk(shell, "favourites with a zone")
        mouseClick(find(stack.currentItem, "favCell0"))
        tryCompare(stack, "depth", 3)
        tryCompare(stack, "busy", false)
        walk(shell, "forecast text")
        stack.currentItem.back()
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const cell = find(stack.currentItem, "favCell0")
        Offshore.favourites.deleteRow(0)
        mouseClick(find(stack.currentItem, "closeFavs"))
        tryCompare(stack, "depth", 1)
    }

    function test_theGreatLakesScreenNamesEveryControl() {
        const shell = makeShell()
        shell.footer.currentIndex = 1
        tryVerify(() => Buoys.stations.length > 100 && !Buoys.loadingVisible, 10000)
        clearAlerts()
        walk(shell, "Great Lakes map")
        Buoys.pickRow(Buoys.stations.findIndex(s => s.number === "45005"))
        tryVerify(() => Buoys.title.endsWith(" - 45005") && !Buoys.loadingVisible, 10000)
        clearAlerts()
        for (let i = 0; i < Buoys.pages.numberOfPages; ++i) {
            Buoys.pages.currentIndex = i
            wait(400)
            walk(shell, "station page " + i)
        }
        Buoys.pages.currentIndex = 1
        tryVerify(() => findShown(shell.contentItem, "trendChart") !== null, 5000)
        const chart = findShown(shell.contentItem, "trendChart")
        tryVerify(() => chart.Accessible.description.length > 0, 5000)
        compare(chart.Accessible.description, chart.model.pointsText)
        Buoys.flip()
        tryVerify(() => find(shell.contentItem, "stationRow0") !== null, 5000)
        wait(700)
        verify(walk(shell, "station list") > 10)
        Buoys.flip()
    }

    function test_theSettingsAndTermsNameEveryControl() {
        const shell = makeShell()
        Forecast.showSettingsScreen()
        tryVerify(() => find(shell.contentItem, "settingsRow0_0") !== null)
        verify(walk(shell, "settings") >= 8)
        tryCompare(find(shell.contentItem, "forecastScreen"), "busy", false, 5000) // the settings slide in
        clearAlerts()
        Forecast.settings.select(4, 0)
        tryVerify(() => findShown(shell.contentItem, "agreeButton") !== null, 5000)
        walk(shell, "terms")
        mouseClick(findShown(shell.contentItem, "termsBack"))
        wait(600)
        Forecast.settings.closeAction()
    }

    // The walk fails on a control without a name.
    function test_theAlertsScreenNamesEveryControl() {
        TestHooks.serveRecordedAnswersWith([{ "host": "api.weather.gov", "path": "/alerts/active",
                                              "file": "demo/alerts_ANZ650.geo.json" }])
        TestHooks.setDefault("zone", "ANZ650")
        const shell = makeShell()
        Alerts.open()
        tryCompare(Alerts, "count", 1, 10000)
        tryVerify(() => find(shell, "alertRow0") !== null)
        verify(walk(shell, "alerts") >= 5)
        Alerts.openAlert(0)
        walk(shell, "an alert")
        Alerts.close()
        TestHooks.setDefault("zone", undefined)
    }

    function test_theWalkFindsAControlWithoutAName() {
        const shell = makeShell()
        const button = find(shell.contentItem, "infoButton")
        const before = button.Accessible.name
        button.Accessible.name = ""
        const missing = unnamed(shell)
        button.Accessible.name = before
        compare(missing.length, 1)
        verify(missing[0].startsWith("infoButton"), missing[0])
    }

    // Tab goes through the settings from top to bottom; Enter presses the row.
    function test_theKeyboardWalksTheSettingsInOrder() {
        const shell = makeShell()
        Forecast.showSettingsScreen()
        tryVerify(() => find(shell.contentItem, "settingsRow0_0") !== null)
        // Positions are read: the settings have ended sliding in.
        tryCompare(find(shell.contentItem, "forecastScreen"), "busy", false, 5000)
        const close = find(shell.contentItem, "settingsClose")
        shell.requestActivate()
        tryVerify(() => shell.active)
        close.forceActiveFocus()
        const order = [close.objectName]
        let last = close.mapToItem(null, 0, 0)
        // Reading order: down the screen, left to right along a row.
        for (let i = 0; i < 40 && order[order.length - 1] !== "settingsRow5_0"; ++i) {
            keyClick(Qt.Key_Tab)
            const item = shell.activeFocusItem
            verify(item, "something has the focus after " + order.join(", "))
            order.push(item.objectName)
            const at = item.mapToItem(null, 0, 0)
            verify(at.y > last.y + 1 || (Math.abs(at.y - last.y) <= 1 && at.x > last.x),
                   "Tab goes in reading order: " + order.join(", "))
            last = at
        }
        compare(order.slice(0, 3), ["settingsClose", "unit_wind_kt", "unit_wind_m/s"])
        const firstRow = order.indexOf("settingsRow0_0")
        verify(firstRow > 0 && order.slice(1, firstRow).every(name => name.startsWith("unit_")), order.join(", "))
        compare(order.slice(firstRow, firstRow + 3), ["settingsRow0_0", "settingsRow0_1", "settingsRow5_0"])
        // Down and Up go between the rows.
        find(shell.contentItem, "settingsRow5_0").forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(shell.activeFocusItem.objectName, "settingsRow5_1")
        // Enter presses the row in focus: the night colours.
        keyClick(Qt.Key_Return)
        compare(App.scheme.choice, "night")
        keyClick(Qt.Key_Up)
        compare(shell.activeFocusItem.objectName, "settingsRow5_0")
        keyClick(Qt.Key_Enter)
        compare(App.scheme.choice, "day")
        App.scheme.choice = "auto"
        Forecast.settings.closeAction()
    }

    // The forecast's bar from left to right, and Enter on its "i".
    function test_theKeyboardWalksTheForecastBar() {
        const shell = makeShell()
        const zone = find(shell.contentItem, "zoneButton")
        const bar = zone.parent.parent
        const info = find(bar, "infoButton")
        shell.requestActivate()
        tryVerify(() => shell.active)
        info.forceActiveFocus()
        const order = [info.objectName]
        for (let i = 0; i < 2; ++i) {
            keyClick(Qt.Key_Tab)
            order.push(shell.activeFocusItem.objectName)
        }
        compare(order, ["infoButton", "settingsButton", "locateButton"])
        // Shift+Tab goes back.
        keyClick(Qt.Key_Backtab)
        compare(shell.activeFocusItem.objectName, "settingsButton")
        keyClick(Qt.Key_Backtab)
        compare(shell.activeFocusItem.objectName, "infoButton")
        keyClick(Qt.Key_Return)
        tryVerify(() => App.alerts.showing)
        // The alert's first button has the keyboard: Enter answers it.
        keyClick(Qt.Key_Return)
        tryVerify(() => !App.alerts.showing)
        // The page row: Left and Right change the page.
        const map = find(shell.contentItem, "forecastMap")
        TestHooks.showRegion(37.99, -75.01, 160934.4)
        mouseClick(map, map.width / 2, map.height / 2)
        tryCompare(Forecast, "state", "point", 10000)
        clearAlerts()
        const dots = find(find(shell.contentItem, "forecastPanel"), "pageIndicator")
        tryVerify(() => dots.visible)
        dots.forceActiveFocus()
        compare(Forecast.pages.currentIndex, 0)
        keyClick(Qt.Key_Right)
        compare(Forecast.pages.currentIndex, 1)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        compare(Forecast.pages.currentIndex, 0)
        compare(dots.Accessible.name, "Page 1 of 3")
    }
}
