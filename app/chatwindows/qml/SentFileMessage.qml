import QtQuick 2.12

// A file the user shares: its upload progress, then its size; "X" stops
// the upload, or withdraws the file once it is shared.
Rectangle {
    id: frame
    color: "#251F4A"
    width: 235
    height: 74
    property int progress: model.fileProgress
    property bool barShown: progress < 100 && !stopped
    property bool stopped: false
    SenderLine {
        sent: true
        online: model.isOnline
        line: root.senderLine(model.senderParticipantName, model.displayTimeString)
    }
    Rectangle {
        x: 3; y: 20; width: 230; height: 44
        color: "#80729b"
        Image { x: 8; y: 14; width: 16; height: 16; source: model.iconFilePath }
        Text {
            objectName: "fileName"
            x: 25; y: 6; width: 160; height: 22
            font.pixelSize: 12
            color: "white"
            textFormat: Text.PlainText
            text: root.shortFileName(model.sharedFileName)
        }
        Text {
            objectName: "sizeText"
            x: 28; y: 25; width: 100; height: 15
            visible: frame.progress >= 100
            font.family: "arial"; font.pixelSize: 10
            color: "white"
            text: root.sizeText(model.sharedFileSize)
        }
        Rectangle {
            objectName: "progressBar"
            x: 26; y: 28; width: 160; height: 3
            color: "#F3F3F3"
            visible: frame.barShown
            Rectangle { height: 3; color: "#261F4B"; width: Math.floor(160 * Math.max(frame.progress, 0) / 100) }
        }
        Text {
            objectName: "removeFile"
            x: 210; y: 13; width: 17; height: 14
            font.pixelSize: 11
            color: "#e70f0f"
            text: "X"
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (frame.barShown) {
                        chatDialog.cancelFileShared(model.sharedFileID)
                        frame.stopped = true
                    } else {
                        chatDialog.removeSharedFile(model.sharedFileID)
                    }
                }
            }
        }
    }
}
