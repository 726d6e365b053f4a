pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The alerts of the watched waters over the whole window: the list, one
// alert opened, and the watched waters with their switches.
Page {
    id: page
    objectName: "alertsView"
    readonly property bool opened: Alerts.opened >= 0
    readonly property var openedRow: opened ? Alerts.rows[Alerts.opened] : null
    background: Rectangle { color: Theme.background }

    function levelText(row) {
        return row.level.toUpperCase() + " \u00B7 " + row.severity
    }

    header: PageHeader {
        title: page.opened ? page.openedRow.event : "Alerts"
        leftText: page.opened ? "\u2039 Alerts" : "Close"
        leftName: "alertsCloseButton"
        leftAccessibleName: page.opened ? "Back to the alerts" : "Close the alerts"
        onLeftClicked: page.opened ? Alerts.back() : Alerts.close()
        BarButton {
            objectName: "alertsRefreshButton"
            text: "\u21BB"
            pixelSize: 20
            visible: !page.opened
            Accessible.name: "Check for alerts now"
            onClicked: Alerts.refresh()
        }
    }

    // Escape closes what is open.
    Keys.onEscapePressed: page.opened ? Alerts.back() : Alerts.close()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OfflineBar {
            objectName: "alertsStateBar"
            Layout.fillWidth: true
            message: Alerts.stateText
        }

        // The list and the watched waters.
        Flickable {
            id: listFlick
            objectName: "alertsList"
            visible: !page.opened
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: listColumn.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: listColumn
                x: 12
                y: 12
                width: listFlick.width - 24
                spacing: 10

                Label {
                    objectName: "alertsEmpty"
                    visible: Alerts.rows.length === 0 && text.length > 0
                    Layout.fillWidth: true
                    text: Alerts.emptyText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Theme.secondaryTextColor
                    font.pixelSize: 15
                    padding: 8
                }

                Repeater {
                    model: Alerts.rows
                    delegate: ItemDelegate {
                        id: card
                        required property var modelData
                        required property int index
                        objectName: "alertRow" + index
                        Layout.fillWidth: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.event + ", " + modelData.level + ", " + modelData.zones + ", "
                                         + modelData.times
                        onClicked: Alerts.openAlert(index)
                        padding: 0
                        background: Rectangle {
                            color: Theme.alertCardColor
                            radius: 6
                            border.width: card.visualFocus ? 2 : 1
                            border.color: card.visualFocus ? Theme.accentColor : Theme.separatorColor
                            // The level's colour down the left side.
                            Rectangle {
                                width: 6
                                height: parent.height
                                radius: 3
                                color: Theme.alertLevelColor(card.modelData.level)
                            }
                        }
                        contentItem: ColumnLayout {
                            spacing: 4
                            // The inside of the card, clear of its stripe.
                            Item { implicitHeight: 6 }
                            RowLayout {
                                Layout.leftMargin: 16
                                Layout.rightMargin: 10
                                spacing: 8
                                Label {
                                    Layout.fillWidth: true
                                    text: card.modelData.event
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: 17
                                    font.bold: true
                                    color: Theme.titleTextColor
                                }
                                Label {
                                    objectName: "alertLevel" + card.index
                                    text: page.levelText(card.modelData)
                                    textFormat: Text.PlainText
                                    font.pixelSize: 11
                                    font.bold: true
                                    color: Theme.alertBadgeText(card.modelData.level)
                                    leftPadding: 6
                                    rightPadding: 6
                                    topPadding: 2
                                    bottomPadding: 2
                                    background: Rectangle {
                                        radius: 3
                                        color: Theme.alertBadgeFill(card.modelData.level)
                                        border.width: Theme.night ? 1 : 0
                                        border.color: Theme.alertLevelColor(card.modelData.level)
                                    }
                                }
                            }
                            Label {
                                Layout.leftMargin: 16
                                Layout.rightMargin: 10
                                Layout.fillWidth: true
                                text: card.modelData.times
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: 15
                                font.bold: true
                                color: Theme.textColor
                            }
                            Label {
                                Layout.leftMargin: 16
                                Layout.rightMargin: 10
                                Layout.fillWidth: true
                                text: card.modelData.zones
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                color: Theme.secondaryTextColor
                            }
                            Label {
                                Layout.leftMargin: 16
                                Layout.rightMargin: 10
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: card.modelData.headline
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                color: Theme.textColor
                            }
                            Item { implicitHeight: 6 }
                        }
                    }
                }

                Label {
                    objectName: "alertsChecked"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: Alerts.checkedText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.secondaryTextColor
                    font.pixelSize: 12
                }

                // The watched waters.
                Label {
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    text: "Watched waters"
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.titleTextColor
                }
                Label {
                    Layout.fillWidth: true
                    text: "Alerts for these zones come to you as desktop notifications, once each."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: Theme.secondaryTextColor
                }
                Repeater {
                    model: Alerts.zones
                    // The zone's name on a line of its own; under it its code, where it
                    // comes from, and its buttons.
                    delegate: ColumnLayout {
                        id: zoneRow
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: zoneRow.modelData.name.length > 0 ? zoneRow.modelData.name : zoneRow.modelData.code
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: Theme.textColor
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Label {
                                Layout.fillWidth: true
                                text: zoneRow.modelData.code + " \u00B7 " + zoneRow.modelData.origin
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: 12
                                color: Theme.secondaryTextColor
                            }
                            Button {
                                objectName: "keepZone" + zoneRow.index
                                visible: zoneRow.modelData.keepable
                                text: "Keep"
                                Accessible.name: "Keep watching " + zoneRow.modelData.code + " after the next tap"
                                onClicked: Alerts.addZone(zoneRow.modelData.code)
                            }
                            Button {
                                objectName: "removeZone" + zoneRow.index
                                visible: zoneRow.modelData.added
                                text: "Remove"
                                Accessible.name: "Remove " + zoneRow.modelData.code + " from the zones you added"
                                onClicked: Alerts.removeZone(zoneRow.modelData.code)
                            }
                            Switch {
                                objectName: "watchZone" + zoneRow.index
                                checked: zoneRow.modelData.on
                                Accessible.name: "Watch " + zoneRow.modelData.code
                                onToggled: Alerts.setZoneOn(zoneRow.modelData.code, checked)
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TextField {
                        id: zoneField
                        objectName: "addZoneField"
                        Layout.fillWidth: true
                        placeholderText: "Zone code, like ANZ650"
                        Accessible.name: "Zone code to watch"
                        inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                        maximumLength: 6
                        onAccepted: addButton.clicked()
                    }
                    Button {
                        id: addButton
                        objectName: "addZoneButton"
                        text: "Add"
                        Accessible.name: "Watch this zone"
                        onClicked: {
                            addError.text = Alerts.addZone(zoneField.text)
                            if (addError.text.length === 0) zoneField.text = ""
                        }
                    }
                }
                Label {
                    id: addError
                    objectName: "addZoneError"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: Theme.ageRedColor
                }
            }
        }

        // One alert, whole.
        Flickable {
            id: detailFlick
            objectName: "alertDetail"
            visible: page.opened
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: detailColumn.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: detailColumn
                x: 14
                y: 12
                width: detailFlick.width - 28
                spacing: 8
                Label {
                    objectName: "alertDetailLevel"
                    text: page.openedRow ? page.levelText(page.openedRow) : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.bold: true
                    color: page.openedRow ? Theme.alertBadgeText(page.openedRow.level) : Theme.textColor
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 3
                    bottomPadding: 3
                    background: Rectangle {
                        radius: 3
                        color: page.openedRow ? Theme.alertBadgeFill(page.openedRow.level) : Theme.background
                        border.width: Theme.night ? 1 : 0
                        border.color: page.openedRow ? Theme.alertLevelColor(page.openedRow.level) : Theme.borderColor
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: page.openedRow ? page.openedRow.times : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.textColor
                }
                Label {
                    Layout.fillWidth: true
                    text: page.openedRow ? page.openedRow.zones : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: Theme.secondaryTextColor
                }
                Label {
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: page.openedRow ? page.openedRow.headline : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.titleTextColor
                }
                Label {
                    objectName: "alertDescription"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: page.openedRow ? page.openedRow.description : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    color: Theme.plainTextColor
                }
                Label {
                    Layout.topMargin: 6
                    visible: instruction.visible
                    text: "What to do"
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.titleTextColor
                }
                Label {
                    id: instruction
                    objectName: "alertInstruction"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: page.openedRow ? page.openedRow.instruction : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    color: Theme.plainTextColor
                }
            }
        }
    }
}
