import QtQuick
import QtQuick.Controls
import Tidewren

// A titled screen with a navigation bar in the theme's style.
Page {
    id: page
    property string screenTitle
    property string note

    header: ToolBar {
        objectName: "navigationBar"
        implicitHeight: 44
        background: Rectangle { color: Theme.barColor }
        Label {
            anchors.centerIn: parent
            text: page.screenTitle
            color: Theme.barTitleColor
            font.bold: true
            font.pixelSize: 17
        }
    }
    background: Rectangle { color: Theme.background }

    Label {
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: page.note
        color: Theme.secondaryTextColor
    }
}
