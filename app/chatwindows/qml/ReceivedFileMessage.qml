import QtQuick 2.12

// A file offered by another participant: accept, cancel while it arrives,
// then its size and the folder it was saved in.
Rectangle {
    id: frame
    color: "#251F4A"
    width: 235
    height: 74
    property int progress: model.fileProgress
    property bool complete: progress >= 100
    // "Accept" shows until the transfer starts, and again at once when the
    // user cancels it (the panel's own answer follows later).
    property bool offered: progress < 0
    onProgressChanged: {
        if (progress < 0) offered = true
        else if (progress === 0 || complete) offered = false
    }
    SenderLine {
        sent: false
        textX: 28
        online: model.isOnline
        line: root.senderLine(model.senderParticipantName, model.displayTimeString)
    }
    Image {
        objectName: "folderIcon"
        x: 218; y: 2; width: 16; height: 16
        visible: frame.complete
        source: "qrc:/Images/images/ic_chat_file_directory.png"
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor
                    onClicked: chatDialog.openDownloadedFileLocation(model.sharedFileID) }
    }
    Rectangle {
        x: 2; y: 20; width: 230; height: 44
        color: "white"
        Image { x: 8; y: 14; width: 16; height: 16; source: model.iconFilePath }
        Text {
            objectName: "fileName"
            x: 25; y: 6; width: 160; height: 22
            font.pixelSize: 12
            color: "#564f82"
            textFormat: Text.PlainText
            text: root.shortFileName(model.sharedFileName)
        }
        MouseArea {
            x: 8; y: 6; width: 177; height: 24
            enabled: frame.complete
            cursorShape: frame.complete ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: chatDialog.openDownloadedFileLocation(model.sharedFileID)
        }
        Text {
            objectName: "sizeText"
            x: 28; y: 25; width: 100; height: 15
            visible: frame.complete
            font.family: "arial"; font.pixelSize: 10
            color: "#8745A1"
            text: root.sizeText(model.sharedFileSize)
        }
        Rectangle {
            objectName: "progressBar"
            x: 26; y: 28; width: 160; height: 3
            color: "#F3F3F3"
            visible: !frame.offered && !frame.complete
            Rectangle { height: 3; color: "#261F4B"; width: Math.floor(160 * Math.max(frame.progress, 0) / 100) }
        }
        Text {
            objectName: "fileAction"
            x: 190; y: 15; width: 40; height: 14
            visible: !frame.complete
            font.pixelSize: 11
            font.underline: true
            color: frame.offered ? "#b1d37f" : "red"
            text: frame.offered ? "Accept" : "Cancel"
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (frame.offered) {
                        chatDialog.acceptFileShared(model.sharedFileID)
                    } else {
                        chatDialog.cancelFileShared(model.sharedFileID)
                        frame.offered = true
                    }
                }
            }
        }
    }
}
