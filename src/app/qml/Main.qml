import QtQuick
import Tidewren

Shell {
    visible: App.windowVisible
}
