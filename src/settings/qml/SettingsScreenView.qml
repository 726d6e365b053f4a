pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The settings, with the terms pushed over them: rate, share, the maker's
// other products, contact, the NOAA home page, the terms, the privacy policy.
StackView {
    id: stack
    objectName: "settingsStack"
    property SettingsScreen settings: null
    initialItem: table

    Component {
        id: termsScreen
        TermsScreenView {
            terms: stack.settings ? stack.settings.terms : null
            onClose: stack.pop()
        }
    }
    Connections {
        target: stack.settings
        function onPerformSegue(identifier) {
            if (identifier === "showTCFromSettings") stack.push(termsScreen)
        }
        function onDismissTerms() {
            if (stack.depth > 1) stack.pop()
        }
        function onShared(text) {
            sharePanel.text = text
            sharePanel.open()
        }
    }

    Component {
        id: table
        Page {
            objectName: "settingsView"
            header: PageHeader {
                title: "Settings"
                leftText: "Close"
                leftName: "settingsClose"
                onLeftClicked: stack.settings.closeAction()
            }
            SettingsList {
                anchors.fill: parent
                settings: stack.settings
            }
        }
    }

    // On the desktop the share sheet copies the text to the clipboard.
    Popup {
        id: sharePanel
        objectName: "sharePanel"
        property string text
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 40 : 300, 340)
        modal: true
        padding: 16
        contentItem: ColumnLayout {
            spacing: 10
            Label {
                Layout.fillWidth: true
                text: "Copied to the clipboard"
                textFormat: Text.PlainText
                font.bold: true
                color: Theme.textColor
            }
            Label {
                objectName: "shareText"
                Layout.fillWidth: true
                text: sharePanel.text
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                color: Theme.secondaryTextColor
            }
            Button {
                Layout.alignment: Qt.AlignRight
                text: "OK"
                onClicked: sharePanel.close()
            }
        }
    }
}
