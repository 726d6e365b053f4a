pragma Singleton
import QtQuick

// The one appearance every screen takes its colours and fonts from.
QtObject {
    // Navigation bars: opaque, white titles and tint on RGB (49, 167, 177).
    readonly property color barColor: Qt.rgba(49 / 255, 167 / 255, 177 / 255, 1)
    readonly property color barTitleColor: "white"
    readonly property color barTintColor: "white"

    // Page indicators of paged screens.
    readonly property color pageIndicatorColor: "lightgray"
    readonly property color currentPageIndicatorColor: "black"
    readonly property color pageIndicatorBackground: "white"

    // Tab-bar items: bold 10 point titles, white when selected.
    readonly property font tabFont: Qt.font({ family: "HelveticaNeue-Bold, Helvetica Neue, DejaVu Sans",
                                              bold: true, pointSize: 10 })
    readonly property color tabSelectedColor: "white"
    readonly property color tabUnselectedColor: "lightgray"

    // Light status bar content over the bar colour.
    readonly property bool lightStatusBar: true

    readonly property color textColor: "#222222"
    readonly property color secondaryTextColor: "#808080"
    readonly property color background: "white"
}
