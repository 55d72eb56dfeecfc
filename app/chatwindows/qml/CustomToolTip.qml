import QtQuick 2.12

// A row button's tool tip: fades in when shown, fades out and destroys
// itself when hidden.
Rectangle {
    id: tip
    property string text
    property bool endOfRow: false
    property int fadeInDelay: 100
    property int fadeOutDelay: 100
    width: 90
    height: 15
    color: "#ee4b82"
    opacity: 0

    Image {
        width: parent.width
        height: 19
        source: tip.endOfRow ? "qrc:/Images/images/bg_tool_tip2.png" : "qrc:/Images/images/bg_tool_tip.png"
    }
    Text {
        anchors.centerIn: parent
        text: tip.text
        color: "white"
        font.family: "Arial"
        font.bold: true
        font.pixelSize: 8
    }
    states: [
        State { name: "SHOW"; PropertyChanges { target: tip; opacity: 1 } },
        State { name: "HIDE"; PropertyChanges { target: tip; opacity: 0 } }
    ]
    transitions: [
        Transition { to: "SHOW"; NumberAnimation { property: "opacity"; duration: tip.fadeInDelay } },
        Transition { from: "SHOW"; to: "HIDE"; NumberAnimation { property: "opacity"; duration: tip.fadeOutDelay } }
    ]
    onStateChanged: if (state === "HIDE") tip.destroy(fadeOutDelay)

    function show() { state = "SHOW" }
    function hide() { state = "HIDE" }
}
