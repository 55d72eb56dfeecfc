import QtQuick 2.12

// The chat half of the panel: the messages of the conversation shown, one
// row document per message, keeping the reading position while messages
// arrive and history is put on top.
Rectangle {
    id: root
    width: 260
    height: 221
    color: "#251F4A"

    property int currentParticipantId: chatDialog.currentParticipantId
    property int senderParticipantId: -1
    property int selectedParticipantID: 0
    property bool isPhoneParticipant: false
    property bool isWebcastParticipant: false

    function sizeText(size) {
        var kb = size / 1024
        return kb >= 1024 ? (size / (1024 * 1024)).toFixed(2) + " MB" : kb.toFixed(2) + " KB"
    }
    function shortFileName(name) { return name.length > 25 ? name.substring(0, 20) + "..." : name }
    function senderLine(name, time) {
        return name.length > 20 ? name.substring(0, 15) + "... ," + time : name + ", " + time
    }

    ListView {
            id: chatList
            anchors.fill: parent
            objectName: "chatList"
            property int setIndexTo: -1
            property bool lastAtYEnd: true
            property bool isChatListUpdated: false
            property bool isHistoryRequested: false
            property bool setScroll: false
            clip: true
            cacheBuffer: 500
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            model: chatMessageModel

            function updateScrollbarPosition() {
                if (setIndexTo !== -1) {
                    positionViewAtIndex(setIndexTo, ListView.Center)
                    currentIndex = setIndexTo
                } else {
                    positionViewAtEnd()
                }
            }
            function lastIsOwn() { return root.senderParticipantId === root.currentParticipantId }

            onAtYEndChanged: lastAtYEnd = atYEnd
            // A view that showed the newest message keeps showing it when its
            // height changes: the history may come while the panel is hidden,
            // and the panel's layout sizes the view only once it shows.
            property real heightBefore: -1
            Component.onCompleted: heightBefore = height
            onHeightChanged: {
                if (heightBefore >= 0 && setIndexTo === -1 && count > 0
                        && contentY - originY + heightBefore >= contentHeight - 1)
                    positionViewAtEnd()
                heightBefore = height
            }
            onContentHeightChanged: {
                if (isChatListUpdated) {
                    isChatListUpdated = false
                    updateScrollbarPosition()
                    if (lastIsOwn() || currentIndex === count - 1 || lastAtYEnd) updateScrollbarPosition()
                }
                if (count > 0 && placeholder.state === "SHOW") {
                    placeholder.state = "HIDE"
                    updateScrollbarPosition()
                } else if (count === 0 && placeholder.state !== "SHOW") {
                    placeholder.state = "SHOW"
                }
            }
            onContentYChanged: {
                if (root.selectedParticipantID !== 0 || contentHeight <= height) return
                if (atYBeginning) {
                    if (chatDialog.isChatHistoryAvailable && !setScroll) {
                        setScroll = true
                        isHistoryRequested = true
                        chatDialog.getHistoryMessages()
                    }
                } else {
                    setScroll = false
                }
            }
            onCountChanged: if (count === 0) placeholder.state = "SHOW"

            delegate: Loader {
                property bool sent: senderParticipantID == root.currentParticipantId
                property bool isFile: chatMessageType === "File"
                x: sent ? 10 : 15
                width: 235
                source: isFile ? (sent ? "SentFileMessage.qml" : "ReceivedFileMessage.qml")
                               : (sent ? "SentChatTextMessage.qml" : "ReceivedChatTextMessage.qml")
            }
        }

    ScrollBar { flickable: chatList; width: 6; margin: 0; inset: 1; minimumHandle: 30 }

    Connections {
        target: chatDialog
        function onSig_chatListIsUpdated(isHistoryMessage) {
            if (chatList.count > 0)
                root.senderParticipantId = chatDialog.getSenderParticipantID(chatList.count - 1)
            var lastRow = chatList.currentIndex === chatList.count - 1
            if (isHistoryMessage) {
                if (chatList.isHistoryRequested) {
                    chatList.setIndexTo = chatList.currentIndex
                } else {
                    chatList.setIndexTo = -1
                    chatList.updateScrollbarPosition()
                }
                chatList.isChatListUpdated = true
            } else if (chatList.lastAtYEnd || chatList.lastIsOwn() || lastRow) {
                chatList.setIndexTo = -1
                if (lastRow && chatList.lastAtYEnd) chatList.isChatListUpdated = true
                else chatList.updateScrollbarPosition()
            } else {
                chatList.setIndexTo = chatList.currentIndex
            }
            chatList.isHistoryRequested = false
        }
        function onSig_participantSelectionChange(participantIndex, participantId) {
            root.isPhoneParticipant = participantIndex === -1
            root.isWebcastParticipant = participantIndex === -2
            if (participantIndex >= 0) {
                chatList.positionViewAtEnd()
                root.selectedParticipantID = participantId
            }
        }
    }

    Item {
        id: placeholder
        objectName: "placeholder"
        property bool special: root.isPhoneParticipant || root.isWebcastParticipant
        anchors.centerIn: parent
        width: special ? 122 : 84
        height: special ? 108 : 102
        state: "HIDE"
        states: [
            State { name: "SHOW"; PropertyChanges { target: placeholder; opacity: 1 } },
            State { name: "HIDE"; PropertyChanges { target: placeholder; opacity: 0 } }
        ]
        Image {
            x: placeholder.special ? 18 : 0
            width: 84
            height: 78
            source: placeholder.special ? "qrc:/Images/images/ic_chat_phone_participant.png"
                                        : "qrc:/Images/images/ic_chat_no_messages.png"
        }
        Text {
            y: 87
            width: placeholder.special ? 122 : 93
            height: placeholder.special ? 29 : 15
            font.family: "ArialMT"
            font.pixelSize: 12
            color: "#8475a1"
            textFormat: Text.PlainText
            text: root.isPhoneParticipant ? "Phone participant only.\n       Chat disabled"
                : root.isWebcastParticipant ? "Webcast participant only.\n       Chat disabled"
                : "No messages yet"
        }
    }
}
