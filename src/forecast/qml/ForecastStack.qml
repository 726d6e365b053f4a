pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tidewren

// The forecast tab's navigation stack: the forecast screen, and what it
// presents: the offshore favourites (with the catalogue and a zone's
// forecast) and the terms.
StackView {
    id: stack
    objectName: "forecastStack"
    initialItem: forecastScreen

    Component {
        id: forecastScreen
        ForecastScreenView {}
    }
    Component {
        id: favouritesScreen
        OffshoreFavouritesView {
            onOpenCatalogue: stack.push(catalogueScreen)
            onOpenForecast: stack.push(offshoreForecastScreen)
        }
    }
    Component {
        id: catalogueScreen
        OffshoreCatalogueView {}
    }
    Component {
        id: offshoreForecastScreen
        OffshoreTextView {
            onBack: stack.pop()
        }
    }
    Component {
        id: settingsScreen
        SettingsScreenView {
            settings: Forecast.settings
        }
    }
    Component {
        id: termsScreen
        TermsScreenView {
            terms: Forecast.terms
            onClose: stack.pop()
        }
    }

    Connections {
        target: Forecast
        function onPerformSegue(identifier) {
            if (identifier === "showOffshore") stack.push(favouritesScreen)
            else if (identifier === "showTC") stack.push(termsScreen)
            else if (identifier === "showSimpleSettings") stack.push(settingsScreen)
        }
        function onDismiss() {
            stack.pop(null)
            Forecast.viewDidAppear()
        }
    }
    Connections {
        target: Offshore.favourites
        function onPerformSegue(identifier) {
            if (identifier === "back" && stack.depth > 2) stack.pop()
        }
    }
}
