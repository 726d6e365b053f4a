pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// Shows the top alert of the queue with its buttons, stacked like the
// platform's alerts: answering one reveals the one below.
Item {
    id: overlay
    required property AlertQueue queue
    anchors.fill: parent
    visible: queue.showing
    z: 1000

    // Modal: the whole window, bars and tab bar included, takes no input
    // but the alert's buttons.
    Rectangle {
        anchors.fill: parent
        color: Theme.alertShadeColor
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Rectangle {
        id: box
        objectName: "alertBox"
        anchors.centerIn: parent
        width: Math.min(parent.width - 60, 300)
        height: column.implicitHeight + 24
        radius: 12
        color: Theme.alertColor
        Accessible.role: Accessible.AlertMessage
        Accessible.name: overlay.queue.title
        Accessible.description: overlay.queue.message

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            Label {
                objectName: "alertTitle"
                Layout.fillWidth: true
                text: overlay.queue.title
                textFormat: Text.PlainText
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(messageLabel.implicitHeight, overlay.height * 0.5)
                visible: overlay.queue.message.length > 0
                clip: true
                Label {
                    id: messageLabel
                    objectName: "alertMessage"
                    width: box.width - 24
                    text: overlay.queue.message
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
            }
            Repeater {
                model: overlay.queue.buttons
                Button {
                    id: alertButton
                    required property int index
                    required property string modelData
                    objectName: "alertButton" + index
                    Layout.fillWidth: true
                    text: modelData
                    font.bold: index === overlay.queue.cancelIndex
                    contentItem: Label {
                        text: alertButton.text
                        font: alertButton.font
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: modelData
                    // The first button takes the keyboard when the alert shows.
                    Component.onCompleted: if (index === 0) forceActiveFocus()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: overlay.queue.respond(index)
                }
            }
        }
    }
}
