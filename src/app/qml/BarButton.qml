import QtQuick
import QtQuick.Controls
import Tidewren

// A text button on a navigation bar: the bar's tint, no box behind it.
ToolButton {
    id: button
    property int pixelSize: 15
    background: Item {}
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
