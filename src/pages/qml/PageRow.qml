import QtQuick
import QtQuick.Controls
import Tidewren

// A row of pages the user swipes sideways, with a page indicator. The
// container gives the page count and a fresh page object per index; every
// reset (its generation) rebuilds the pages from page 0.
Item {
    id: row
    objectName: "pageRow"
    property var container: null
    // Shows one page: gets `page`, the page object of its index.
    property Component pageDelegate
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
        onCurrentIndexChanged: if (row.container) row.container.currentIndex = currentIndex

        Repeater {
            id: pages
            model: row.container ? row.container.numberOfPages : 0
            Loader {
                id: pageLoader
                required property int index
                property QtObject page: null
                active: page !== null
                // Only the page in front and its neighbours are drawn: a page
                // the view has not placed yet must not show over them.
                visible: Math.abs(index - view.currentIndex) <= 1
                sourceComponent: row.pageDelegate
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

    PageIndicator {
        id: indicator
        objectName: "pageIndicator"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        count: view.count
        currentIndex: view.currentIndex
        interactive: true
        onCurrentIndexChanged: view.setCurrentIndex(currentIndex)
        delegate: Rectangle {
            required property int index
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: index === indicator.currentIndex ? Theme.currentPageIndicatorColor : Theme.pageIndicatorColor
        }
        background: Rectangle { color: Theme.pageIndicatorBackground }
    }
}
