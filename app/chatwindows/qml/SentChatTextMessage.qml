import QtQuick 2.12

// A text message row of the user's own: the sender line and the message as
// rich text whose links open through the panel; a press gives the text the
// keyboard focus, so that it can be selected and copied from the keyboard.
Rectangle {
    id: frame
    color: "#251F4A"
    width: 235
    height: body.contentHeight + 29
    SenderLine {
        sent: true
        online: model.isOnline
        line: root.senderLine(model.senderParticipantName, model.displayTimeString)
    }
    Rectangle {
        x: 3; y: 20; width: 230
        height: body.contentHeight + 2
        color: "#80729b"
        TextEdit {
            id: body
            objectName: "messageText"
            x: 4; y: 1; width: 225
            readOnly: true
            activeFocusOnPress: true
            selectByKeyboard: true
            selectByMouse: false
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            font.pixelSize: 12
            color: "#ffffff"
            selectionColor: "steelblue"
            selectedTextColor: "#eee"
            text: model.messageText
            onLinkActivated: chatDialog.openMessageLink(link, true)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
        }
    }
}
