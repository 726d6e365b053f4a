import QtQuick
import QtQuick.Controls
import Tidewren

// A titled screen with a navigation bar in the theme's style.
Page {
    id: page
    property string screenTitle
    property string note

    header: PageHeader {
        title: page.screenTitle
    }
    background: Rectangle { color: Theme.background }

    Label {
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: page.note
        textFormat: Text.PlainText
        color: Theme.secondaryTextColor
    }
}
