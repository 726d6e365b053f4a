import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// One page of the station row: the forecast periods, today's tides, or the
// rate panel, as the page object says.
Item {
    id: pageView
    objectName: "stationPage"
    property ForecastPage page: null

    // Page 0: the periods, or why there are none.
    Rectangle {
        objectName: "weatherView"
        anchors.fill: parent
        anchors.margins: 6
        visible: pageView.page && pageView.page.weatherVisible
        radius: 3
        color: Theme.background
        border.width: 0.5
        border.color: Theme.separatorColor
        PeriodListView {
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

    // Page 1: today's tides at the nearest tide station, and the way to the
    // seven-day charts.
    Item {
        objectName: "tideView"
        // A tablet's side pane is tall: the chart keeps a chart's shape.
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.min(parent.height, 560)
        visible: pageView.page && pageView.page.tidesVisible
        ChartItem {
            objectName: "tideChart"
            Accessible.role: Accessible.Chart
            Accessible.name: "Today's tides"
            Accessible.description: model ? model.pointsText : ""
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: tideButton.top
            anchors.rightMargin: 4
            model: pageView.page ? pageView.page.tideChart : null
        }
        Label {
            objectName: "tidesAgeLabel"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: tideButton.verticalCenter
            anchors.right: tideButton.left
            anchors.rightMargin: 6
            visible: text.length > 0
            text: pageView.page ? pageView.page.tidesAge : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            // Kept tides are marked as the forecast is: amber, never as new.
            readonly property bool kept: pageView.page ? pageView.page.tidesKept : false
            color: kept ? Theme.keptTextColor : Theme.secondaryTextColor
            font.bold: kept
            font.pixelSize: 11
        }
        Button {
            id: tideButton
            objectName: "tideForecastButton"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            visible: pageView.page && pageView.page.tideForecastButtonVisible
            text: "7-Day Tides"
            onClicked: pageView.page.showTideForecast()
        }
    }
    Popup {
        id: tidePopup
        objectName: "tidePopup"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        // Closed by Escape: tell the page, as the close button does.
        onClosed: if (pageView.page && pageView.page.scroll) pageView.page.scroll.closeAction()
        contentItem: WeekTideChartsView {
            scroll: pageView.page ? pageView.page.scroll : null
        }
    }
    Connections {
        target: pageView.page
        function onPerformSegue(identifier) {
            if (identifier === "showTable") tidePopup.open()
        }
        function onScrollChanged() {
            if (!pageView.page.scroll) tidePopup.close()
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
            onClicked: pageView.page.rateAction()
        }
        Button {
            objectName: "contactButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Contact Us"
            onClicked: pageView.page.emailAction()
        }
    }
}
