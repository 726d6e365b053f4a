pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tidewren

// The seven-day tide charts: a date line and a chart per day, scrolling.
Page {
    id: view
    objectName: "scrollView"
    property WeekTideCharts scroll: null

    header: PageHeader {
        title: "7-Day Tides"
        leftText: "Close"
        leftName: "closeButton"
        onLeftClicked: if (view.scroll) view.scroll.closeAction()
    }
    background: Rectangle { color: Theme.background }

    // Where the tides come from: computed here, fetched, or kept offline.
    Label {
        id: sourceBar
        objectName: "tideSourceLabel"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: text.length > 0
        height: visible ? implicitHeight : 0
        padding: 5
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: {
            if (!view.scroll) return ""
            let lines = []
            for (const line of [view.scroll.station, view.scroll.source, view.scroll.eventsNote])
                if (line.length > 0) lines.push(line)
            return lines.join("\n")
        }
        font.pixelSize: 12
        readonly property string kind: view.scroll ? view.scroll.sourceKind : ""
        font.bold: kind === "kept" || kind === "device"
        color: kind === "kept" ? Theme.offlineTextColor : Theme.secondaryTextColor
        background: Rectangle { color: sourceBar.kind === "kept" ? Theme.offlineColor : Theme.panelColor }
    }

    Flickable {
        id: flick
        objectName: "tideScroll"
        anchors.top: sourceBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: view.scroll ? view.scroll.contentHeight : 0
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            width: flick.width
            Repeater {
                model: view.scroll ? view.scroll.charts : []
                delegate: Column {
                    id: day
                    required property var modelData
                    required property int index
                    width: flick.width
                    Label {
                        objectName: "dayLabel" + (day.index + 1)
                        width: parent.width
                        topPadding: 8
                        leftPadding: 12
                        text: view.scroll ? view.scroll.dayLabels[day.index] : ""
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: 14
                        color: Theme.textColor
                    }
                    Label {
                        id: dayEvents
                        objectName: "dayEvents" + (day.index + 1)
                        width: parent.width
                        leftPadding: 12
                        rightPadding: 8
                        visible: text.length > 0
                        wrapMode: Text.WordWrap
                        text: view.scroll && view.scroll.dayEvents.length > day.index ? view.scroll.dayEvents[day.index] : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.textColor
                    }
                    ChartItem {
                        objectName: "dayChart" + (day.index + 1)
                        Accessible.role: Accessible.Chart
                        Accessible.name: view.scroll ? view.scroll.dayLabels[day.index] : ""
                        Accessible.description: model ? model.pointsText : ""
                        width: parent.width - 8
                        // The days share the scroll's height.
                        height: flick.contentHeight / 7 - 26 - (dayEvents.visible ? dayEvents.implicitHeight : 0)
                        model: day.modelData
                    }
                }
            }
        }
    }
}
