import QtQuick
import Tidewren
import Tidewren.Core

Shell {
    visible: App.windowVisible
}
