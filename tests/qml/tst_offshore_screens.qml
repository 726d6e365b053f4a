import QtQuick
import QtQuick.Controls
import QtTest
import Tidewren
import "util.js" as Util

TestCase {
    name: "OffshoreScreens"
    when: windowShown

    Component {
        id: shellComponent
        Shell {}
    }

    function find(item, name) { return Util.find(item, name) }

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
        compare(Offshore.favourites.cells.length, 1)
        compare(find(favsView, "favsHeader").text, "Favorites")

        const cell = find(favsView, "favCell0")
        verify(cell)
        mouseClick(cell)
        tryCompare(stack, "depth", 3)
        tryCompare(stack, "busy", false)
        const forecast = stack.currentItem
        compare(forecast.objectName, "offshoreForecastView")
        compare(find(forecast.header, "barTitle").text, "ANZ800")
        // Nothing answers here: the reason in plain words, a way to retry, no alert.
        tryVerify(() => find(forecast, "forecastFailure").visible, 5000)
        compare(find(forecast, "forecastFailure").text,
                "No connection \u2014 showing nothing new. Check your connection and try again.")
        verify(find(forecast, "retryButton").visible)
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

    function test_swipeLeftAndDelete() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        Offshore.catalogue.selectRow(1, 0) // NW Gulf
        Offshore.catalogue.selectRow(0, 2) // South of New England
        const stack = find(shell.contentItem, "forecastScreen")
        mouseClick(find(stack.currentItem, "offshoreButton"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const favsView = stack.currentItem
        const before = Offshore.favourites.cells.length
        verify(before >= 2)
        const cell = find(favsView, "favCell0")
        const gone = cell.modelData
        // Swipe the first row to the left, then tap its Delete action.
        mouseDrag(cell, cell.width - 10, cell.height / 2, -cell.width * 0.6, 0)
        tryCompare(cell.swipe, "position", -1)
        const action = find(cell, "deleteAction")
        verify(action && action.visible)
        mouseClick(action)
        tryCompare(Offshore.favourites.cells, "length", before - 1)
        // The stored list lost that entry and kept the others.
        verify(Offshore.favourites.cells.indexOf(gone) < 0)
        mouseClick(find(stack.currentItem, "closeFavs"))
        tryCompare(stack, "depth", 1)
    }

    function test_forecastTextFitsTheWidth() {
        const shell = createTemporaryObject(shellComponent, null)
        shell.visible = true
        clearAlerts()
        const stack = find(shell.contentItem, "forecastScreen")
        for (const width of [320, 390, 768]) {
            shell.width = width
            stack.push(Qt.resolvedUrl("qrc:/Tidewren/OffshoreTextView.qml"))
            tryCompare(stack, "busy", false)
            const view = stack.currentItem
            const text = find(view, "forecastText")
            // The longest NWS line: 69 columns.
            text.text = "X".repeat(69) + "\n" + "short line"
            const flick = text.parent.parent
            verify(text.contentWidth <= flick.width - 16 + 0.5,
                   width + ": a 69-column line is " + text.contentWidth + " wide in " + flick.width)
            // Zooming in wraps rather than cutting at the edge.
            mouseClick(find(view.header, "zoomIn"))
            mouseClick(find(view.header, "zoomIn"))
            verify(view.textSize > view.fitSize)
            compare(text.wrapMode, TextEdit.Wrap)
            verify(text.width <= flick.width - 16 + 0.5)
            mouseClick(find(view.header, "zoomOut"))
            mouseClick(find(view.header, "zoomOut"))
            compare(view.textSize, view.fitSize)
            stack.pop()
            tryCompare(stack, "busy", false)
        }
        shell.width = 390
    }
}
