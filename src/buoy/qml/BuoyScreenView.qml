pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The Great Lakes screen: the station map or its list, the station's title
// block, and the row of buoy pages. It only shows what the view model says.
Page {
    id: page
    objectName: "buoyView"

    // Loaded when first shown, as a tab's screen is: nothing is asked for,
    // and no alert raised, for a tab the user has not opened.
    Component.onCompleted: if (visible) Buoys.attach()
    onVisibleChanged: if (visible) Buoys.attach()

    header: PageHeader {
        showsAlerts: true
        title: "Great Lakes"
        leftText: "\u2699"
        leftName: "settingsButton"
        leftAccessibleName: "Settings"
        leftPixelSize: 20
        onLeftClicked: Buoys.showSettingsScreen()
        BarButton {
            objectName: "flipButton"
            Accessible.name: Buoys.isList ? "Show the map" : "Show the list of stations"
            // "hamburger" turns to the list, "bluemapicon" back to the map.
            text: Buoys.flipImage === "hamburger" ? "\u2630" : "Map"
            pixelSize: Buoys.flipImage === "hamburger" ? 22 : 15
            onClicked: Buoys.flip()
        }
    }

    // From 700 points wide the map stands beside a side pane with the
    // title and the pages; below that (and while no station is picked) the
    // pages sit under the map as on a phone.
    readonly property bool wide: width >= 700 && (Buoys.titleVisible || Buoys.swipeVisible)

    GridLayout {
        id: column
        anchors.fill: parent
        columns: page.wide ? 2 : 1
        rowSpacing: 0
        columnSpacing: 0

        Item {
            id: contentView
            objectName: "mapArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // The line between the map and the side pane.
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                z: 2
                visible: page.wide
                color: Theme.separatorColor
            }

            // The flip: the front container turns over to show the other.
            Flipable {
                id: flipable
                anchors.fill: parent
                property bool flipped: Buoys.isList
                front: Item {
                    objectName: "mapContainerView"
                    anchors.fill: parent
                    visible: !flipable.flipped || rotation.angle < 90
                    MapItem {
                        id: map
                        objectName: "buoyMap"
                        anchors.fill: parent
                        model: Buoys.mapModel
                        pinViews: Buoys.pinViews
                        tileLayer: MapLayers.tiles
                        clusterPins: true
                        onCalloutAccessoryTapped: (index) => Buoys.calloutAccessoryTapped(index)
                        // From the keyboard: arrows pan, + and - zoom; the list
                        // (the button at the top right) picks a station.
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Graphic
                        Accessible.name: "Great Lakes stations map"
                        Accessible.description: "Tap a station, then its arrow, or use the list"
                        Keys.onLeftPressed: panBy(-width / 4, 0)
                        Keys.onRightPressed: panBy(width / 4, 0)
                        Keys.onUpPressed: panBy(0, -height / 4)
                        Keys.onDownPressed: panBy(0, height / 4)
                        Keys.onPressed: (event) => {
                            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) zoomBy(2, width / 2, height / 2)
                            else if (event.key === Qt.Key_Minus) zoomBy(0.5, width / 2, height / 2)
                            else return
                            event.accepted = true
                        }
                        PinchHandler {
                            target: null
                            property real last: 1
                            onActiveChanged: last = 1
                            onActiveScaleChanged: {
                                map.zoomBy(activeScale / last, centroid.position.x, centroid.position.y)
                                last = activeScale
                            }
                        }
                    }
                    // What the pins mean.
                    Rectangle {
                        objectName: "legendView"
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        anchors.margins: 8
                        visible: parent.height >= 200
                        width: legend.implicitWidth + 14
                        height: legend.implicitHeight + 10
                        radius: 3
                        color: Theme.mapPanelColor
                        border.color: Theme.borderColor
                        border.width: 1
                        Column {
                            id: legend
                            anchors.centerIn: parent
                            spacing: 3
                            Repeater {
                                // At night an offline station's pin is a ring, as the map draws it.
                                model: [{ "swatch": Theme.pinGreenColor, "text": "Your station" },
                                        { "swatch": Theme.pinYellowColor, "text": "Reporting" },
                                        { "swatch": Theme.pinRedColor, "text": "Offline", "ring": Theme.night }]
                                Row {
                                    required property var modelData
                                    spacing: 5
                                    Rectangle {
                                        width: 10
                                        height: 10
                                        radius: 5
                                        color: parent.modelData.ring ? "transparent" : parent.modelData.swatch
                                        border.color: parent.modelData.ring ? Theme.textColor : Theme.borderColor
                                        border.width: parent.modelData.ring ? 2 : 0.5
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Label {
                                        text: parent.modelData.text
                                        textFormat: Text.PlainText
                                        font.pixelSize: 10
                                        color: Theme.textColor
                                    }
                                }
                            }
                        }
                    }
                    // At the top right: the scale bar keeps the top left.
                    Label {
                        objectName: "pickHint"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 8
                        padding: 5
                        text: "Tap a station, then its arrow"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.textColor
                        background: Rectangle { color: Theme.mapHintColor; radius: 4 }
                    }
                }
                back: Rectangle {
                    objectName: "listContainerView"
                    anchors.fill: parent
                    color: Theme.background
                    visible: flipable.flipped || rotation.angle >= 90
                    ListView {
                        id: list
                        objectName: "stationList"
                        anchors.fill: parent
                        clip: true
                        // Rows only while the list shows: behind the map
                        // they would only hold memory.
                        model: parent.visible ? Buoys.stations : []
                        ScrollBar.vertical: ScrollBar {}
                        delegate: ItemDelegate {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "stationRow" + index
                            width: ListView.view.width
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: row.modelData.name + " " + row.modelData.number
                            Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
                            Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
                            onClicked: Buoys.pickRow(index)
                            contentItem: RowLayout {
                                spacing: 10
                                Rectangle {
                                    width: 12
                                    height: 12
                                    radius: 6
                                    color: row.modelData.image === "greenButton" ? Theme.pinGreenColor
                                         : row.modelData.image === "redButton" ? Theme.pinRedColor
                                         : row.modelData.image === "yellowButton" ? Theme.pinYellowColor : Theme.pinGreyColor
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: row.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.textColor
                                }
                                Label {
                                    text: row.modelData.number
                                    textFormat: Text.PlainText
                                    color: Theme.secondaryTextColor
                                    font.pixelSize: 12
                                }
                                Label {
                                    text: "\u203A"
                                    font.pixelSize: 20
                                    color: Theme.secondaryTextColor
                                }
                            }
                        }
                    }
                }
                transform: Rotation {
                    id: rotation
                    origin.x: flipable.width / 2
                    origin.y: flipable.height / 2
                    axis.x: 0
                    axis.y: 1
                    axis.z: 0
                    angle: flipable.flipped ? 180 : 0
                    Behavior on angle { NumberAnimation { duration: 600; easing.type: Easing.InOutQuad } }
                }
            }

            // The loading box.
            Rectangle {
                objectName: "loadingView"
                anchors.centerIn: parent
                visible: Buoys.loadingVisible
                width: 170
                height: 110
                radius: 10
                color: Theme.loadingColor
                border.color: Theme.loadingBorderColor
                border.width: 1
                Column {
                    anchors.centerIn: parent
                    spacing: 8
                    BusyIndicator {
                        anchors.horizontalCenter: parent.horizontalCenter
                        running: Buoys.spinning
                        width: 40
                        height: 40
                    }
                    Label {
                        objectName: "loadingLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Buoys.loadingText
                        textFormat: Text.PlainText
                        color: Theme.loadingTextColor
                        font.bold: true
                    }
                }
                MouseArea { anchors.fill: parent }
            }
        }

        ColumnLayout {
            id: side
            objectName: "sidePane"
            Layout.fillWidth: !page.wide
            Layout.fillHeight: page.wide
            Layout.preferredWidth: page.wide ? 380 : -1
            spacing: 0
            // ---- the title block
            Rectangle {
                id: titleView
                objectName: "titleView"
                Layout.fillWidth: true
                Layout.preferredHeight: titleColumn.implicitHeight + 14
                visible: Buoys.titleVisible
                opacity: Buoys.contentAlpha
                color: Theme.background
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                    onWheel: (wheel) => wheel.accepted = true
                }
                Rectangle { anchors.top: parent.top; width: parent.width; height: 1; color: Theme.separatorColor }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 4
                    spacing: 4
                    BarButton {
                        objectName: "hideButton"
                        Accessible.name: "Hide the station"
                        contentItem: Label {
                            text: "\u25BE"
                            font.pixelSize: 18
                            color: Theme.accentColor
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: Buoys.hideButton()
                    }
                    ColumnLayout {
                        id: titleColumn
                        Layout.fillWidth: true
                        spacing: 1
                        // The name and its number, centred: a long name is
                        // cut short, the number always shows whole.
                        Item {
                            id: titleLine
                            objectName: "buoyTitleLine"
                            Layout.fillWidth: true
                            implicitHeight: nameLabel.implicitHeight
                            Label {
                                id: nameLabel
                                objectName: "buoyNameLabel"
                                width: Math.max(0, Math.min(implicitWidth, titleLine.width - numberLabel.implicitWidth))
                                // Centred by the text drawn, which an elided name
                                // makes narrower than the label.
                                x: Math.max(0, (titleLine.width - contentWidth - numberLabel.implicitWidth) / 2)
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                font.bold: true
                                font.pixelSize: 16
                                text: Buoys.stationName
                                color: Theme.titleTextColor
                            }
                            Label {
                                id: numberLabel
                                objectName: "buoyNumberLabel"
                                x: nameLabel.x + nameLabel.contentWidth
                                visible: text.length > 0
                                textFormat: Text.PlainText
                                font: nameLabel.font
                                text: Buoys.stationNumber.length > 0 ? " - " + Buoys.stationNumber : ""
                                color: nameLabel.color
                            }
                        }
                        Label {
                            objectName: "monthLabel"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                            text: Buoys.updated
                            // Light grey, still readable on white.
                            color: Buoys.updatedColor === "lightGray" ? Theme.updatedLightColor : Theme.updatedColor
                            font.pixelSize: 12
                        }
                        Label {
                            objectName: "observedAgeLabel"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            // Amber past two hours, red past six: an old report
                            // is not today's sea.
                            text: Buoys.observedAge + (Buoys.observedAge.length > 0 && Buoys.forecastAge.length > 0 ? " \u00B7 " : "")
                                  + Buoys.forecastAge
                            color: Buoys.observedLevel === "red" ? Theme.ageRedColor
                                 : Buoys.observedLevel === "amber" ? Theme.ageAmberColor : Theme.secondaryTextColor
                            font.pixelSize: 11
                            font.bold: Buoys.observedLevel !== "normal"
                        }
                        OfflineBar {
                            objectName: "offlineBar"
                            Layout.fillWidth: true
                            message: Buoys.offline
                        }
                    }
                    BarButton {
                        objectName: "refreshButton"
                        Accessible.name: "Refresh"
                        contentItem: Label {
                            text: "\u21BB"
                            font.pixelSize: 22
                            color: Theme.accentColor
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: Buoys.refreshButton()
                    }
                }
            }

            // ---- the buoy pages
            PageRow {
                objectName: "buoyPanel"
                Layout.fillWidth: true
                Layout.fillHeight: page.wide
                Layout.preferredHeight: !Buoys.swipeVisible ? 0
                                        : page.wide ? -1
                                        : Math.min(App.device.tablet ? 520 : 330, Math.max(120, (column.height - titleView.height) * 0.6))
                visible: Buoys.swipeVisible
                opacity: Buoys.contentAlpha
                container: Buoys.pages as PageContainer
                pageSource: Qt.resolvedUrl("BuoyStationPageView.qml")
                MouseArea {
                    anchors.fill: parent
                    z: -1
                    acceptedButtons: Qt.AllButtons
                }
            }
            Item {
                // Keeps the title at the top of the side pane while the pages load.
                Layout.fillHeight: page.wide && !Buoys.swipeVisible
            }
        }
    }
}
