import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The navigation bar of a screen: an optional button on the left, the
// title, and buttons on the right (children). The title takes the room
// left between them and is elided, so nothing overlaps at any width.
ToolBar {
    id: bar
    objectName: "navigationBar"
    property string title
    property string leftText
    property string leftName: "leftButton"
    // What a screen reader calls the left button (its text unless said).
    property string leftAccessibleName: leftText
    property int leftPixelSize: 15
    property bool leftEnabled: true
    // The bell of the alerts, on the screens' own bars.
    property bool showsAlerts: false
    default property alias rightContent: rightRow.data
    signal leftClicked()

    implicitHeight: 44
    background: Rectangle { color: Theme.barColor }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 4
        BarButton {
            objectName: bar.leftName
            visible: bar.leftText.length > 0
            text: bar.leftText
            enabled: bar.leftEnabled
            pixelSize: bar.leftPixelSize
            Accessible.name: bar.leftAccessibleName
            onClicked: bar.leftClicked()
        }
        Label {
            objectName: "barTitle"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: Theme.barTitleColor
            Accessible.role: Accessible.Heading
            font.bold: true
            font.pixelSize: 17
        }
        BellButton {
            visible: bar.showsAlerts
        }
        Row {
            id: rightRow
            objectName: "barRight"
            spacing: 0
        }
    }
}
