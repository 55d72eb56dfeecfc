import QtQuick 2.12

// The chat half of the panel: the messages of the conversation shown, as
// the panel files them into chatMessageModel (sender, time, text).
Rectangle {
    id: root
    width: 250
    height: 200
    color: "#251F4A"

    ListView {
        id: messages
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        spacing: 6
        model: chatMessageModel
        boundsBehavior: Flickable.StopAtBounds
        onCountChanged: positionViewAtEnd()
        delegate: Column {
            width: messages.width
            Row {
                spacing: 6
                Text {
                    text: senderParticipantName
                    color: "#3DB8DA"
                    font.family: "Arial"
                    font.pixelSize: 11
                    textFormat: Text.PlainText
                }
                Text {
                    text: displayTimeString
                    color: "#B3AAC4"
                    font.family: "Arial"
                    font.pixelSize: 10
                    textFormat: Text.PlainText
                }
            }
            Text {
                width: parent.width
                text: messageText
                color: "white"
                wrapMode: Text.Wrap
                font.family: "Arial"
                font.pixelSize: 12
                textFormat: Text.StyledText
                onLinkActivated: Qt.openUrlExternally(link)
            }
        }
    }
}
