import QtQuick
import QtQuick.Controls
import Tidewren
import Tidewren.Core

// The forecast tab: the map, and the point whose forecast loaded.
Page {
    id: page
    signal openOffshore()
    header: PageHeader {
        title: "Point Forecast"
        leftText: "Offshore Forecasts"
        leftName: "offshoreButton"
        leftPixelSize: 13
        onLeftClicked: page.openOffshore()
        BarButton {
            objectName: "locateButton"
            text: "\u25CE"
            pixelSize: 20
            Accessible.name: "Show my position"
            onClicked: ForecastTab.whereAreYou()
        }
    }

    MapItem {
        id: map
        objectName: "forecastMap"
        anchors.fill: parent
        model: ForecastTab.mapModel
        pinViews: ForecastTab.pinViews
        tileLayer: MapLayers.tiles
        graticule: ForecastTab.graticule
        Component.onCompleted: ForecastTab.attach()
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

    // Where the last tap was, as a mariner writes a position.
    Rectangle {
        objectName: "tapPosition"
        x: 6
        y: 42
        visible: map.lastTapText.length > 0
        width: tapText.implicitWidth + 12
        height: tapText.implicitHeight + 6
        radius: 4
        color: "#C8FFFFFF"
        Label {
            id: tapText
            anchors.centerIn: parent
            text: map.lastTapText
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Theme.textColor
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
        // The panel takes its own taps: none reaches the map under it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 24
            Label {
                objectName: "pointTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.bold: true
                text: ForecastTab.loading ? "Loading Data" : ForecastTab.title
                color: Theme.textColor
            }
            Label {
                objectName: "pointUpdated"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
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
