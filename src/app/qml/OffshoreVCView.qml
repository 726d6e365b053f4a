import QtQuick
import QtQuick.Controls
import Tidewren
import Tidewren.Core

// An offshore zone's forecast text as the Weather Service wrote it:
// monospace, its own line breaks, selectable, zoomable.
Page {
    id: page
    objectName: "offshoreForecastView"
    property var forecast: Offshore.forecast
    property real textSize: 12
    signal back()

    header: ToolBar {
        implicitHeight: 44
        background: Rectangle { color: Theme.barColor }
        ToolButton {
            background: Item {}
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Label { text: "\u2039 Back"; color: Theme.barTintColor }
            onClicked: page.back()
        }
        Label {
            objectName: "forecastTitle"
            anchors.centerIn: parent
            text: page.forecast.title
            color: Theme.barTitleColor
            font.bold: true
            font.pixelSize: 17
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                background: Item {}
                contentItem: Label { text: "A\u2212"; color: Theme.barTintColor }
                onClicked: page.textSize = Math.max(8, page.textSize - 1)
            }
            ToolButton {
                background: Item {}
                contentItem: Label { text: "A+"; color: Theme.barTintColor }
                onClicked: page.textSize = Math.min(28, page.textSize + 1)
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: Math.max(width, text.contentWidth + 16)
        contentHeight: text.contentHeight + 16
        clip: true
        TextEdit {
            id: text
            objectName: "forecastText"
            x: 8
            y: 8
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.NoWrap
            textFormat: TextEdit.PlainText
            font.family: "DejaVu Sans Mono"
            font.pixelSize: page.textSize
            text: page.forecast.text
        }
        PinchHandler {
            target: null
            property real start: 12
            onActiveChanged: if (active) start = page.textSize
            onActiveScaleChanged: page.textSize = Math.max(8, Math.min(28, start * activeScale))
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: page.forecast.loading
    }
    Label {
        objectName: "forecastFailure"
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        visible: page.forecast.failure.length > 0
        text: page.forecast.failure
        color: Theme.secondaryTextColor
        font.pixelSize: 11
    }
}
