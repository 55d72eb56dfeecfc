import QtQuick 2.12

// The sender line of a chat row: status dot, name and time, and the arrow.
Item {
    property bool online: false
    property bool sent: false
    property int textX: 25
    property string line: ""
    width: 235
    height: 20
    Image {
        x: 10; y: 5; width: 6; height: 6
        source: online ? "qrc:/Images/images/ic_status_online.png" : "qrc:/Images/images/ic_chat_dot_offline.png"
    }
    Text {
        objectName: "senderLine"
        x: textX; y: 2; width: 123; height: 14
        color: "white"
        font.family: "Arial"
        font.pixelSize: 10
        textFormat: Text.PlainText
        elide: Text.ElideRight
        text: line
    }
    Image {
        x: 7; y: 12; width: 12; height: 12
        source: sent ? "qrc:/Images/images/uparrow.png" : "qrc:/Images/images/uparrow_white.png"
    }
}
