import QtQuick
import QtQuick.Controls
import Tidewren
import Tidewren.Core

// The forecast tab: the map, and the point whose forecast loaded.
Page {
    id: page
    signal openOffshore()
    header: ToolBar {
        implicitHeight: 44
        background: Rectangle { color: Theme.barColor }
        ToolButton {
            background: Item {}
            objectName: "offshoreButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Label { text: "Offshore Forecasts"; color: Theme.barTintColor; font.pixelSize: 12 }
            onClicked: page.openOffshore()
        }
        Label {
            anchors.centerIn: parent
            text: "Point Forecast"
            color: Theme.barTitleColor
            font.bold: true
            font.pixelSize: 17
        }
        ToolButton {
            background: Item {}
            objectName: "locateButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u25CE"
            font.pixelSize: 20
            contentItem: Label { text: parent.text; font: parent.font; color: Theme.barTintColor }
            onClicked: ForecastTab.whereAreYou()
        }
    }

    MapItem {
        id: map
        objectName: "forecastMap"
        anchors.fill: parent
        Component.onCompleted: ForecastTab.attach(map)
        onTapped: (x, y) => ForecastTab.tap(x, y)

        PinchHandler {
            target: null
            property real last: 1
            onActiveChanged: last = 1
            onActiveScaleChanged: {
                map.zoomBy(activeScale / last, centroid.position.x, centroid.position.y)
                last = activeScale
            }
        }
    }

    Rectangle {
        objectName: "titleBlock"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: column.implicitHeight + 16
        color: "#E6FFFFFF"
        visible: ForecastTab.title.length > 0 || ForecastTab.loading
        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 24
            Label {
                objectName: "pointTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.bold: true
                text: ForecastTab.loading ? "Loading Data" : ForecastTab.title
                color: Theme.textColor
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: ForecastTab.loading ? "" : ForecastTab.updated
                color: Theme.secondaryTextColor
                font.pixelSize: 12
            }
        }
        BusyIndicator {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            running: ForecastTab.loading
            width: 28
            height: 28
        }
    }
}
