import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.TestHooks
import "util.js" as Util

// The night screen: the settings choose it, the theme follows, and then
// nothing in the window is white, blue or green.
TestCase {
    name: "NightScreen"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) { return Util.find(item, name) }
    function clearAlerts() {
        while (App.alerts.showing) App.alerts.respond(-1)
    }
    // Red on black: green and blue at most 0x20, red the strongest.
    function nightColour(c) {
        const limit = 0x20 / 255 + 1e-6
        return c.a === 0 || (c.g <= limit && c.b <= limit && c.r + 1e-6 >= c.g && c.r + 1e-6 >= c.b)
    }
    // The items of the window that show a colour not of the night, as text.
    function dayColoursIn(root) {
        const found = []
        for (const item of Util.all(root)) {
            if (!item.visible || item.opacity === 0) continue
            if (item.color !== undefined && item.color.r !== undefined && !nightColour(item.color))
                found.push((item.objectName || item.toString()) + " color " + item.color)
            if (item.border && item.border.width > 0 && !nightColour(item.border.color))
                found.push((item.objectName || item.toString()) + " border " + item.border.color)
        }
        return found
    }

    function init() {
        verify(TestHooks.serveRecordedAnswers(true))
        TestHooks.setDefault("aagreeKZD2", true)
    }
    function cleanup() {
        clearAlerts()
        App.scheme.choice = "auto"
        TestHooks.serveRecordedAnswers(false)
    }

    // A window of the phone's size, started and clear of alerts.
    function phoneWindow() {
        const shell = createTemporaryObject(shellComponent, null, { width: 390, height: 844 })
        shell.visible = true
        tryCompare(App, "launched", true)
        tryVerify(() => Forecast.state !== "loading", 5000)
        clearAlerts()
        return shell
    }

    // The wave forecast's arrows stand out from the page by day and at
    // night alike; by day they keep the bar's teal.
    function test_theWaveArrowsShowAtNight() {
        verify(TestHooks.serveRecordedAnswersWith([
            { "host": "nomads.ncep.noaa.gov", "pathPattern": ".*/gfswave\\.[^/]+\\.bull",
              "file": "demo/gfswave_44097.bull" }]))
        App.scheme.choice = "night"
        const shell = phoneWindow()
        shell.footer.currentIndex = 1
        const view = find(shell.contentItem, "buoyScreen")
        tryVerify(() => Buoys.stations.length > 100 && !Buoys.loadingVisible, 10000)
        clearAlerts()
        Buoys.pickRow(Buoys.stations.findIndex(s => s.number === "45007"))
        tryVerify(() => Buoys.title.endsWith(" - 45007") && !Buoys.loadingVisible, 10000)
        clearAlerts()
        const pages = find(find(view, "buoyPanel"), "pageView")
        tryVerify(() => pages.count >= 3)
        Buoys.pages.currentIndex = 2
        tryVerify(() => pages.itemAt(2) && pages.itemAt(2).item && find(pages.itemAt(2).item, "waveArrow"), 5000)
        const marks = find(pages.itemAt(2).item, "waveMarks")
        const arrows = Util.all(marks).filter(i => i.objectName === "waveArrow" && i.text === "\u2191")
        verify(arrows.length > 5, arrows.length + " arrows")
        for (const arrow of arrows)
            verify(Util.contrast(arrow.color, Theme.background) >= 4.5,
                   "arrow " + arrow.color + " on " + Theme.background)
        App.scheme.choice = "day"
        for (const arrow of arrows) {
            compare(arrow.color, Theme.barColor)
            verify(Util.contrast(arrow.color, Theme.background) >= 4.5)
        }
    }

    // Both pins of the forecast map are red at night: the tide station's is
    // a ring round a dark middle, the forecast point's a filled disc. By day
    // both are filled, yellow and red.
    function test_thePinsDifferByShapeAtNight() {
        App.scheme.choice = "day"
        const shell = phoneWindow()
        const map = find(shell.contentItem, "forecastMap")
        TestHooks.showRegion(37.99, -75.01, 160934.4)
        mouseClick(map, map.width / 2, map.height / 2)
        tryCompare(Forecast, "state", "point", 10000)
        // The point's hazard raises its alert: its shade would dim the map.
        tryCompare(App.alerts, "title", "NWS ALERT", 10000)
        clearAlerts()
        tryVerify(() => map.drawnPins().length === 2, 5000)
        // Whether each pin's middle and its ring (7 points out) are lit, in
        // a grab of the whole window (a grab of an item is cut at its place
        // in its parent, not in the window).
        let root = map
        while (root.parent) root = root.parent
        function looks() {
            verify(!App.alerts.showing)
            waitForRendering(map)
            const image = grabImage(root)
            const out = {}
            for (const pin of map.drawnPins()) {
                verify(pin.x > 12 && pin.x < map.width - 12 && pin.y > 12 && pin.y < map.height - 12, "pin in view")
                const at = map.mapToItem(root, pin.x, pin.y)
                const lit = (dx, dy) => {
                    const c = image.pixel(Math.round(at.x + dx), Math.round(at.y + dy))
                    return Math.max(c.r, c.g, c.b) > 0.35
                }
                out[pin.image] = "middle " + (lit(0, 0) ? "lit" : "dark") + ", ring "
                        + (lit(7, 0) && lit(-7, 0) && lit(0, 7) && lit(0, -7) ? "lit" : "dark")
                // At night a pin is drawn in the night's reds (not kept from the day).
                if (Theme.night)
                    verify(nightColour(image.pixel(Math.round(at.x + 7), Math.round(at.y))),
                           pin.image + " is " + image.pixel(Math.round(at.x + 7), Math.round(at.y)))
            }
            return out
        }
        let pins = looks()
        compare(pins.yellowButton, "middle lit, ring lit")
        compare(pins.redButton, "middle lit, ring lit")
        App.scheme.choice = "night"
        pins = looks()
        compare(pins.yellowButton, "middle lit, ring lit", "the forecast point: filled")
        compare(pins.redButton, "middle dark, ring lit", "the tide station: a ring")
        // The legend draws them so.
        const legend = find(shell.contentItem, "legendView")
        const swatches = Util.all(legend).filter(i => i.radius === 5)
        compare(swatches.length, 2)
        verify(swatches[0].color.a > 0 && swatches[1].color.a === 0 && swatches[1].border.width >= 2)
    }

    // At night the unit in force is ticked and filled, not only brighter.
    function test_theChosenUnitIsMarkedAtNight() {
        TestHooks.setDefault("unitsTemperature", undefined)
        App.scheme.choice = "night"
        const shell = phoneWindow()
        Forecast.showSettingsScreen()
        tryVerify(() => find(shell.contentItem, "unitsSection") !== null, 10000)
        const section = find(shell.contentItem, "unitsSection")
        const chosen = find(section, "unit_temp_F")
        const other = find(section, "unit_temp_C")
        verify(chosen.checked && !other.checked)
        compare(chosen.contentItem.text, "\u2713 \u00b0F")
        compare(other.contentItem.text, "\u00b0C")
        verify(Util.contrast(chosen.background.color, other.background.color) >= 1.2,
               chosen.background.color + " against " + other.background.color)
        // By day as before: the fill and the bold text tell it.
        App.scheme.choice = "day"
        compare(chosen.contentItem.text, "\u00b0F")
        compare(chosen.background.color, Theme.barColor)
        Forecast.settings.closeAction()
    }

    // Every colour of the theme at night; by day the day's.
    function test_everyThemeColourIsRedAtNight() {
        App.scheme.choice = "day"
        verify(!Theme.night)
        compare(Theme.background, "#ffffff")
        compare(Theme.textColor, "#222222")
        App.scheme.choice = "night"
        verify(Theme.night)
        let colours = 0
        for (const key of TestHooks.colourProperties(Theme)) {
            const value = Theme[key]
            ++colours
            verify(nightColour(value), key + " is " + value)
        }
        verify(colours > 40, colours + " colours")
        compare(Theme.background, "#000000")
        App.scheme.choice = "auto"
        verify(!Theme.night)
    }

    // The settings' colour rows store the choice, and the theme follows.
    function test_theSettingsChooseTheScheme() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        clearAlerts()
        Forecast.showSettingsScreen()
        const list = find(shell.contentItem, "settingsList")
        tryVerify(() => list && list.visible)
        const rows = ["settingsRow5_0", "settingsRow5_1", "settingsRow5_2"]
        tryVerify(() => find(list, rows[1]) !== null)
        // The settings slide in: a tap lands where a row ends up.
        tryCompare(find(shell.contentItem, "forecastScreen"), "busy", false, 5000)
        clearAlerts()
        mouseClick(find(list, rows[1]))
        compare(App.scheme.choice, "night")
        verify(Theme.night)
        compare(find(find(list, rows[1]), "rowMark").text, "\u2713")
        compare(find(find(list, rows[0]), "rowMark").text, "")
        mouseClick(find(list, rows[0]))
        compare(App.scheme.choice, "day")
        verify(!Theme.night)
        mouseClick(find(list, rows[2]))
        compare(App.scheme.choice, "auto")
        Forecast.settings.closeAction()
    }

    // The whole window at night: the forecast with a point's periods, the
    // settings, the Great Lakes screen and an alert.
    function test_theWindowIsRedOnBlackAtNight() {
        App.scheme.choice = "night"
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        tryVerify(() => Forecast.state !== "loading", 5000)
        clearAlerts()
        compare(dayColoursIn(shell.contentItem), [])
        compare(dayColoursIn(shell.footer), [])
        const map = find(shell.contentItem, "forecastMap")
        TestHooks.showRegion(37.99, -75.01, 160934.4)
        mouseClick(map, map.width / 2, map.height / 2)
        tryCompare(Forecast, "state", "point", 10000)
        clearAlerts()
        tryVerify(() => find(shell.contentItem, "periodRow0") !== null, 5000)
        compare(dayColoursIn(shell.contentItem), [])
        // A period icon is asked for in red.
        const icon = find(find(shell.contentItem, "periodRow0"), "periodIcon")
        verify(String(icon.source).endsWith("/night"), icon.source)

        TestHooks.showAlert("NWS ALERT", "A Gale Warning is in effect.", ["OK", "Gale Warning"])
        const box = find(shell, "alertBox")
        tryVerify(() => box && box.visible)
        compare(dayColoursIn(box.parent), [])
        clearAlerts()

        Forecast.showSettingsScreen()
        tryVerify(() => find(shell.contentItem, "settingsList") !== null)
        compare(dayColoursIn(shell.contentItem), [])
        Forecast.settings.closeAction()

        shell.footer.currentIndex = 1
        tryVerify(() => find(shell.contentItem, "buoyMap") !== null && find(shell.contentItem, "buoyMap").visible)
        clearAlerts()
        compare(dayColoursIn(shell.contentItem), [])
        compare(dayColoursIn(shell.footer), [])

        // Back to day: the window's colours are the day's again.
        App.scheme.choice = "day"
        verify(dayColoursIn(shell.contentItem).length > 0)
    }
}
