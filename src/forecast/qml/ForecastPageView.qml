pragma ComponentBehavior: Bound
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

    // Page 1: which station, today's tides and its highs and lows, and the
    // way to the seven-day charts. A short page scrolls to the table.
    Flickable {
        id: tideFlick
        objectName: "tideFlick"
        anchors.fill: parent
        visible: pageView.page && pageView.page.tidesVisible
        contentWidth: width
        contentHeight: tideView.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}
        Item {
            id: tideView
            objectName: "tideView"
            width: tideFlick.width
            // The chart keeps a readable height on a short page and a chart's
            // shape in a tablet's tall side pane.
            readonly property real chartHeight: Math.min(Math.max(tideFlick.height - tideHeader.height - eventsRow.height
                                                                  - tideButton.height - 8, 150), 420)
            height: tideHeader.height + chartHeight + eventsRow.height + tideButton.height + 8
            Column {
                id: tideHeader
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                topPadding: 4
                Label {
                    objectName: "tidesStationLabel"
                    width: parent.width
                    leftPadding: 8
                    rightPadding: 8
                    visible: text.length > 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: pageView.page ? pageView.page.tidesStation : ""
                    color: Theme.textColor
                    font.pixelSize: 12
                    font.bold: true
                }
            }
            ChartItem {
                objectName: "tideChart"
                Accessible.role: Accessible.Chart
                Accessible.name: "Today's tides"
                Accessible.description: model ? model.pointsText : ""
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: tideHeader.bottom
                height: tideView.chartHeight
                anchors.rightMargin: 4
                model: pageView.page ? pageView.page.tideChart : null
            }
            // Today's highs and lows, in the order they come.
            Column {
                id: eventsRow
                objectName: "tideEventsTable"
                anchors.top: tideHeader.bottom
                anchors.topMargin: tideView.chartHeight
                anchors.left: parent.left
                anchors.right: parent.right
                visible: events.length > 0
                height: visible ? implicitHeight : 0
                readonly property var events: pageView.page ? pageView.page.tideEvents : []
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    Repeater {
                        model: eventsRow.events
                        delegate: Column {
                            id: eventCell
                            required property var modelData
                            required property int index
                            objectName: "tideEvent" + eventCell.index
                            width: Math.min(96, (eventsRow.width - 8) / Math.max(1, eventsRow.events.length))
                            padding: 2
                            Label {
                                width: parent.width - 4
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: eventCell.modelData.kind
                                font.bold: true
                                font.pixelSize: 12
                                color: Theme.textColor
                            }
                            Label {
                                width: parent.width - 4
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: eventCell.modelData.time
                                font.pixelSize: 12
                                color: Theme.textColor
                            }
                            Label {
                                width: parent.width - 4
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: eventCell.modelData.height
                                font.pixelSize: 12
                                color: Theme.secondaryTextColor
                            }
                        }
                    }
                }
                Label {
                    objectName: "tideEventsNote"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: pageView.page ? pageView.page.tideEventsNote : ""
                    font.pixelSize: 11
                    color: Theme.secondaryTextColor
                }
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
