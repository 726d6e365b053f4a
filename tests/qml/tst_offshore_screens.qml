import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import Tidewren.Core

TestCase {
    name: "OffshoreScreens"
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

    function clearAlerts() {
        while (App.alerts.showing) App.alerts.respond(-1)
    }

    function test_favouritesCatalogueAndForecast() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        const stack = find(shell.contentItem, "forecastScreen")
        verify(stack)
        mouseClick(find(stack.currentItem, "offshoreButton"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const favsView = stack.currentItem
        compare(favsView.objectName, "offshoreFavsView")
        // No favourites yet: the explanation, and the hint as the header.
        compare(App.alerts.title, "Offshore Zone Forecasts")
        clearAlerts()
        compare(find(favsView, "favsHeader").text, "First, tap the (+) button to add an Offshore Marine Zone.")

        mouseClick(find(favsView, "addOffshore"))
        tryCompare(stack, "depth", 3)
        tryCompare(stack, "busy", false)
        const catalogue = stack.currentItem
        compare(catalogue.objectName, "offshoreCatalogueView")
        const first = find(catalogue, "zoneCell0")
        verify(first)
        compare(first.contentItem.text, "ANZ800 - Gulf of Maine to the Hague Line")
        verify(first.height === 39 || first.height === 56)
        mouseClick(first)
        // Added: back to the favourites, which list it.
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        compare(Offshore.favs.cells.length, 1)
        compare(find(favsView, "favsHeader").text, "Favorites")

        const cell = find(favsView, "favCell0")
        verify(cell)
        mouseClick(cell)
        tryCompare(stack, "depth", 3)
        tryCompare(stack, "busy", false)
        const forecast = stack.currentItem
        compare(forecast.objectName, "offshoreForecastView")
        compare(find(forecast, "forecastTitle").text, "ANZ800")
        // Nothing answers here: the reason in small grey text, no alert.
        tryVerify(() => find(forecast, "forecastFailure").visible, 5000)
        compare(App.alerts.showing, false)
        forecast.back()
        tryCompare(stack, "depth", 2)

        // Closing the catalogue goes back one level too.
        tryCompare(stack, "busy", false)
        mouseClick(find(stack.currentItem, "addOffshore"))
        tryCompare(stack, "depth", 3)
        tryCompare(stack, "busy", false)
        mouseClick(find(stack.currentItem, "closeCatalogue"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        mouseClick(find(stack.currentItem, "closeFavs"))
        tryCompare(stack, "depth", 1)
    }
}
