import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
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

    // On a tablet the station's pages stand beside the map.
    function test_aTabletPutsTheStationBesideTheMap() {
        const shell = createTemporaryObject(shellComponent, null, { width: 820, height: 1180 })
        shell.visible = true
        tryCompare(App, "launched", true)
        shell.footer.currentIndex = 1
        const view = find(shell.contentItem, "buoyScreen")
        const map = find(view, "buoyMap")
        tryVerify(() => map.width > 0 && Buoys.stations.length > 100, 5000)
        tryVerify(() => !Buoys.loadingVisible, 10000)
        clearAlerts()
        const panel = find(view, "buoyPanel")
        tryVerify(() => panel.visible && map.width === 820 - 380, 5000)
        verify(panel.mapToItem(view, 0, 0).x >= map.mapToItem(view, 0, 0).x + map.width)
        verify(panel.height > 600)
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
        tryCompare(Buoys, "title", "WEST ERIE - 16 NM NW of Lorain, OH - 45005", 10000)
        compare(find(view, "buoyNameLabel").text, "WEST ERIE - 16 NM NW of Lorain, OH")
        compare(find(view, "buoyNumberLabel").text, " - 45005")
        tryVerify(() => !Buoys.loadingVisible, 10000)
        // The summary of the newest report, on the first page.
        const panel = find(view, "buoyPanel")
        tryVerify(() => panel.visible && panel.height > 100)
        const pages = find(panel, "pageView")
        tryVerify(() => pages.itemAt(0) && pages.itemAt(0).item)
        const summary = pages.itemAt(0).item
        compare(find(summary, "weatherTempLabel").text, "66.9")
        compare(find(summary, "sigWvHLabel").text, "7.2 @ 7s 101\u00B0")
        verify(find(summary, "summaryView").visible)
        // At this clock neither of the demo's bulletins for the station can
        // be read: the regular finish, the three station pages.
        compare(Buoys.pages.numberOfPages, 3)
        compare(find(view, "monthLabel").text, "Last Updated: 09/25/18 12:50 AM UTC")
        // The list shows the same stations; a flip turns to it and back.
        find(view, "flipButton").clicked()
        tryVerify(() => find(view, "listContainerView").visible, 3000)
        find(view, "flipButton").clicked()
        tryVerify(() => find(view, "mapContainerView").visible, 3000)
    }

    // Shows the Great Lakes tab of a new window `width` wide and picks
    // station `number` from the list; returns the screen once it shows it.
    function showStation(width, number) {
        const shell = createTemporaryObject(shellComponent, null)
        shell.width = width
        shell.visible = true
        tryCompare(App, "launched", true)
        shell.footer.currentIndex = 1
        const view = find(shell.contentItem, "buoyScreen")
        tryVerify(() => Buoys.stations.length > 100 && !Buoys.loadingVisible, 10000)
        clearAlerts()
        const row = Buoys.stations.findIndex(s => s.number === number)
        verify(row >= 0, number)
        Buoys.pickRow(row)
        tryVerify(() => Buoys.title.endsWith(" - " + number) && !Buoys.loadingVisible, 10000)
        return view
    }

    // At 320 wide the long name gives way: the number stays whole, after
    // the name, inside the title block.
    function test_aLongNameKeepsItsNumber() {
        const view = showStation(320, "45005")
        const block = find(view, "titleView")
        const name = find(view, "buoyNameLabel")
        const number = find(view, "buoyNumberLabel")
        verify(number && number.visible, "the number has its own label")
        tryCompare(number, "text", " - 45005")
        verify(!number.truncated)
        compare(name.text, "WEST ERIE - 16 NM NW of Lorain, OH")
        verify(name.truncated, "the name is elided")
        const nameBox = name.mapToItem(block, 0, 0)
        const numberBox = number.mapToItem(block, 0, 0)
        verify(nameBox.x >= 0)
        verify(nameBox.x + name.contentWidth <= numberBox.x + 0.5)
        verify(numberBox.x <= nameBox.x + name.width)
        verify(numberBox.x + number.implicitWidth <= block.width)
    }

    // A stale wave-model run gives seven pages; at 320 wide, after the
    // reset, no page but the one in front is drawn in the row.
    function test_onlyThePageInFrontShows() {
        verify(TestHooks.serveRecordedAnswersWith([
            { "host": "nomads.ncep.noaa.gov", "pathPattern": ".*/06/wave/.*/gfswave\\.45005\\.bull",
              "file": "wavemodel/stale_45005_demo.bull" },
            { "host": "nomads.ncep.noaa.gov", "pathPattern": ".*/gfswave\\.45005\\.bull", "status": 404 }]))
        const view = showStation(320, "45005")
        const pages = find(find(view, "buoyPanel"), "pageView")
        tryCompare(pages, "count", 7)
        wait(200)
        compare(pages.currentIndex, 0)
        for (let i = 1; i < pages.count; ++i) {
            const loader = pages.itemAt(i)
            const at = loader.mapToItem(pages, 0, 0)
            const inView = at.x < pages.width - 1 && at.x + loader.width > 1
            verify(!loader.visible || !inView, "page " + i + " is drawn in the row at x " + at.x)
        }
        // A swipe shows the next page.
        Buoys.pages.currentIndex = 3
        tryVerify(() => pages.itemAt(3).visible && Math.abs(pages.itemAt(3).mapToItem(pages, 0, 0).x) < 1, 3000)
        compare(pages.itemAt(3).item.page.lightstationTitle, "W. Vancouver & N. Shore")
    }

    // A long row holds the views of the page in front and its neighbours
    // only: a page's view is made when it comes near the front and dropped
    // when it leaves, whatever the row's length.
    function test_aLongRowHoldsThreePageViews() {
        verify(TestHooks.serveRecordedAnswersWith([
            { "host": "nomads.ncep.noaa.gov", "pathPattern": ".*/06/wave/.*/gfswave\\.45005\\.bull",
              "file": "wavemodel/stale_45005_demo.bull" },
            { "host": "nomads.ncep.noaa.gov", "pathPattern": ".*/gfswave\\.45005\\.bull", "status": 404 }]))
        const view = showStation(390, "45005")
        const pages = find(find(view, "buoyPanel"), "pageView")
        tryCompare(pages, "count", 7)
        function made() {
            const out = []
            for (let i = 0; i < pages.count; ++i) if (pages.itemAt(i).item) out.push(i)
            return out.join(",")
        }
        tryCompare(pages.itemAt(0), "status", Loader.Ready)
        compare(made(), "0,1")
        Buoys.pages.currentIndex = 4
        tryCompare(pages, "currentIndex", 4)
        tryVerify(() => made() === "3,4,5", 3000, made())
        compare(pages.itemAt(4).item.page.index, 4)
        Buoys.pages.currentIndex = 0
        tryVerify(() => made() === "0,1", 3000, made())
    }

    // The rows of the station list behind the map are made when it is
    // turned to and dropped when the map is back.
    function test_theStationRowsAreMadeOnlyWhileShown() {
        const view = showStation(390, "45007")
        const list = find(view, "stationList")
        compare(list.count, 0, "no rows behind the map")
        find(view, "flipButton").clicked()
        tryVerify(() => list.count > 100 && find(list, "stationRow0") !== null, 3000)
        find(view, "flipButton").clicked()
        tryVerify(() => list.count === 0 && find(list, "stationRow0") === null, 3000)
    }

    // The dots follow the page in front, and a tap on a dot brings its page.
    function test_theDotsFollowAndPickThePage() {
        const view = showStation(390, "45005")
        const panel = find(view, "buoyPanel")
        const pages = find(panel, "pageView")
        const bar = find(panel, "pageIndicator")
        tryVerify(() => pages.count >= 3)
        const dots = bar.children[0]
        compare(dots.children.length - 1, pages.count)  // the dots and their repeater
        compare(dots.children[0].color, Theme.currentPageIndicatorColor)
        // The row places its dots when it is next polished: on a slow machine
        // that can come after the count, and a dot read before sits at 0.
        waitForItemPolished(dots)
        waitForRendering(bar)
        const third = dots.children[2].mapToItem(bar, 4, 4)
        mouseClick(bar, third.x, third.y)
        tryCompare(Buoys.pages, "currentIndex", 2)
        tryCompare(dots.children[2], "color", Theme.currentPageIndicatorColor)
        compare(dots.children[0].color, Theme.pageIndicatorColor)
        // Left of the first dot picks the first page.
        mouseClick(bar, 1, bar.height / 2)
        tryCompare(Buoys.pages, "currentIndex", 0)
    }

    // The summary shows the page's captions and texts as they are, each in
    // its own label.
    function test_theSummaryKeepsItsTexts() {
        const view = showStation(390, "45005")
        const pages = find(find(view, "buoyPanel"), "pageView")
        tryVerify(() => pages.itemAt(0) && pages.itemAt(0).item)
        const summary = pages.itemAt(0).item
        const texts = summary.page.summary
        let checked = 0
        for (const outlet in texts) {
            if (outlet.endsWith("ImageView")) continue
            const label = find(summary, outlet)
            verify(label, outlet)
            compare(label.text, texts[outlet], outlet)
            checked++
        }
        compare(checked, 15)
        compare(find(summary, "currentWindLabel").text, "Water Temp (\u2109)")
        compare(find(summary, "weatherLabel").text, "Air Temp (\u2109)")
        compare(find(summary, "maxEnergy1Label").text, "80\u00B0")
        compare(find(summary, "airTempLabel").text, "Swipe me ->")
    }

    // Until the terms are agreed, the Great Lakes screen shows them when it
    // is shown; agreeing stores it in the installation record and closes
    // them. An agreement given on the forecast screen counts too.
    function test_theTermsShowUntilAgreed() {
        TestHooks.setDefault("aagreeKZD2", undefined)
        TestHooks.setInstallation("agreeTCC", undefined)
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        tryCompare(App, "launched", true)
        clearAlerts()
        const screen = find(shell.contentItem, "buoyScreen")
        verify(find(screen, "termsView") === null, "not before the screen is shown")
        shell.footer.currentIndex = 1
        tryVerify(() => find(screen, "termsView") !== null && find(screen, "termsView").visible, 3000)
        verify(!find(screen, "termsBack").visible, "no way back but the agreement")
        // Shown again after a visit to the other tab, once.
        shell.footer.currentIndex = 0
        shell.footer.currentIndex = 1
        compare(screen.depth, 2)
        find(screen, "agreeButton").clicked()
        tryVerify(() => find(screen, "termsView") === null, 3000)
        compare(TestHooks.installation("agreeTCC"), true)
        shell.footer.currentIndex = 0
        shell.footer.currentIndex = 1
        wait(50)
        verify(find(screen, "termsView") === null)

        // The forecast screen's agreement: nothing to ask.
        TestHooks.setInstallation("agreeTCC", undefined)
        TestHooks.setDefault("aagreeKZD2", true)
        shell.footer.currentIndex = 0
        shell.footer.currentIndex = 1
        wait(50)
        verify(find(screen, "termsView") === null)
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
            // The about text starts with the version.
            verify(/^[0-9]+\.[0-9]+\.[0-9]+$/.test(App.version), App.version)
            const about = find(screen, "aboutData")
            verify(about, "tab " + tab)
            compare(about.text.split("\n")[0], "Tidewren " + App.version)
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
