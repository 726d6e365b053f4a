import QtQuick
import QtQuick.Controls
import Tidewren

// Over data kept from an earlier fetch while the service is out of reach:
// amber, so that old data is never taken for new.
Label {
    id: bar
    property string message: ""
    visible: message.length > 0
    text: message
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    padding: 5
    color: Theme.offlineTextColor
    font.pixelSize: 12
    font.bold: true
    background: Rectangle { color: Theme.offlineColor }
    Accessible.role: Accessible.AlertMessage
}
