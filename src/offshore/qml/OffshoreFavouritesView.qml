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

    ListView {
        id: list
        objectName: "favsList"
        anchors.fill: parent
        clip: true
        model: page.favourites.cells
        header: Label {
            objectName: "favsHeader"
            width: list.width
            padding: 8
            wrapMode: Text.WordWrap
            text: page.favourites.header
            textFormat: Text.PlainText
            color: Theme.secondaryTextColor
            font.bold: true
        }
        delegate: SwipeDelegate {
            id: cell
            required property int index
            required property string modelData
            objectName: "favCell" + index
            width: list.width
            // The label is laid out for the list's width less 24 points.
            leftPadding: 0
            rightPadding: 0
            height: Offshore.rowHeight((contentItem as Label).contentHeight)
            contentItem: Label {
                text: cell.modelData
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                leftPadding: 8
                rightPadding: 16
            }
            onClicked: page.favourites.selectRow(index)
            // Swipe left, then tap Delete. The action takes its clicks through
            // the delegate's attached signal: a MouseArea inside the swipe
            // item never receives them.
            swipe.right: Label {
                id: deleteAction
                objectName: "deleteAction"
                width: 90
                height: cell.height
                anchors.right: parent.right
                text: "Delete"
                textFormat: Text.PlainText
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                background: Rectangle {
                    color: deleteAction.SwipeDelegate.pressed ? Qt.darker(Theme.deleteColor, 1.1) : Theme.deleteColor
                }
                SwipeDelegate.onClicked: page.favourites.deleteRow(cell.index)
            }
        }
    }

    Connections {
        target: page.favourites
        function onPerformSegue(identifier) {
            if (identifier === "offshoreDetails") page.openForecast()
        }
    }
}
