import QtQuick
import QtQuick.Controls
import Tidewren

// The catalogue of offshore zones by region; a tap adds the zone.
Page {
    id: page
    objectName: "offshoreCatalogueView"
    property OffshoreCatalogue catalogue: Offshore.catalogue

    header: PageHeader {
        title: "Add Offshore Zone"
        leftText: "Close"
        leftName: "closeCatalogue"
        onLeftClicked: page.catalogue.close()
    }

    OffshoreCatalogueList {
        anchors.fill: parent
        catalogue: page.catalogue
    }
}
