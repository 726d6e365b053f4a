import QtQuick
import QtQuick.Controls
import Tidewren

// An offshore zone's forecast text as the Weather Service wrote it:
// monospace, its own line breaks, selectable, zoomable.
Page {
    id: page
    objectName: "offshoreForecastView"
    property OffshoreText forecast: Offshore.forecast
    // The product's lines are at most 69 columns: by default the font is
    // sized so that they fit the width. Zooming in wraps the lines instead of
    // cutting them at the edge.
    readonly property int columns: 69
    readonly property real fitSize: Math.max(4, Math.floor(100 * (flick.width - 16) / (columns * charWidth.advanceWidth("M"))))
    property real zoom: 1
    readonly property real textSize: Math.max(4, fitSize * zoom)
    readonly property bool wraps: zoom > 1
    signal back()

    FontMetrics {
        id: charWidth
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 100
    }

    header: PageHeader {
        title: page.forecast.title
        leftText: "\u2039 Back"
        leftAccessibleName: "Back"
        leftName: "backButton"
        onLeftClicked: page.back()
        BarButton {
            objectName: "zoomOut"
            text: "A\u2212"
            enabled: page.zoom > 1
            Accessible.name: "Smaller text"
            onClicked: page.zoom = Math.max(1, page.zoom - 0.25)
        }
        BarButton {
            objectName: "zoomIn"
            text: "A+"
            enabled: page.zoom < 3
            Accessible.name: "Larger text"
            onClicked: page.zoom = Math.min(3, page.zoom + 0.25)
        }
    }

    // How old the text is, above it.
    Label {
        id: ageBar
        objectName: "issuedAgeLabel"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: visible ? implicitHeight : 0
        visible: page.forecast.age.length > 0
        padding: 6
        leftPadding: 8
        text: page.forecast.age
        textFormat: Text.PlainText
        color: Theme.secondaryTextColor
        font.pixelSize: 12
        background: Rectangle { color: Theme.panelColor }
    }

    OfflineBar {
        id: offlineBar
        objectName: "offlineBar"
        anchors.top: ageBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: visible ? implicitHeight : 0
        message: page.forecast.offline
    }

    Flickable {
        id: flick
        anchors.top: offlineBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: page.wraps ? width : Math.max(width, text.contentWidth + 16)
        contentHeight: text.contentHeight + 16
        flickableDirection: page.wraps ? Flickable.VerticalFlick : Flickable.AutoFlickIfNeeded
        clip: true
        TextEdit {
            id: text
            objectName: "forecastText"
            x: 8
            y: 8
            width: page.wraps ? flick.width - 16 : implicitWidth
            readOnly: true
            selectByMouse: true
            wrapMode: page.wraps ? TextEdit.Wrap : TextEdit.NoWrap
            textFormat: TextEdit.PlainText
            color: Theme.plainTextColor
            Binding on selectionColor { value: Theme.controlHighlight; when: Theme.night }
            Binding on selectedTextColor { value: Theme.controlBrightText; when: Theme.night }
            font.family: "DejaVu Sans Mono"
            font.pixelSize: page.textSize
            text: page.forecast.text
        }
        PinchHandler {
            target: null
            property real start: 1
            onActiveChanged: if (active) start = page.zoom
            onActiveScaleChanged: page.zoom = Math.max(1, Math.min(3, start * activeScale))
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: page.forecast.loading
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 12
        visible: page.forecast.failure.length > 0
        Label {
            objectName: "forecastFailure"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: page.forecast.failure
            color: Theme.secondaryTextColor
            font.pixelSize: 13
        }
        Button {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Try again"
            onClicked: page.forecast.viewDidLoad()
        }
    }
}
