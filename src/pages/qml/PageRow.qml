pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tidewren

// A row of pages the user swipes sideways, with a page indicator. The
// container gives the page count and a fresh page object per index; every
// reset (its generation) rebuilds the pages from page 0.
Item {
    id: row
    objectName: "pageRow"
    property PageContainer container: null
    // The view of one page, by file: it gets `page`, the page object of its
    // index. A file and not a Component: a screen's bound components can
    // only be made in that screen's own context.
    property url pageSource
    readonly property int count: view.count
    readonly property int currentIndex: view.currentIndex

    SwipeView {
        id: view
        objectName: "pageView"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: indicator.top
        clip: true
        // The keyboard changes pages on the dots below.
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.PageTabList
        Accessible.name: "Pages"
        onCurrentIndexChanged: if (row.container) row.container.currentIndex = currentIndex

        Repeater {
            id: pages
            model: row.container ? row.container.numberOfPages : 0
            Loader {
                id: pageLoader
                required property int index
                property QtObject page: null
                // Only the page in front and its neighbours are made and
                // drawn: a page the view has not placed yet must not show
                // over them, and a long row (a lightstation report a page)
                // holds three pages' views, not all of them.
                readonly property bool near: Math.abs(index - view.currentIndex) <= 1
                active: page !== null && near
                visible: near
                source: row.pageSource
                Component.onCompleted: page = row.container.pageAt(index)
                onLoaded: item.page = Qt.binding(() => pageLoader.page)
            }
        }
    }
    Connections {
        target: row.container
        // Every reset makes the pages again, from the records as they are now.
        function onReset() {
            pages.model = 0
            pages.model = Qt.binding(() => row.container ? row.container.numberOfPages : 0)
        }
        function onCurrentIndexChanged() {
            if (view.currentIndex !== row.container.currentIndex) view.setCurrentIndex(row.container.currentIndex)
        }
    }

    // The page dots. Drawn here and not by PageIndicator: that one sets
    // properties on its dots' context, which a bound view does not allow.
    // A tap on the bar picks the nearest dot's page.
    Rectangle {
        id: indicator
        objectName: "pageIndicator"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 20
        color: Theme.pageIndicatorBackground
        activeFocusOnTab: true
        border.width: activeFocus ? 1 : 0
        border.color: Theme.currentPageIndicatorColor
        Accessible.role: Accessible.PageTabList
        Accessible.name: "Page " + (view.currentIndex + 1) + " of " + view.count
        Accessible.description: "Left and Right arrows change the page"
        Keys.onLeftPressed: if (row.container) row.container.currentIndex = Math.max(0, view.currentIndex - 1)
        Keys.onRightPressed: if (row.container) row.container.currentIndex = Math.min(view.count - 1, view.currentIndex + 1)
        Row {
            id: dots
            anchors.centerIn: parent
            spacing: 6
            Repeater {
                model: view.count
                Rectangle {
                    required property int index
                    width: 8
                    height: 8
                    radius: 4
                    color: index === view.currentIndex ? Theme.currentPageIndicatorColor : Theme.pageIndicatorColor
                }
            }
        }
        TapHandler {
            onTapped: (point) => {
                if (view.count === 0) return
                const nearest = Math.round((point.position.x - dots.x - 4) / 14)
                view.setCurrentIndex(Math.max(0, Math.min(view.count - 1, nearest)))
            }
        }
    }
}
