import QtQuick
import QtQuick.Controls
import Tidewren

// The favourite offshore zones: tap to read, swipe left to delete, (+) to add.
Page {
    id: page
    objectName: "offshoreFavsView"
    property OffshoreFavourites favourites: Offshore.favourites
    signal openForecast()
    signal openCatalogue()

    Component.onCompleted: favourites.viewDidLoad()

    header: PageHeader {
        title: "Offshore Forecasts"
        leftText: "Close"
        leftName: "closeFavs"
        onLeftClicked: page.favourites.close()
        BarButton {
            objectName: "addOffshore"
            text: "+"
            pixelSize: 24
            Accessible.name: "Add a zone"
            onClicked: page.openCatalogue()
        }
    }

    OffshoreFavouritesList {
        anchors.fill: parent
        favourites: page.favourites
    }

    Connections {
        target: page.favourites
        function onPerformSegue(identifier) {
            if (identifier === "offshoreDetails") page.openForecast()
        }
    }
}
