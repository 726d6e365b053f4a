import QtQuick
import QtQuick.Controls
import Tidewren

// The favourite zones under a header: tap to read, swipe left to delete.
// Not bound (a bound list loses its header in this Qt): the header and the
// rows reach the list through their attached view.
ListView {
    id: list
    objectName: "favsList"
    property OffshoreFavourites favourites: null
    clip: true
    model: favourites ? favourites.cells : []
    header: Label {
        objectName: "favsHeader"
        width: ListView.view.width
        padding: 8
        wrapMode: Text.WordWrap
        text: (ListView.view as OffshoreFavouritesList).favourites?.header ?? ""
        textFormat: Text.PlainText
        color: Theme.secondaryTextColor
        font.bold: true
    }
    delegate: OffshoreFavouriteCell {
        width: ListView.view.width
        onClicked: (ListView.view as OffshoreFavouritesList).favourites.selectRow(index)
        onDeleteClicked: (ListView.view as OffshoreFavouritesList).favourites.deleteRow(index)
    }
}
