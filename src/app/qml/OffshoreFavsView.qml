import QtQuick
import QtQuick.Controls
import Tidewren
import Tidewren.Core

// The favourite offshore zones: tap to read, swipe left to delete, (+) to add.
Page {
    id: page
    objectName: "offshoreFavsView"
    property var favs: Offshore.favs
    signal openForecast()
    signal openCatalogue()

    Component.onCompleted: favs.viewDidLoad()

    header: ToolBar {
        implicitHeight: 44
        background: Rectangle { color: Theme.barColor }
        ToolButton {
            background: Item {}
            objectName: "closeFavs"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Label { text: "Close"; color: Theme.barTintColor }
            onClicked: page.favs.closebro()
        }
        Label {
            anchors.centerIn: parent
            text: "Offshore Forecasts"
            color: Theme.barTitleColor
            font.bold: true
            font.pixelSize: 17
        }
        ToolButton {
            background: Item {}
            objectName: "addOffshore"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Label { text: "+"; color: Theme.barTintColor; font.pixelSize: 24 }
            onClicked: page.openCatalogue()
        }
    }

    ListView {
        id: list
        objectName: "favsList"
        anchors.fill: parent
        clip: true
        model: page.favs.cells
        header: Label {
            objectName: "favsHeader"
            width: list.width
            padding: 8
            wrapMode: Text.WordWrap
            text: page.favs.header
            color: Theme.secondaryTextColor
            font.bold: true
        }
        delegate: SwipeDelegate {
            id: cell
            required property int index
            required property string modelData
            objectName: "favCell" + index
            width: list.width
            height: Offshore.rowHeight(modelData, label.font, list.width)
            contentItem: Label {
                id: label
                text: cell.modelData
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                leftPadding: 8
                rightPadding: 16
            }
            onClicked: page.favs.selectRow(index)
            swipe.right: Rectangle {
                objectName: "deleteAction"
                width: 90
                height: cell.height
                anchors.right: parent.right
                color: Qt.rgba(1.0, 0.4, 0.4, 1.0)
                Label { anchors.centerIn: parent; text: "Delete"; color: "white" }
                MouseArea { anchors.fill: parent; onClicked: page.favs.deleteRow(cell.index) }
            }
        }
    }

    Connections {
        target: page.favs
        function onPerformSegue(identifier) {
            if (identifier === "offshoreDetails") page.openForecast()
        }
    }
}
