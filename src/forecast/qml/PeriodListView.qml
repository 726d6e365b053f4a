pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tidewren

// The forecast periods of a point: one row each, the icon on the left.
ListView {
    id: list
    objectName: "periodList"
    property PeriodList weather: null
    clip: true
    model: weather ? weather.rows : []
    boundsBehavior: Flickable.StopAtBounds
    ScrollIndicator.vertical: ScrollIndicator {}

    delegate: Item {
        id: row
        required property var modelData
        required property int index
        objectName: "periodRow" + index
        width: list.width
        // A period reads as its text; Up and Down go from period to period.
        activeFocusOnTab: true
        Accessible.role: Accessible.ListItem
        Accessible.name: row.modelData.text
        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
        onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
        // The text is laid out for the list's width less 84 points.
        height: list.weather ? list.weather.rowHeight(label.contentHeight) : label.contentHeight

        Rectangle {
            id: iconFrame
            objectName: "periodIconFrame"
            x: 10
            y: 8
            // A one-line period gets a short row: the icon shrinks to stay in it.
            width: Math.max(0, Math.min(56, row.height - 14))
            height: width
            radius: 3
            border.width: 1
            border.color: Theme.iconFrameBorderColor
            color: Theme.iconFrameColor
            clip: true
            Image {
                objectName: "periodIcon"
                anchors.fill: parent
                anchors.margins: 1
                fillMode: Image.PreserveAspectCrop
                source: row.modelData.icon + (Theme.night ? "/night" : "")
                asynchronous: true
            }
        }
        Label {
            id: label
            objectName: "periodText"
            x: 76
            y: 8
            width: list.width - 84
            text: row.modelData.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.textColor
            font.pixelSize: 14
        }
        Rectangle {
            anchors.bottom: parent.bottom
            x: 76
            width: parent.width - 76
            height: 1
            color: Theme.periodSeparatorColor
            visible: row.index < list.count - 1
        }
    }
}
