pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// One page of the buoy row: the summary of the newest report, the
// wave-height trend, the wave-model forecast, the rate panel, a lightstation report, or the note of
// the row's last page, as the page object says.
Item {
    id: pageView
    objectName: "buoyPage"
    property BuoyStationPage page: null
    readonly property var s: page ? page.summary : ({})

    // The mark of a row of the summary: temperatures, waves, wind.
    component RowIcon: Rectangle {
        id: rowIcon
        property string icon
        Layout.preferredWidth: 34
        Layout.preferredHeight: 34
        Layout.alignment: Qt.AlignTop
        radius: 17
        color: Theme.rowIconColor
        Label {
            anchors.centerIn: parent
            text: rowIcon.icon === "weather64" ? (pageView.page ? pageView.page.temperatureMark : "")
                : rowIcon.icon === "ocean" ? "\u2248" : "\u00BB"
            color: Theme.accentColor
            font.bold: true
            font.pixelSize: 16
        }
    }
    // A caption over its value, each a label of the page named by its
    // outlet and showing the page's text as it is.
    component Cell: ColumnLayout {
        id: cell
        property string caption
        property string value
        spacing: 0
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        Layout.alignment: Qt.AlignTop
        Label {
            objectName: cell.caption
            Layout.fillWidth: true
            text: pageView.s[cell.caption] || ""
            textFormat: Text.PlainText
            color: Theme.secondaryTextColor
            font.pixelSize: 12
            elide: Text.ElideRight
        }
        Label {
            objectName: cell.value
            Layout.fillWidth: true
            text: pageView.s[cell.value] || ""
            textFormat: Text.PlainText
            color: Theme.textColor
            font.pixelSize: 20
            font.bold: true
            // A long value gets smaller before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 13
            elide: Text.ElideRight
        }
    }
    // A line of its own under the wind.
    component Line: Label {
        id: line
        property string outlet
        objectName: line.outlet
        Layout.fillWidth: true
        visible: text.length > 0
        text: pageView.s[line.outlet] || ""
        textFormat: Text.PlainText
        color: Theme.textColor
        font.pixelSize: 14
        wrapMode: Text.WordWrap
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
            columns: 3
            columnSpacing: 10
            rowSpacing: 10
            Label {
                objectName: "noReportLabel"
                Layout.columnSpan: 3
                Layout.fillWidth: true
                visible: text.length > 0
                text: pageView.s.noReportLabel || ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.textColor
                font.pixelSize: 15
                font.bold: true
            }
            RowIcon { icon: pageView.s.waterImageView || "" }
            Cell { caption: "currentWindLabel"; value: "weatherTempLabel" }
            Cell { caption: "weatherLabel"; value: "surfSpotLabel" }
            RowIcon { icon: pageView.s.waveHeightImageView || "" }
            Cell { caption: "waveHeightLabel"; value: "sigWvHLabel" }
            Cell { caption: "groundSwellLabel"; value: "windSwellLabel" }
            RowIcon { icon: pageView.s.energyImageView || "" }
            Cell { caption: "waveEnergyTitleLabel"; value: "totalEnergyLabel" }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.alignment: Qt.AlignBottom
                spacing: 0
                Line { outlet: "maxEnergy1Label" }
                Line { outlet: "maxEnergy2Label" }
                Line { outlet: "maxEnergy3Label" }
            }
            Label {
                objectName: "airTempLabel"
                Layout.columnSpan: 3
                Layout.alignment: Qt.AlignRight
                text: pageView.s.airTempLabel || ""
                textFormat: Text.PlainText
                color: Theme.airTempColor
                font.pixelSize: 12
            }
        }
    }

    // Page 1: the wave-height trend of the last reports.
    ChartItem {
        objectName: "trendChart"
        Accessible.role: Accessible.Chart
        Accessible.name: "Wave height trend"
        Accessible.description: model ? model.pointsText : ""
        // A tablet's side pane is tall: the chart keeps a chart's shape.
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.min(parent.height, 520)
        anchors.rightMargin: 4
        visible: pageView.page && pageView.page.trendVisible
        model: pageView.page ? pageView.page.trendChart : null
    }

    // With a current wave-model forecast, the page after the trend: the
    // forecast height, and under it the period and direction of the
    // dominant waves every twelve hours.
    ColumnLayout {
        objectName: "waveForecastView"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.min(parent.height, 600)
        anchors.rightMargin: 4
        spacing: 2
        visible: pageView.page && pageView.page.waveForecastVisible
        ChartItem {
            id: waveChart
            objectName: "waveForecastChart"
            Accessible.role: Accessible.Chart
            Accessible.name: "Wave forecast"
            Accessible.description: model ? model.pointsText : ""
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: pageView.page ? pageView.page.waveChart : null
        }
        Item {
            id: marksRow
            objectName: "waveMarks"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            readonly property var marks: pageView.page ? pageView.page.waveMarks : []
            // Where mark i sits along the chart's x axis.
            function markX(i: int): real {
                const m = waveChart.model;
                return m && i < marks.length ? m.positionOf(marks[i].record, waveChart.width, waveChart.height).x : 0;
            }
            // Every mark where there is room, else every second or third.
            readonly property int step: marks.length < 2 ? 1
                : Math.max(1, Math.ceil(30 / Math.max(1, markX(1) - markX(0))))
            Repeater {
                model: marksRow.marks
                Column {
                    id: mark
                    required property var modelData
                    required property int index
                    objectName: "waveMark"
                    visible: index % marksRow.step === 0
                    width: 30
                    x: marksRow.markX(index) - width / 2
                    spacing: 0
                    Label {
                        objectName: "waveArrow"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: mark.modelData.hasDirection ? "\u2191" : " "
                        rotation: mark.modelData.towards
                        // The bar's teal by day; at night the bar's colour is near black.
                        color: Theme.accentColor
                        font.pixelSize: 13
                        font.bold: true
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: mark.modelData.period
                        textFormat: Text.PlainText
                        color: Theme.textColor
                        font.pixelSize: 10
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: mark.modelData.direction
                        textFormat: Text.PlainText
                        color: Theme.textColor
                        font.pixelSize: 10
                    }
                }
            }
        }
        Label {
            objectName: "waveLegend"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: "Dominant waves: period and the direction they come from; arrows show where they go."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.secondaryTextColor
            font.pixelSize: 11
        }
        Label {
            objectName: "waveRun"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.bottomMargin: 4
            text: pageView.page ? pageView.page.waveRun : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.secondaryTextColor
            font.pixelSize: 11
        }
    }

    // Page 2 (3 after the forecast's page): rate the application, contact us.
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
            id: rateButton
            objectName: "appStoreButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Rate Tidewren"
            background: Rectangle { radius: 5; color: rateButton.down ? Theme.buttonDownColor : Theme.buttonColor }
            onClicked: pageView.page.rateAction()
        }
        Button {
            id: contactButton
            objectName: "contactButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Contact Us"
            background: Rectangle { radius: 5; color: contactButton.down ? Theme.buttonDownColor : Theme.buttonColor }
            onClicked: pageView.page.emailAction()
        }
    }

    // Pages 3 and on: a lightstation's report, or the row's closing note.
    Flickable {
        objectName: "lightstationView"
        anchors.fill: parent
        anchors.margins: 12
        visible: pageView.page && (pageView.page.panel === "lightstation" || pageView.page.panel === "note")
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
