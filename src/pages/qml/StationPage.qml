import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren
import Tidewren.Core

// One page of the station row: the forecast periods, today's tides, or the
// rate panel, as the page object says.
Item {
    id: pageView
    objectName: "stationPage"
    property var page: null

    // Page 0: the periods, or why there are none.
    Rectangle {
        objectName: "weatherView"
        anchors.fill: parent
        anchors.margins: 6
        visible: pageView.page && pageView.page.weatherVisible
        radius: 3
        border.width: 0.5
        border.color: "#D8DCE0"
        WeatherTVCView {
            anchors.fill: parent
            anchors.margins: 1
            weather: pageView.page ? pageView.page.weather : null
        }
        Label {
            objectName: "noDataLabel"
            anchors.centerIn: parent
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: pageView.page && pageView.page.noDataVisible
            text: pageView.page ? pageView.page.noDataText : ""
            textFormat: Text.PlainText
            color: Theme.secondaryTextColor
        }
    }

    // Page 1: today's tides at the nearest tide station.
    ColumnLayout {
        objectName: "tideView"
        anchors.fill: parent
        anchors.margins: 10
        visible: pageView.page && pageView.page.tidesVisible
        Label {
            text: "Today's tides (ft above MLLW, station time)"
            textFormat: Text.PlainText
            font.bold: true
            color: Theme.textColor
        }
        ListView {
            objectName: "tideList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: pageView.page ? pageView.page.tideLines : []
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                font.family: "DejaVu Sans Mono"
                font.pixelSize: 13
                color: Theme.textColor
            }
        }
    }
    Label {
        objectName: "noTideLabel"
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        visible: pageView.page && pageView.page.noTideVisible
        text: pageView.page ? pageView.page.noTideText : ""
        textFormat: Text.PlainText
        color: Theme.secondaryTextColor
    }

    // Page 2: rate the application, contact us.
    ColumnLayout {
        objectName: "rateAppStoreView"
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
            objectName: "rateOnAppStoreButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Rate Tidewren"
        }
        Button {
            objectName: "contactButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Contact Us"
        }
    }
}
