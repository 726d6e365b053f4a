pragma Singleton
import QtQuick
import Tidewren

// The one appearance every screen takes its colours and fonts from. Every
// colour is the day's or the night's: at night red on black, no white, no
// blue, green and blue channels never above 0x20, so that the screen keeps a
// helmsman's eyes dark-adapted. The views hold no colour of their own.
QtObject {
    // Day or night, as the user chose in the settings (or the desktop prefers).
    readonly property bool night: App.scheme ? App.scheme.night : false

    // The night's few reds: the ink reaches 4.5:1 on black, the dim ink
    // (secondary text) 3.5:1.
    readonly property color nightInk: "#E82010"
    readonly property color nightBrightInk: "#FF2010"
    readonly property color nightDimInk: "#C81408"
    readonly property color nightFaintInk: "#5A0604"
    readonly property color nightGround: "#140000"

    // Navigation bars: opaque, white titles and tint on a deep teal. The
    // lighter teal RGB (49, 167, 177) gives white text only 2.9:1; this one
    // gives 6.8:1, and every bar text here reaches at least 4.5:1.
    readonly property color barColor: night ? "#100000" : Qt.rgba(20 / 255, 100 / 255, 108 / 255, 1)
    readonly property color barTitleColor: night ? nightBrightInk : "white"
    readonly property color barTintColor: night ? nightBrightInk : "white"
    readonly property color barDisabledTintColor: night ? "#EC2010" : Qt.rgba(200 / 255, 230 / 255, 232 / 255, 1)
    // The rim of a button drawn in the bar's colour over the map.
    // The bar's teal on a white ground (marks and glyphs in the screens).
    readonly property color accentColor: night ? nightInk : Qt.rgba(20 / 255, 100 / 255, 108 / 255, 1)
    readonly property color barButtonBorderColor: night ? nightFaintInk : "white"

    // Page indicators of paged screens.
    readonly property color pageIndicatorColor: night ? "#400000" : "lightgray"
    readonly property color currentPageIndicatorColor: night ? nightInk : "black"
    readonly property color pageIndicatorBackground: night ? "#000000" : "white"

    // Tab-bar items: bold 10 point titles, white when selected, pale teal
    // (5.2:1 on the bar) when not.
    readonly property font tabFont: Qt.font({ family: "HelveticaNeue-Bold, Helvetica Neue, DejaVu Sans",
                                              bold: true, pointSize: 10 })
    readonly property color tabSelectedColor: night ? nightBrightInk : "white"
    readonly property color tabUnselectedColor: night ? "#EC2010" : Qt.rgba(200 / 255, 230 / 255, 232 / 255, 1)

    // Light status bar content over the bar colour.
    readonly property bool lightStatusBar: true

    // The swipe action that deletes a favourite: red 1.0, green 0.4, blue 0.4.
    readonly property color deleteColor: night ? "#4A0000" : Qt.rgba(1.0, 0.4, 0.4, 1.0)
    readonly property color deleteTextColor: night ? nightBrightInk : "white"

    readonly property color textColor: night ? nightInk : "#222222"
    readonly property color secondaryTextColor: night ? nightDimInk : "#808080"
    readonly property color background: night ? "#000000" : "white"
    // Text outside the controls (the offshore product), black by day.
    readonly property color plainTextColor: night ? nightInk : "black"
    // A screen's title (a point, a station), and a title that stands out.
    readonly property color titleTextColor: night ? nightInk : "#3A3A3A"
    readonly property color markedTitleColor: night ? nightBrightInk : "purple"

    // Lines between parts of a screen and rows of a list.
    readonly property color separatorColor: night ? "#300404" : "#D8DCE0"
    readonly property color listSeparatorColor: night ? "#240202" : "#E4E7E9"
    readonly property color periodSeparatorColor: night ? "#240202" : "#E3E6E8"
    readonly property color borderColor: night ? nightFaintInk : "#555555"

    // Bars and headings inside a screen (group headings, the age of a text).
    readonly property color panelColor: night ? nightGround : "#F2F4F5"
    readonly property color sectionColor: night ? nightGround : "#EEEEEE"

    // Boxes floating over the map: the legend, notices, the last tap, hints.
    readonly property color mapPanelColor: night ? "#E6140000" : "#E6FFFFFF"
    readonly property color mapLabelColor: night ? "#C8140000" : "#C8FFFFFF"
    readonly property color mapHintColor: night ? "#DD140000" : "#DDFFFFFF"
    // The loading box over the map.
    readonly property color loadingColor: night ? "#CC200000" : "#CC1E2A30"
    readonly property color loadingTextColor: night ? nightInk : "white"
    readonly property color loadingBorderColor: night ? nightFaintInk : "white"

    // The pins' colours, as the map draws them (the legends and the list).
    readonly property color pinYellowColor: night ? "#DB1900" : "#FACC15"
    readonly property color pinRedColor: night ? "#9A0C00" : "#DC2626"
    readonly property color pinGreenColor: night ? "#A50E00" : "#16A34A"
    readonly property color pinGreyColor: night ? "#C01300" : "#969CA0"
    readonly property color forecastAreaColor: night ? Qt.rgba(213 / 255, 24 / 255, 0, 0.5)
                                                     : Qt.rgba(50 / 255, 1, 200 / 255, 0.5)

    // A refresh that cannot be pressed now.
    readonly property color disabledTintColor: night ? nightFaintInk : "#B0B8BC"

    // How old a report is: light when not the newest, amber past two hours,
    // red past six.
    readonly property color updatedColor: night ? nightDimInk : "#555555"
    readonly property color updatedLightColor: night ? nightFaintInk : "#8A8A8A"
    readonly property color ageAmberColor: night ? "#B01000" : "#B45309"
    readonly property color ageRedColor: night ? nightBrightInk : "#B91C1C"

    // Data kept from an earlier fetch: amber, never taken for new.
    readonly property color keptTextColor: night ? nightBrightInk : "#8A5A00"
    readonly property color offlineTextColor: night ? nightBrightInk : "#5C3A00"
    readonly property color offlineColor: night ? "#3A0800" : "#FDE7B0"

    // The frame of a period's icon.
    readonly property color iconFrameColor: night ? "#0A0000" : "#F4F6F7"
    readonly property color iconFrameBorderColor: night ? nightFaintInk : "darkgray"
    // The round marks of the buoy summary's rows.
    readonly property color rowIconColor: night ? "#200202" : "#E4F1F3"
    // The air temperature of the buoy summary.
    readonly property color airTempColor: night ? nightBrightInk : "red"
    // Buttons of the rate panel.
    readonly property color buttonColor: night ? "#2A0202" : "#E0E6E8"
    readonly property color buttonDownColor: night ? "#400404" : "#C8D4D6"

    // The alert: the shade over the window and the box.
    readonly property color alertShadeColor: night ? "#99000000" : "#66000000"
    readonly property color alertColor: night ? "#1A0000" : "#f7f7f7"

    // Weather alerts by level: a warning red, a watch orange, an advisory
    // amber, a statement slate. The level is always written too. At night
    // the fill is black and the level a ring of red of its own strength.
    readonly property color alertWarningColor: night ? nightBrightInk : "#B71C1C"
    readonly property color alertWatchColor: night ? nightInk : "#C2410C"
    readonly property color alertAdvisoryColor: night ? nightDimInk : "#F2B01E"
    readonly property color alertStatementColor: night ? nightFaintInk : "#546E7A"
    // The text on a level's badge: dark on the amber, white on the others.
    readonly property color alertBadgeTextColor: night ? nightBrightInk : "white"
    readonly property color alertBadgeDarkTextColor: night ? nightBrightInk : "#2A1F00"
    readonly property color alertCardColor: night ? nightGround : "#FAFAFA"
    // The count on the bell: white on red by day.
    readonly property color bellBadgeColor: night ? nightBrightInk : "#C62828"
    readonly property color bellBadgeTextColor: night ? "#000000" : "white"
    function alertLevelColor(level) {
        if (level === "warning") return alertWarningColor
        if (level === "watch") return alertWatchColor
        if (level === "advisory") return alertAdvisoryColor
        return alertStatementColor
    }
    function alertBadgeFill(level) { return night ? background : alertLevelColor(level) }
    function alertBadgeText(level) { return level === "advisory" ? alertBadgeDarkTextColor : alertBadgeTextColor }

    // The controls' own palette at night (by day the style's own).
    readonly property color controlWindow: "#000000"
    readonly property color controlText: nightInk
    readonly property color controlBrightText: nightBrightInk
    readonly property color controlButton: "#2A0202"
    readonly property color controlHighlight: "#500404"
    readonly property color controlLight: nightGround
    readonly property color controlMidlight: "#240000"
    readonly property color controlMid: "#400404"
    readonly property color controlDark: nightDimInk
    readonly property color controlPlaceholder: "#6A0604"
}
