pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The application window: the two top-level screens in a tab bar.
ApplicationWindow {
    id: window
    objectName: "shell"
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    title: "Tidewren"
    color: Theme.background
    // The controls' own colours, day or night: by day the style's (as the
    // window first had them), at night the theme's.
    readonly property var nightRoles: ({
        "window": "controlWindow",
        "windowText": "controlText",
        "base": "controlWindow",
        "text": "controlText",
        "button": "controlButton",
        "buttonText": "controlText",
        "brightText": "controlBrightText",
        "highlight": "controlHighlight",
        "highlightedText": "controlBrightText",
        "light": "controlLight",
        "midlight": "controlMidlight",
        "mid": "controlMid",
        "dark": "controlDark",
        "shadow": "controlWindow",
        "toolTipBase": "controlLight",
        "toolTipText": "controlText",
        "placeholderText": "controlPlaceholder",
        "alternateBase": "controlLight"
    })
    property var dayPalette: null
    function applyScheme() {
        if (!dayPalette) {
            const day = {}
            for (const role in nightRoles) day[role] = String(palette[role]) // a copy, not a reference
            dayPalette = day
        }
        for (const role in nightRoles) palette[role] = Theme.night ? Theme[nightRoles[role]] : dayPalette[role]
    }
    Connections {
        target: Theme
        function onNightChanged() { window.applyScheme() }
    }
    Component.onCompleted: applyScheme()

    // Presses the control the keyboard is on (a button, a row); a key no
    // control takes goes on.
    function pressFocused(event) {
        const item = window.activeFocusItem
        event.accepted = false
        if (!item || !item.enabled || typeof item.clicked !== "function") return
        if (item.checkable) item.toggle()
        item.clicked()
        event.accepted = true
    }

    onWidthChanged: App.device.viewSize = Qt.size(width, height)
    onHeightChanged: App.device.viewSize = Qt.size(width, height)

    StackLayout {
        id: screens
        objectName: "screens"
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        // Enter and Return press the focused button, as Space does.
        Keys.onReturnPressed: (event) => window.pressFocused(event)
        Keys.onEnterPressed: (event) => window.pressFocused(event)

        ForecastStack {
            objectName: "forecastScreen"
        }
        BuoyStack {
            objectName: "buoyScreen"
        }
    }

    footer: TabBar {
        id: tabs
        objectName: "tabBar"
        implicitHeight: 49
        background: Rectangle { color: Theme.barColor }
        Repeater {
            model: ["Forecast", "Great Lakes"]
            TabButton {
                id: tab
                required property string modelData
                required property int index
                objectName: "tab" + index
                Accessible.name: modelData
                implicitHeight: 49
                text: modelData
                font: Theme.tabFont
                contentItem: Label {
                    text: tab.text
                    font: tab.font
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: tabs.currentIndex === tab.index ? Theme.tabSelectedColor : Theme.tabUnselectedColor
                }
                background: Rectangle {
                    color: Theme.barColor
                    // The selected tab is marked by more than its colour.
                    Rectangle {
                        anchors.top: parent.top
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width * 0.6
                        height: 3
                        radius: 1.5
                        color: Theme.tabSelectedColor
                        visible: tabs.currentIndex === tab.index
                    }
                }
            }
        }
    }

    // The alerts of the watched waters cover the whole window, tab bar too.
    AlertsScreenView {
        parent: Overlay.overlay
        anchors.fill: parent
        visible: Alerts.showing
        onVisibleChanged: if (visible) forceActiveFocus()
    }
    // A click on a notification brings the window up with the alerts.
    Connections {
        target: Alerts
        function onShowingChanged() {
            if (!Alerts.showing) return
            window.raise()
            window.requestActivate()
        }
    }

    // Over the window's overlay layer: an alert covers the bars and the tab
    // bar too.
    AlertOverlay {
        parent: Overlay.overlay
        queue: App.alerts
    }
}
