import QtQuick
import QtQuick.Controls
import Tidewren
import Tidewren.Core

// The forecast tab's navigation stack: the map, and from its "Offshore
// Forecasts" button the favourites, the catalogue and a zone's forecast.
StackView {
    id: stack
    objectName: "forecastStack"
    initialItem: mapScreen

    Component {
        id: mapScreen
        ForecastMapScreen {
            onOpenOffshore: stack.push(favsScreen)
        }
    }
    Component {
        id: favsScreen
        OffshoreFavsView {
            onOpenCatalogue: stack.push(catalogueScreen)
            onOpenForecast: stack.push(forecastScreen)
        }
    }
    Component {
        id: catalogueScreen
        OffshoreTVCView {}
    }
    Component {
        id: forecastScreen
        OffshoreVCView {
            onBack: stack.pop()
        }
    }
    Connections {
        target: Offshore
        function onCloseRequested() { stack.pop(null) }
    }
    Connections {
        target: Offshore.favs
        function onPerformSegue(identifier) {
            if (identifier === "back" && stack.depth > 2) stack.pop()
        }
    }
}
