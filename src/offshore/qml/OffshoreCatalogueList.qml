import QtQuick
import QtQuick.Controls
import Tidewren

// The offshore zones by region, a row each. Not bound (a bound list loses
// its region headings in this Qt): a row reaches the list through its
// attached view.
ListView {
    id: list
    objectName: "catalogueList"
    property OffshoreCatalogue catalogue: null
    clip: true
    model: catalogue ? catalogue.rows : []
    section.property: "section"
    section.delegate: Rectangle {
        required property string section
        width: ListView.view.width
        height: 28
        color: Theme.sectionColor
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
        width: ListView.view.width
        focusPolicy: Qt.StrongFocus
        Accessible.name: modelData.text
        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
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
        onClicked: (ListView.view as OffshoreCatalogueList).catalogue.selectRow(modelData.sectionIndex, modelData.row)
    }
}
