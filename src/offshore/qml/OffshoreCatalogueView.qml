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

    ListView {
        id: list
        objectName: "catalogueList"
        anchors.fill: parent
        clip: true
        model: page.catalogue.rows
        section.property: "section"
        section.delegate: Rectangle {
            required property string section
            width: list.width
            height: 28
            color: "#EEEEEE"
            Label {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                text: parent.section
                textFormat: Text.PlainText
                font.bold: true
            }
        }
        delegate: ItemDelegate {
            id: cell
            required property var modelData
            required property int index
            objectName: "zoneCell" + index
            width: list.width
            leftPadding: 0
            rightPadding: 0
            height: Offshore.rowHeight((contentItem as Label).contentHeight)
            contentItem: Label {
                text: cell.modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                leftPadding: 8
                rightPadding: 16
            }
            onClicked: page.catalogue.selectRow(modelData.sectionIndex, modelData.row)
        }
    }
}
