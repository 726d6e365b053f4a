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
            ListView {
                id: list
                objectName: "settingsList"
                anchors.fill: parent
                clip: true
                // No separators below the last row: the list ends with it.
                model: {
                    const rows = [{ "section": 0, "row": 0, "group": "Tidewren", "text": "Rate Tidewren" },
                                  { "section": 0, "row": 1, "group": "Tidewren", "text": "Share Tidewren" }]
                    // The operator's other products; without any, no such section.
                    const products = stack.settings ? stack.settings.otherProducts : []
                    for (let i = 0; i < products.length; ++i)
                        rows.push({ "section": 1, "row": i, "group": "More apps", "text": products[i].name })
                    rows.push({ "section": 2, "row": 0, "group": "Contact", "text": "Contact us by mail" })
                    rows.push({ "section": 3, "row": 0, "group": "NOAA", "text": "NOAA home page" })
                    rows.push({ "section": 4, "row": 0, "group": "Legal", "text": "Terms & Conditions" })
                    rows.push({ "section": 4, "row": 1, "group": "Legal", "text": "Privacy policy" })
                    return rows
                }
                // About: the version, whose the data is, and that it is not
                // for navigation.
                footer: Label {
                    objectName: "aboutData"
                    width: ListView.view.width
                    padding: 14
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    color: Theme.secondaryTextColor
                    font.pixelSize: 11
                    text: "Tidewren " + App.version + "\n\n"
                          + "Forecasts, observations and tide predictions: NOAA's National Weather Service, "
                          + "National Data Buoy Center, NCEP and CO-OPS; lightstation reports: Environment Canada. "
                          + "Tides computed on this device use NOAA's harmonic constants (public domain, as "
                          + "collected for XTide). Not for navigation: use official charts and tables."
                }
                section.property: "group"
                section.delegate: Rectangle {
                    required property string section
                    width: ListView.view.width
                    height: 34
                    color: "#F2F4F5"
                    Label {
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 5
                        text: parent.section.toUpperCase()
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.secondaryTextColor
                    }
                }
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "settingsRow" + modelData.section + "_" + modelData.row
                    width: ListView.view.width
                    onClicked: stack.settings.select(modelData.section, modelData.row)
                    contentItem: RowLayout {
                        spacing: 10
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textColor
                        }
                        Label {
                            text: "\u203A"
                            font.pixelSize: 20
                            color: Theme.secondaryTextColor
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.right: parent.right
                        height: 1
                        color: "#E4E7E9"
                    }
                }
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
