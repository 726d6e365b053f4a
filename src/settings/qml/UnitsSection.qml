pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The units the screens show: a row for each quantity with its choices side
// by side; the one in force is filled (and ticked at night). A choice is
// stored at once and every screen shows it. Tab moves between the choices,
// Space or Enter picks one, the arrows step through a row's choices.
Column {
    id: section
    objectName: "unitsSection"
    property UnitChoices units: null

    Rectangle {
        width: section.width
        height: 34
        color: Theme.panelColor
        Label {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            text: "UNITS"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.secondaryTextColor
        }
    }
    Repeater {
        model: section.units ? section.units.quantities : []
        Item {
            id: quantityRow
            required property var modelData
            // The code in force, re-read when the choice changes.
            readonly property string chosen: {
                const u = section.units
                if (!u) return ""
                const q = modelData.quantity
                return q === "wind" ? u.wind : q === "wave" ? u.waveHeight : q === "temp" ? u.temperature : u.pressure
            }
            function step(by: int) {
                const options = modelData.options
                let i = 0
                while (i < options.length && options[i].code !== chosen) ++i
                const next = Math.max(0, Math.min(options.length - 1, i + by))
                section.units.choose(modelData.quantity, options[next].code)
            }
            width: section.width
            height: 48
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 10
                spacing: 8
                Label {
                    Layout.preferredWidth: 86
                    text: quantityRow.modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textColor
                }
                RowLayout {
                    objectName: "units_" + quantityRow.modelData.quantity
                    Layout.fillWidth: true
                    spacing: 0
                    Repeater {
                        model: quantityRow.modelData.options
                        Button {
                            id: choice
                            required property var modelData
                            required property int index
                            objectName: "unit_" + quantityRow.modelData.quantity + "_" + modelData.code
                            readonly property bool chosen: quantityRow.chosen === modelData.code
                            Layout.fillWidth: true
                            Layout.preferredWidth: 10
                            implicitHeight: 32
                            checkable: true
                            checked: chosen
                            Accessible.name: quantityRow.modelData.title + ": " + modelData.text
                            Keys.onLeftPressed: quantityRow.step(-1)
                            Keys.onRightPressed: quantityRow.step(1)
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            onClicked: section.units.choose(quantityRow.modelData.quantity, modelData.code)
                            contentItem: Label {
                                // At night every colour is a red: the choice in force is ticked too.
                                text: (Theme.night && choice.chosen ? "\u2713 " : "") + choice.modelData.text
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 10
                                font.pixelSize: 14
                                font.bold: choice.chosen
                                color: choice.chosen ? Theme.barTitleColor : Theme.accentColor
                            }
                            background: Rectangle {
                                color: choice.chosen ? (Theme.night ? Theme.controlHighlight : Theme.barColor)
                                                     : choice.down ? Theme.rowIconColor : Theme.background
                                border.color: choice.visualFocus ? Theme.textColor : Theme.accentColor
                                border.width: choice.visualFocus ? 2 : 1
                                radius: 5
                            }
                        }
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: parent.right
                height: 1
                color: Theme.listSeparatorColor
            }
        }
    }
}
