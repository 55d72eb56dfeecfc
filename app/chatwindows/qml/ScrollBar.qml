import QtQuick 2.12

// The participant list's scroll bar: shown while the content is taller than
// the view; the handle follows the content and moves it when dragged.
Item {
    id: bar
    property Flickable flickable
    width: 4
    anchors.right: parent.right
    anchors.rightMargin: 2
    anchors.top: parent.top
    anchors.bottom: parent.bottom
    visible: flickable && flickable.contentHeight > flickable.height

    readonly property real scrollRange: flickable ? Math.max(0, flickable.contentHeight - flickable.height) : 0

    Rectangle {
        id: groove
        anchors.fill: parent
        color: Qt.rgba(179 / 255, 170 / 255, 196 / 255, 0.2)
        MouseArea {
            anchors.fill: parent
            onClicked: flickable.contentY = mouse.y / groove.height * bar.scrollRange
        }
    }
    Rectangle {
        id: handle
        width: parent.width
        color: "#b3aac4"
        height: flickable ? Math.max(20, flickable.visibleArea.heightRatio * groove.height) : 20
        y: dragArea.drag.active || !flickable || bar.scrollRange === 0
           ? y : flickable.contentY / bar.scrollRange * (groove.height - height)
        MouseArea {
            id: dragArea
            anchors.fill: parent
            drag.target: handle
            drag.axis: Drag.YAxis
            drag.minimumY: 0
            drag.maximumY: groove.height - handle.height
            onPositionChanged: if (drag.active && groove.height > handle.height)
                flickable.contentY = handle.y * bar.scrollRange / (groove.height - handle.height)
        }
    }
}
