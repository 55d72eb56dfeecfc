import QtQuick 2.12

// One button of a participant row's menu: its icon, and its tool tip while
// hovered.
Rectangle {
    id: button
    property string icon
    property string tipText
    property int tipDx: 0
    property int tipWidth: 90
    property bool tipEndOfRow: false
    property Item tipHost  // the list document, which shows the tool tips
    signal activated()
    height: 20
    color: "#8475a1"
    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: "#b3aac4" }
    Image { anchors.centerIn: parent; source: "qrc:/Images/images/" + button.icon }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: tipHost.showTip(button, button.tipText, button.tipDx, -19, button.tipWidth, button.tipEndOfRow)
        onExited: tipHost.hideTips()
        onClicked: { tipHost.hideTips(); button.activated() }
    }
}
