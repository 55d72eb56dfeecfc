import QtQuick 2.12

// A text message row: the sender line and the message as rich text whose
// links open through the panel.
Rectangle {
    id: frame
    color: "#251F4A"
    width: 235
    height: body.contentHeight + 29
    // Replies open from rows built while the public conversation is shown.
    property bool fromPublic: false
    Component.onCompleted: fromPublic = chatDialog.getSelectedParticipantID() === 0
    SenderLine {
        sent: false
        online: model.isOnline
        line: root.senderLine(model.senderParticipantName, model.displayTimeString)
    }
    Rectangle {
        x: 2; y: 20; width: 230
        height: body.contentHeight + 2
        color: "white"
        TextEdit {
            id: body
            objectName: "messageText"
            x: 4; y: 1; width: 225
            readOnly: true
            activeFocusOnPress: false
            selectByKeyboard: true
            selectByMouse: false
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            font.pixelSize: 12
            color: "#251f4a"
            selectionColor: "steelblue"
            selectedTextColor: "#eee"
            text: model.messageText
            onLinkActivated: chatDialog.openMessageLink(link, false)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
        }
    }
    Image {
        objectName: "privateChatButton"
        x: 215; y: 1; width: 19; height: 15
        visible: model.isOnline
        source: "qrc:/Images/images/ic_chat_replay.png"
        // Whether the sender is still there is asked again on every click:
        // the row may have been built before the sender's row arrived.
        MouseArea {
            anchors.fill: parent
            enabled: frame.fromPublic
            hoverEnabled: true
            cursorShape: enabled && containsMouse && chatDialog.isParticipantOnline(Number(model.senderParticipantID))
                         ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: {
                if (chatDialog.isParticipantOnline(Number(model.senderParticipantID)))
                    chatDialog.initiatePrivateChat(Number(model.senderParticipantID), String(model.messageTimeStamp))
            }
        }
    }
}
