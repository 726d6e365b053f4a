import QtQuick
import QtQuick.Controls
import Tidewren
import Tidewren.Core

// The Great Lakes tab's navigation stack: the screen, and the settings it
// presents.
StackView {
    id: stack
    objectName: "buoyStack"
    initialItem: buoyScreen

    Component {
        id: buoyScreen
        BuoyContainerVC2View {}
    }
    Component {
        id: settingsScreen
        SimpleSettingsView {
            settings: Buoys.settings
        }
    }
    Connections {
        target: Buoys
        function onPerformSegue(identifier) {
            if (identifier === "showSimpleSettings") stack.push(settingsScreen)
        }
        function onDismiss() {
            stack.pop(null)
        }
    }
}
