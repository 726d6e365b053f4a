import QtQuick
import QtQuick.Controls
import Tidewren

// The Great Lakes tab's navigation stack: the screen, and the settings and
// the terms it presents.
StackView {
    id: stack
    objectName: "buoyStack"
    initialItem: buoyScreen

    // Each time the tab comes to the front (the screen asks for the terms
    // until they are agreed).
    onVisibleChanged: visible ? Buoys.viewDidAppear() : Buoys.viewDidDisappear()
    Component.onCompleted: if (visible) Buoys.viewDidAppear()

    Component {
        id: buoyScreen
        BuoyScreenView {}
    }
    Component {
        id: termsScreen
        // Until agreed: no way back to the screen but the agreement.
        TermsScreenView {
            terms: Buoys.terms
            closable: false
        }
    }
    Component {
        id: settingsScreen
        SettingsScreenView {
            settings: Buoys.settings
        }
    }
    Connections {
        target: Buoys
        function onPerformSegue(identifier) {
            if (identifier === "showSimpleSettings") stack.push(settingsScreen)
            else if (identifier === "showTC" && !stack.find(item => item.objectName === "termsView"))
                stack.push(termsScreen)
        }
        function onDismiss() {
            stack.pop(null)
        }
    }
}
