import QtQuick
import QtQuick.Controls
import Tidewren

// The bell on both screens' bars: opens the alerts, with the count of those
// in force for the watched waters.
BarButton {
    id: bell
    objectName: "bellButton"
    property int count: Alerts.count
    readonly property string countText: count > 99 ? "99+" : String(count)
    Accessible.name: count === 0 ? "Alerts, none in force"
                                 : count === 1 ? "Alerts, 1 in force" : "Alerts, " + count + " in force"
    onClicked: Alerts.open()
    contentItem: Item {
        implicitWidth: 30
        implicitHeight: 28
        Canvas {
            width: 20
            height: 20
            anchors.centerIn: parent
            property color ink: Theme.barTintColor
            onInkChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = ink
                ctx.lineWidth = 1.6
                ctx.lineJoin = "round"
                ctx.lineCap = "round"
                ctx.beginPath()
                ctx.moveTo(10, 2)
                ctx.bezierCurveTo(6.5, 2, 5, 4.8, 5, 8)
                ctx.lineTo(5, 12)
                ctx.lineTo(3, 15)
                ctx.lineTo(17, 15)
                ctx.lineTo(15, 12)
                ctx.lineTo(15, 8)
                ctx.bezierCurveTo(15, 4.8, 13.5, 2, 10, 2)
                ctx.closePath()
                ctx.stroke()
                ctx.beginPath()
                ctx.moveTo(8, 17.5)
                ctx.bezierCurveTo(8.4, 18.8, 11.6, 18.8, 12, 17.5)
                ctx.stroke()
            }
        }
        Rectangle {
            objectName: "bellCount"
            visible: bell.count > 0
            anchors.right: parent.right
            anchors.top: parent.top
            height: 15
            width: Math.max(15, 7 * bell.countText.length + 4)
            radius: 7.5
            color: Theme.bellBadgeColor
            Label {
                anchors.centerIn: parent
                text: bell.countText
                textFormat: Text.PlainText
                color: Theme.bellBadgeTextColor
                font.pixelSize: 10
                font.bold: true
            }
        }
    }
}
