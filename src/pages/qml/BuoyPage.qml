import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren
import Tidewren.Core

// One page of the buoy row: the summary of the newest report, the
// wave-height trend, the rate panel, a lightstation report, or the note of
// the row's last page, as the page object says.
Item {
    id: pageView
    objectName: "buoyPage"
    property var page: null
    readonly property var s: page ? page.summary : ({})

    // A caption over its value, with the row's icon on the left.
    component SummaryRow: RowLayout {
        id: summaryRow
        property string icon
        property string caption
        property string value
        property string detail
        property string detail2
        property string name
        spacing: 10
        Layout.fillWidth: true
        Rectangle {
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            Layout.alignment: Qt.AlignVCenter
            radius: 17
            color: "#E4F1F3"
            Label {
                anchors.centerIn: parent
                // Marks for the three rows: temperatures, waves, wind.
                text: summaryRow.icon === "weather64" ? "\u00B0F" : summaryRow.icon === "ocean" ? "\u2248" : "\u00BB"
                color: Theme.barColor
                font.bold: true
                font.pixelSize: 16
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                text: summaryRow.caption
                textFormat: Text.PlainText
                color: Theme.secondaryTextColor
                font.pixelSize: 12
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Label {
                objectName: summaryRow.name
                text: summaryRow.value
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: 20
                font.bold: true
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Label {
                visible: text.length > 0
                text: summaryRow.detail
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: 13
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Label {
                visible: text.length > 0
                text: summaryRow.detail2
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: 13
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
    }

    // Page 0: the newest report.
    Flickable {
        objectName: "summaryView"
        anchors.fill: parent
        anchors.margins: 10
        visible: pageView.page && pageView.page.summaryVisible
        contentHeight: summary.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        GridLayout {
            id: summary
            width: parent.width
            columns: width >= 560 ? 2 : 1
            columnSpacing: 18
            rowSpacing: 10
            SummaryRow {
                icon: pageView.s.waterImageView || ""
                caption: pageView.s.currentWindLabel || ""
                value: pageView.s.weatherTempLabel || ""
                detail: (pageView.s.weatherLabel || "") + (pageView.s.surfSpotLabel ? ": " + pageView.s.surfSpotLabel : "")
                name: "waterTempValue"
            }
            SummaryRow {
                icon: pageView.s.waveHeightImageView || ""
                caption: pageView.s.waveHeightLabel || ""
                value: pageView.s.sigWvHLabel || ""
                detail: (pageView.s.groundSwellLabel || "") + (pageView.s.windSwellLabel ? ": " + pageView.s.windSwellLabel : "")
                name: "waveHeightValue"
            }
            SummaryRow {
                icon: pageView.s.energyImageView || ""
                caption: pageView.s.waveEnergyTitleLabel || ""
                value: pageView.s.totalEnergyLabel || ""
                detail: pageView.s.maxEnergy1Label ? "From " + pageView.s.maxEnergy1Label : ""
                detail2: [pageView.s.maxEnergy2Label, pageView.s.maxEnergy3Label].filter(t => t && t.length > 0).join(" ")
                name: "windValue"
            }
            Label {
                objectName: "swipeHint"
                Layout.columnSpan: summary.columns
                Layout.alignment: Qt.AlignRight
                text: pageView.s.airTempLabel || ""
                textFormat: Text.PlainText
                color: "red"
                font.pixelSize: 12
            }
        }
    }

    // Page 1: the wave-height trend of the last reports.
    ChartItem {
        objectName: "trendChart"
        anchors.fill: parent
        anchors.rightMargin: 4
        visible: pageView.page && pageView.page.trendVisible
        model: pageView.page ? pageView.page.trendChart : null
    }

    // Page 2: rate the application, contact us.
    ColumnLayout {
        objectName: "rateAppView"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 320)
        spacing: 14
        visible: pageView.page && pageView.page.ratePanelVisible
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Enjoying Tidewren? A rating helps other mariners find it."
            textFormat: Text.PlainText
            color: Theme.textColor
        }
        Button {
            objectName: "appStoreButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Rate Tidewren"
            background: Rectangle { radius: 5; color: parent.down ? "#C8D4D6" : "#E0E6E8" }
            onClicked: pageView.page.rateAction()
        }
        Button {
            objectName: "contactButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Contact Us"
            background: Rectangle { radius: 5; color: parent.down ? "#C8D4D6" : "#E0E6E8" }
            onClicked: pageView.page.emailAction()
        }
    }

    // Pages 3 and on: a lightstation's report, or the row's closing note.
    Flickable {
        objectName: "lightstationView"
        anchors.fill: parent
        anchors.margins: 12
        visible: pageView.page && pageView.page.index >= 3
        contentHeight: lightColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ColumnLayout {
            id: lightColumn
            width: parent.width
            spacing: 6
            Label {
                objectName: "lightstationTitle"
                Layout.fillWidth: true
                visible: text.length > 0
                text: pageView.page ? pageView.page.lightstationTitle : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.bold: true
                font.pixelSize: 16
                color: Theme.textColor
            }
            Label {
                Layout.fillWidth: true
                visible: pageView.page && pageView.page.lightstationTitle.length > 0
                objectName: "lightstationSource"
                // The reports are the Canadian Pacific coast's, whatever the station: say whose.
                text: "Lightstation report, Pacific coast (Environment Canada)"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.secondaryTextColor
                font.pixelSize: 12
            }
            Repeater {
                model: pageView.page ? pageView.page.lightstationLines : []
                Label {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap // at spaces; within a word only when it is wider than the page
                    font.family: "monospace"
                    font.pixelSize: 14
                    color: Theme.textColor
                }
            }
            Label {
                objectName: "noteLabel"
                Layout.fillWidth: true
                Layout.topMargin: 20
                visible: text.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: pageView.page ? pageView.page.noteText : ""
                textFormat: Text.PlainText
                color: Theme.secondaryTextColor
            }
        }
    }
}
