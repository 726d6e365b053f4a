import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren
import Tidewren.Core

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
        PlaceholderScreen {
            objectName: "buoyScreen"
            screenTitle: "Great Lakes Buoys"
            note: "Pick a Great Lakes station to see its newest observation."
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
                required property string modelData
                required property int index
                objectName: "tab" + index
                text: modelData
                font: Theme.tabFont
                contentItem: Label {
                    text: parent.text
                    font: parent.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: tabs.currentIndex === index ? Theme.tabSelectedColor : Theme.tabUnselectedColor
                }
                background: Rectangle { color: Theme.barColor }
            }
        }
    }

    AlertOverlay {
        queue: App.alerts
    }
}
