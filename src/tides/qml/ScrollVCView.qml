import QtQuick
import QtQuick.Controls
import Tidewren
import Tidewren.Core

// The seven-day tide charts: a date line and a chart per day, scrolling.
Page {
    id: view
    objectName: "scrollView"
    property var scroll: null

    header: PageHeader {
        title: "7-Day Tides"
        leftText: "Close"
        leftName: "closeButton"
        onLeftClicked: if (view.scroll) view.scroll.closeAction()
    }
    background: Rectangle { color: "white" }

    Flickable {
        id: flick
        objectName: "tideScroll"
        anchors.fill: parent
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
                    ChartItem {
                        objectName: "dayChart" + (day.index + 1)
                        width: parent.width - 8
                        // The days share the scroll's height.
                        height: flick.contentHeight / 7 - 26
                        model: day.modelData
                    }
                }
            }
        }
    }
}
