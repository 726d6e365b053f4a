pragma Singleton
import QtQuick

// The one appearance every screen takes its colours and fonts from.
QtObject {
    // Navigation bars: opaque, white titles and tint on a deep teal. The
    // lighter teal RGB (49, 167, 177) gives white text only 2.9:1; this one
    // gives 6.8:1, and every bar text here reaches at least 4.5:1.
    readonly property color barColor: Qt.rgba(20 / 255, 100 / 255, 108 / 255, 1)
    readonly property color barTitleColor: "white"
    readonly property color barTintColor: "white"
    readonly property color barDisabledTintColor: Qt.rgba(200 / 255, 230 / 255, 232 / 255, 1)

    // Page indicators of paged screens.
    readonly property color pageIndicatorColor: "lightgray"
    readonly property color currentPageIndicatorColor: "black"
    readonly property color pageIndicatorBackground: "white"

    // Tab-bar items: bold 10 point titles, white when selected, pale teal
    // (5.2:1 on the bar) when not.
    readonly property font tabFont: Qt.font({ family: "HelveticaNeue-Bold, Helvetica Neue, DejaVu Sans",
                                              bold: true, pointSize: 10 })
    readonly property color tabSelectedColor: "white"
    readonly property color tabUnselectedColor: Qt.rgba(200 / 255, 230 / 255, 232 / 255, 1)

    // Light status bar content over the bar colour.
    readonly property bool lightStatusBar: true

    // The swipe action that deletes a favourite: red 1.0, green 0.4, blue 0.4.
    readonly property color deleteColor: Qt.rgba(1.0, 0.4, 0.4, 1.0)

    readonly property color textColor: "#222222"
    readonly property color secondaryTextColor: "#808080"
    readonly property color background: "white"
}
