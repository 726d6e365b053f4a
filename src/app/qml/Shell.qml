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

    onWidthChanged: App.device.viewSize = Qt.size(width, height)
    onHeightChanged: App.device.viewSize = Qt.size(width, height)

    StackLayout {
        id: screens
        objectName: "screens"
        anchors.fill: parent
        currentIndex: tabs.currentIndex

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

    // Over the window's overlay layer: an alert covers the bars and the tab
    // bar too.
    AlertOverlay {
        parent: Overlay.overlay
        queue: App.alerts
    }
}
