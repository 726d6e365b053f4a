pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tidewren

// One favourite zone; swipe left, then tap Delete.
SwipeDelegate {
    id: cell
    required property int index
    required property string modelData
    signal deleteClicked()
    objectName: "favCell" + index
    // Enter reads the zone, Delete removes it, Up and Down go between zones.
    focusPolicy: Qt.StrongFocus
    Accessible.name: modelData
    Accessible.description: "Delete removes the zone"
    Keys.onDeletePressed: cell.deleteClicked()
    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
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
    // The action takes its clicks through the delegate's attached signal: a
    // MouseArea inside the swipe item never receives them.
    swipe.right: Label {
        id: deleteAction
        objectName: "deleteAction"
        width: 90
        height: cell.height
        anchors.right: parent.right
        text: "Delete"
        textFormat: Text.PlainText
        color: Theme.deleteTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        background: Rectangle {
            color: deleteAction.SwipeDelegate.pressed ? Qt.darker(Theme.deleteColor, 1.1) : Theme.deleteColor
        }
        SwipeDelegate.onClicked: cell.deleteClicked()
    }
}
