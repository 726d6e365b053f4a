import QtQuick
import QtQuick.Controls
import Tidewren

// A text button on a navigation bar: the bar's tint, no box behind it.
ToolButton {
    id: button
    property int pixelSize: 15
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // No box behind it; a ring when the keyboard is on it.
    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: button.visualFocus ? 1 : 0
        border.color: Theme.barTintColor
    }
    contentItem: Label {
        text: button.text
        textFormat: Text.PlainText
        color: button.enabled ? Theme.barTintColor : Theme.barDisabledTintColor
        font.pixelSize: button.pixelSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
