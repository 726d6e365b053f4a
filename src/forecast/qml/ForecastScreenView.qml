pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The forecast screen: the map, the point's title block, and the row of
// station pages below. It only shows what the screen's view model says.
Page {
    id: page
    objectName: "forecastView"

    Component.onCompleted: Forecast.attach()
    StackView.onActivated: Forecast.viewDidAppear()

    header: PageHeader {
        showsAlerts: true
        title: Forecast.screenTitle
        leftText: Forecast.leftButtonTitle
        leftName: "zoneButton"
        leftEnabled: Forecast.leftButtonEnabled
        onLeftClicked: Forecast.zoneAction()
        BarButton {
            objectName: "infoButton"
            Accessible.name: "About the point forecast"
            onClicked: Forecast.showForecastInfo()
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                Rectangle {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    radius: 10
                    color: "transparent"
                    border.color: Theme.barTintColor
                    border.width: 1.5
                    Label {
                        anchors.centerIn: parent
                        text: "i"
                        color: Theme.barTintColor
                        font.bold: true
                        font.pixelSize: 13
                    }
                }
            }
        }
        BarButton {
            objectName: "settingsButton"
            text: "\u2699"
            pixelSize: 20
            Accessible.name: "Settings"
            onClicked: Forecast.showSettingsScreen()
        }
        BarButton {
            objectName: "locateButton"
            text: "\u25CE"
            pixelSize: 20
            Accessible.name: "Show my position"
            onClicked: Forecast.locateUser()
        }
    }

    // From 700 points wide the map stands beside a side pane with the
    // title and the pages; below that (and while nothing is shown) the
    // pages sit under the map as on a phone.
    readonly property bool wide: width >= 700 && (Forecast.titleBlockVisible || Forecast.panelVisible)

    GridLayout {
        id: column
        anchors.fill: parent
        columns: page.wide ? 2 : 1
        rowSpacing: 0
        columnSpacing: 0

        // ---- the map and what floats over it
        Item {
            objectName: "mapArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            MapItem {
                id: map
                objectName: "forecastMap"
                anchors.fill: parent
                model: Forecast.mapModel
                pinViews: Forecast.pinViews
                tileLayer: MapLayers.tiles
                graticule: Forecast.graticule
                onTapped: (x, y) => Forecast.tap(x, y)
                // From the keyboard: arrows pan, + and - zoom, Enter asks
                // for the forecast at the centre.
                activeFocusOnTab: true
                Accessible.role: Accessible.Graphic
                Accessible.name: "Forecast map"
                Accessible.description: "Tap a point in the water for its marine forecast. " + lastTapText
                Keys.onLeftPressed: panBy(-width / 4, 0)
                Keys.onRightPressed: panBy(width / 4, 0)
                Keys.onUpPressed: panBy(0, -height / 4)
                Keys.onDownPressed: panBy(0, height / 4)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) zoomBy(2, width / 2, height / 2)
                    else if (event.key === Qt.Key_Minus) zoomBy(0.5, width / 2, height / 2)
                    else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) Forecast.tap(width / 2, height / 2)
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

            // The line between the map and the side pane.
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                visible: page.wide
                color: Theme.separatorColor
            }

            // Where the last tap was, as a mariner writes a position.
            Rectangle {
                objectName: "tapPosition"
                x: 6
                y: 42
                visible: map.lastTapText.length > 0
                width: tapText.implicitWidth + 12
                height: tapText.implicitHeight + 6
                radius: 4
                color: Theme.mapLabelColor
                Label {
                    id: tapText
                    anchors.centerIn: parent
                    text: map.lastTapText
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: Theme.textColor
                }
            }

            Button {
                id: offshoreButton
                objectName: "offshoreButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                visible: Forecast.offshoreButtonVisible
                text: "Offshore Forecasts"
                font.pixelSize: 13
                onClicked: Forecast.openOffshore()
                contentItem: Label {
                    text: offshoreButton.text
                    font: offshoreButton.font
                    color: Theme.barTintColor
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 3
                    color: Theme.barColor
                    border.color: Theme.barButtonBorderColor
                    border.width: 1
                }
            }

            // What the colours of the map mean.
            Rectangle {
                objectName: "legendView"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 8
                // On a short map the legend would cover the scale and the pins.
                visible: Forecast.legendVisible && parent.height >= 200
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
                        // At night the tide station's pin is a ring, as the map draws it.
                        model: [{ "swatch": Theme.forecastAreaColor, "round": false, "text": "Point forecast areas" },
                                { "swatch": Theme.pinYellowColor, "round": true, "text": "Forecast point" },
                                { "swatch": Theme.pinRedColor, "round": true, "text": "Tide station",
                                  "ring": Theme.night }]
                        Row {
                            required property var modelData
                            spacing: 5
                            Rectangle {
                                width: 10
                                height: 10
                                radius: parent.modelData.round ? 5 : 1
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

            // A short word on the map: a tap on land, the position being found.
            // Taps go through it to the map.
            Rectangle {
                objectName: "mapNoticeView"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                // Below the scale bar and the offshore button.
                anchors.topMargin: 60
                visible: Forecast.mapNotice !== ""
                width: Math.min(parent.width - 32, mapNotice.implicitWidth + 28)
                height: mapNotice.implicitHeight + 18
                radius: 8
                color: Theme.mapPanelColor
                border.color: Theme.accentColor
                border.width: 1
                Label {
                    id: mapNotice
                    objectName: "mapNoticeLabel"
                    anchors.centerIn: parent
                    width: parent.width - 28
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: Forecast.mapNotice
                    textFormat: Text.PlainText
                    font.bold: true
                    color: Theme.textColor
                }
            }

            // The prompt to tap the map, when nothing is shown.
            Rectangle {
                objectName: "tapAnyView"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                visible: Forecast.tapPromptVisible
                width: Math.min(parent.width - 32, tapAny.implicitWidth + 28)
                height: tapAny.implicitHeight + 18
                radius: 8
                color: Theme.mapPanelColor
                border.color: Theme.accentColor
                border.width: 1
                Label {
                    id: tapAny
                    objectName: "tapAnyLabel"
                    anchors.centerIn: parent
                    width: parent.width - 28
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Tap a point in the water for its marine forecast"
                    textFormat: Text.PlainText
                    font.bold: true
                    color: Theme.textColor
                }
                MouseArea { anchors.fill: parent }
            }

            // The loading box.
            Rectangle {
                objectName: "loadingView"
                anchors.centerIn: parent
                visible: Forecast.loadingVisible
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
                        running: Forecast.spinning
                        width: 40
                        height: 40
                    }
                    Label {
                        objectName: "loadingLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Forecast.loadingText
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
                id: titleBlock
                objectName: "titleBlock"
                Layout.fillWidth: true
                Layout.preferredHeight: titleColumn.implicitHeight + 14
                visible: Forecast.titleBlockVisible
                color: Theme.background
                // The block takes its own taps: none reaches the map.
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
                        objectName: "collapseButton"
                        text: "\u25BE"
                        pixelSize: 18
                        Accessible.name: "Hide the forecast"
                        Accessible.description: Forecast.title
                        contentItem: Label {
                            text: "\u25BE"
                            font.pixelSize: 18
                            color: Theme.accentColor
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: Forecast.hideForecastAction()
                    }
                    ColumnLayout {
                        id: titleColumn
                        Layout.fillWidth: true
                        spacing: 1
                        Label {
                            objectName: "pointTitle"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: 16
                            text: Forecast.title
                            color: Forecast.titleColor === "purple" ? Theme.markedTitleColor : Theme.titleTextColor
                        }
                        Label {
                            objectName: "pointUpdated"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                            text: Forecast.updated
                            color: Theme.secondaryTextColor
                            font.pixelSize: 12
                        }
                        Label {
                            objectName: "ageLabel"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            horizontalAlignment: Text.AlignHCenter
                            textFormat: Text.PlainText
                            text: Forecast.age
                            color: Theme.secondaryTextColor
                            font.pixelSize: 11
                        }
                        Label {
                            objectName: "nextTideLabel"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: Forecast.nextTide
                            color: Theme.textColor
                            font.pixelSize: 12
                            font.bold: true
                        }
                        OfflineBar {
                            objectName: "offlineBar"
                            Layout.fillWidth: true
                            message: Forecast.offline
                        }
                        Label {
                            objectName: "introLabel"
                            Layout.fillWidth: true
                            visible: Forecast.introVisible
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                            text: "Swipe the panel for tides; tap the map for another point."
                            color: Theme.secondaryTextColor
                            font.pixelSize: 11
                        }
                    }
                    BarButton {
                        objectName: "refreshButton"
                        enabled: Forecast.refreshEnabled
                        Accessible.name: "Refresh"
                        contentItem: Label {
                            text: "\u21BB"
                            font.pixelSize: 22
                            color: parent.enabled ? Theme.accentColor : Theme.disabledTintColor
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: Forecast.refreshButton()
                    }
                }
            }

            // ---- the station pages
            PageRow {
                objectName: "forecastPanel"
                Layout.fillWidth: true
                // The panel never takes more than 60% of the space below the bar:
                // on a short phone the map keeps room to be tapped.
                Layout.fillHeight: page.wide
                Layout.preferredHeight: !Forecast.panelVisible ? 0
                                        : page.wide ? -1
                                        : Math.min(Forecast.panelHeight, Math.max(120, (column.height - titleBlock.height) * 0.6))
                visible: Forecast.panelVisible && Forecast.panelHeight > 0
                container: Forecast.pages as PageContainer
                pageSource: Qt.resolvedUrl("ForecastPageView.qml")
                // The panel takes its own swipes and taps.
                MouseArea {
                    anchors.fill: parent
                    z: -1
                    acceptedButtons: Qt.AllButtons
                }
            }
            Item {
                // Keeps the title at the top of the side pane while the pages load.
                Layout.fillHeight: page.wide && !Forecast.panelVisible
            }
        }
    }
}
