import QtQuick 2.12

// The scroll bar of the panel's lists: shown while the content is taller
// than the view; the handle follows the content and moves it when dragged,
// a click in the groove jumps there. The participant list's is 4 px wide
// with a 2 px margin; the chat's is 6 px wide with groove and handle inset
// by 1 px and a handle at least 30 px long.
Item {
    id: bar
    property Flickable flickable
    property int margin: 2
    property int inset: 0
    property int minimumHandle: 20
    width: 4
    anchors.right: parent.right
    anchors.rightMargin: margin
    anchors.top: parent.top
    anchors.bottom: parent.bottom
    visible: flickable && flickable.contentHeight > flickable.height

    readonly property real scrollRange: flickable ? Math.max(0, flickable.contentHeight - flickable.height) : 0
    readonly property real travel: height - track.height

    Rectangle {
        id: groove
        objectName: "scrollGroove"
        anchors.fill: parent
        anchors.margins: bar.inset
        color: Qt.rgba(179 / 255, 170 / 255, 196 / 255, 0.2)
        MouseArea {
            anchors.fill: parent
            onClicked: flickable.contentY = mouse.y / groove.height * bar.scrollRange
        }
    }
    // The handle's place along the bar; the visible handle lies inset in it.
    Item {
        id: track
        width: parent.width
        height: flickable ? Math.max(bar.minimumHandle, flickable.visibleArea.heightRatio * bar.height) : bar.minimumHandle
        y: dragArea.drag.active || !flickable || bar.scrollRange === 0
           ? y : flickable.contentY / bar.scrollRange * bar.travel
        Rectangle {
            objectName: "scrollHandle"
            anchors.fill: parent
            anchors.margins: bar.inset
            color: "#b3aac4"
        }
        MouseArea {
            id: dragArea
            anchors.fill: parent
            drag.target: track
            drag.axis: Drag.YAxis
            drag.minimumY: 0
            drag.maximumY: bar.travel
            onPositionChanged: if (drag.active && bar.travel > 0)
                flickable.contentY = track.y * bar.scrollRange / bar.travel
        }
    }
}
