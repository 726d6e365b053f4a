import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The settings' rows in their groups, and the about text below them.
// Not bound (a bound list loses its footer and group headings in this Qt): a row reaches the
// list through its attached view.
ListView {
    id: list
    objectName: "settingsList"
    property SettingsScreen settings: null
    clip: true
    // No separators below the last row: the list ends with it.
    model: {
        const rows = [{ "section": 0, "row": 0, "group": "Tidewren", "text": "Rate Tidewren" },
                      { "section": 0, "row": 1, "group": "Tidewren", "text": "Share Tidewren" }]
        // The operator's other products; without any, no such section.
        const products = list.settings ? list.settings.otherProducts : []
        for (let i = 0; i < products.length; ++i)
            rows.push({ "section": 1, "row": i, "group": "More apps", "text": products[i].name })
        // The colours: red on black keeps the eyes dark-adapted at the helm.
        rows.push({ "section": 5, "row": 0, "group": "Screen colours", "text": "Day", "choice": "day" })
        rows.push({ "section": 5, "row": 1, "group": "Screen colours", "text": "Night (red on black)", "choice": "night" })
        rows.push({ "section": 5, "row": 2, "group": "Screen colours", "text": "Follow the desktop", "choice": "auto" })
        // The watched waters' switches are on the alerts screen.
        rows.push({ "section": 6, "row": 0, "group": "Alerts", "text": "Watched waters and their alerts" })
        rows.push({ "section": 2, "row": 0, "group": "Contact", "text": "Contact us by mail" })
        rows.push({ "section": 3, "row": 0, "group": "NOAA", "text": "NOAA home page" })
        rows.push({ "section": 4, "row": 0, "group": "Legal", "text": "Terms & Conditions" })
        rows.push({ "section": 4, "row": 1, "group": "Legal", "text": "Privacy policy" })
        return rows
    }
    // The units first: the choice a mariner makes once and reads everywhere.
    header: UnitsSection {
        width: ListView.view.width
        units: (ListView.view as SettingsList).settings ? (ListView.view as SettingsList).settings.units : null
    }
    // About: the version, whose the data is, and that it is not
    // for navigation.
    footer: Label {
        objectName: "aboutData"
        width: ListView.view.width
        padding: 14
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: Theme.secondaryTextColor
        font.pixelSize: 11
        text: "Tidewren " + App.version + "\n\n"
              + "Forecasts, observations and tide predictions: NOAA's National Weather Service, "
              + "National Data Buoy Center, NCEP and CO-OPS; lightstation reports: Environment Canada. "
              + "Tides computed on this device use NOAA's harmonic constants (public domain, as "
              + "collected for XTide). Not for navigation: use official charts and tables."
    }
    section.property: "group"
    section.delegate: Rectangle {
        required property string section
        width: ListView.view.width
        height: 34
        color: Theme.panelColor
        Label {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            text: parent.section.toUpperCase()
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.secondaryTextColor
        }
    }
    delegate: ItemDelegate {
        id: row
        required property var modelData
        required property int index
        objectName: "settingsRow" + modelData.section + "_" + modelData.row
        readonly property SettingsScreen settings: (ListView.view as SettingsList)?.settings ?? null
        width: ListView.view.width
        focusPolicy: Qt.StrongFocus
        Accessible.name: modelData.text
        Accessible.checkable: modelData.choice !== undefined
        Accessible.checked: modelData.choice !== undefined && settings !== null && settings.scheme.choice === modelData.choice
        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
        onClicked: {
            if (modelData.section === 6) Alerts.open()
            else (ListView.view as SettingsList).settings.select(modelData.section, modelData.row)
        }
        contentItem: RowLayout {
            spacing: 10
            Label {
                Layout.fillWidth: true
                text: row.modelData.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textColor
            }
            Label {
                objectName: "rowMark"
                // A colour row is ticked when chosen; the others lead on.
                readonly property bool chosen: row.modelData.choice !== undefined && row.settings !== null
                                               && row.settings.scheme.choice === row.modelData.choice
                text: row.modelData.choice === undefined ? "\u203A" : chosen ? "\u2713" : ""
                font.pixelSize: 20
                color: Theme.secondaryTextColor
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: parent.right
            height: 1
            color: Theme.listSeparatorColor
        }
    }
}
