import QtQuick 2.12

// The participant half of the panel: one row per row of participantModel,
// with the kind icon (animated while speaking), the name, video, mute and
// hand icons, the unread bubble or typing animation, and a menu that slides
// in from the row's right edge with the host's actions. Selection, hover and
// menu marks live here; everything else is the panel's.
Rectangle {
    id: root
    width: 250
    height: 300
    color: "#251F4A"

    property int selectedParticipantId: 0
    property int selectedRemoteParticipantID: -1
    property int hoveredParticipantId: -1
    property int hostParticipantID: chatDialog.currentParticipantId
    property int presenterRoleId: 1000
    property int remoteCtrlRoleId: 1100
    property int phoneParticipantRoleId: 70
    property int mobileParticipantRoleId: 80
    property int webcastParticipantRoleId: 100
    property string tip
    property int fadeInDelay: 100
    property int fadeOutDelay: 100
    property var shownTips: []

    readonly property string images: "qrc:/Images/images/"

    function rowId(type, meetingId, confId) { return type === 1 ? confId : meetingId }
    function hideTips() {
        for (var i = 0; i < shownTips.length; ++i) if (shownTips[i]) shownTips[i].hide()
        shownTips = []
    }
    function showTip(button, text, dx, dy, width, endOfRow) {
        var component = Qt.createComponent("qrc:/QML/CustomToolTip.qml")
        var point = button.mapToItem(root, 0, 0)
        var made = component.createObject(root, { text: text, x: point.x + dx, y: point.y + dy, width: width,
                                                  endOfRow: endOfRow, fadeInDelay: root.fadeInDelay,
                                                  fadeOutDelay: root.fadeOutDelay })
        if (made) { made.show(); shownTips.push(made) }
    }
    // Closes the open menu; the hover mark goes with it when it was on the
    // menu's row.
    function collapse() {
        hideTips()
        if (hoveredParticipantId === selectedRemoteParticipantID) hoveredParticipantId = -1
        selectedRemoteParticipantID = -1
    }

    Timer { id: menuTimer; interval: 3000; onTriggered: root.collapse() }

    Connections {
        target: chatDialog
        function onSig_participantSelectionChange(participantIndex, participantId) {
            root.hideTips()
            if (root.hoveredParticipantId === participantId) root.hoveredParticipantId = -1
            root.selectedParticipantId = participantId
        }
        function onSig_chatViewClosed() { root.selectedParticipantId = -1 }
        function onSig_mousePressed() {
            if (root.selectedRemoteParticipantID !== -1) { menuTimer.stop(); root.collapse() }
        }
    }

    ListView {
        id: list
        objectName: "participantList"
        anchors.fill: parent
        anchors.bottomMargin: 8
        clip: true
        model: participantModel
        boundsBehavior: Flickable.StopAtBounds

        delegate: Item {
            id: row
            objectName: "participantRow"
            width: 252
            height: 28
            clip: true
            readonly property int myId: root.rowId(participantType, meetingParticipantID, confParticipantID)
            readonly property bool isAll: meetingParticipantID === 0
            readonly property bool isOwn: meetingParticipantID === root.hostParticipantID
            readonly property bool selected: myId === root.selectedParticipantId
            readonly property bool hovered: myId === root.hoveredParticipantId
            readonly property bool menuOpen: myId === root.selectedRemoteParticipantID
            readonly property bool conferenceActive: confParticipantID !== 0
            readonly property bool isWebcast: participantRoleId === root.webcastParticipantRoleId
            readonly property bool isPhoneLike: participantRoleId === root.phoneParticipantRoleId
                                                || participantRoleId === root.mobileParticipantRoleId
            readonly property bool showsTyping: isTyping && meetingParticipantID !== root.selectedParticipantId
            readonly property bool showsBubble: showMsgBubble && meetingParticipantID !== root.selectedParticipantId
                                                && !showsTyping
            readonly property string displayName: isOwn ? participantName + " (You)"
                : (isAll && !chatDialog.displayParticipantCount
                   ? participantName + " (" + (list.count - 1) + ")" : participantName)
            // The row's look, the first that applies: its menu open, the own
            // row, not hovered (selected pictures allowed), hovered.
            readonly property string look: menuOpen ? "menu" : isOwn ? "own" : !hovered ? "plain" : "hovered"
            readonly property string suffix: look === "own" ? "" : (look === "menu" || look === "hovered") ? "_hover"
                                             : (selected ? "_active" : "")
            // Selected pictures: on a selected row not hovered; hovered, only
            // a selected phone row with its phone connected.
            readonly property bool selectedPictures: selected && (look === "plain"
                || (look === "hovered" && participantRoleId === root.phoneParticipantRoleId && conferenceActive))

            function kindStill() {
                if (isAll) return (selectedPictures ? "icParticipantsHostActive.png" : "icParticipantsHost.png")
                if (participantRoleId === root.presenterRoleId)
                    return conferenceActive ? "ic_participants_sharing_light_con.png" : "passing-popup-icon.png"
                if (participantRoleId === root.remoteCtrlRoleId)
                    return conferenceActive ? "ic_asystent_light_con.png" : "icAsystentLight.png"
                if (participantRoleId === root.phoneParticipantRoleId)
                    return selectedPictures ? "ic_phone_participant_con_active.png" : "ic_phone_participant_con.png"
                if (isOwn) return conferenceActive ? "ic_chat_current_attendee_con.png" : "icChatCurrentAttendee.png"
                if (selectedPictures) return conferenceActive ? "ic_participants_attendee_active_con.png"
                                                              : "icParticipantsAttendeeActive.png"
                return conferenceActive ? "ic_participants_attendee_con.png" : "icParticipantsAttendee.png"
            }
            function kindSpeaking() {
                if (participantRoleId === root.presenterRoleId) return "ic_participants_sharing_light_speaking" + suffix + ".gif"
                if (participantRoleId === root.remoteCtrlRoleId) return "ic_asystent_light_speaking" + suffix + ".gif"
                if (participantRoleId === root.phoneParticipantRoleId) return "ic_phone_participant_speaking" + suffix + ".gif"
                if (isOwn) return "ic_chat_current_attendee_speaking.gif"
                return "ic_participants_attendee_active_speaking" + suffix + ".gif"
            }
            // Conversation selection and the presenter and remote-control
            // offers are the panel's when it has them.
            function callPanel() {
                if (participantRoleId === root.phoneParticipantRoleId)
                    chatDialog.phoneParticipantDidSelect(myId, participantName)
                else if (participantRoleId === root.webcastParticipantRoleId)
                    chatDialog.webcastParticipantDidSelect(myId, participantName)
                else
                    chatDialog.participantDidSelect(meetingParticipantID, participantName, true)
            }

            Rectangle {
                anchors.fill: parent
                color: row.menuOpen ? "#4a406b"
                     : row.isOwn ? "#261e4a"
                     : (row.selected ? "#8475a1" : (row.hovered ? "#4a406b" : "#261e4a"))
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: row.isOwn ? Qt.ArrowCursor : Qt.PointingHandCursor
                onEntered: {
                    if (row.menuOpen) menuTimer.stop()
                    if (!row.isOwn && !row.selected) root.hoveredParticipantId = row.myId
                }
                onExited: {
                    if (row.menuOpen) menuTimer.start()
                    else if (!row.selected && root.hoveredParticipantId === row.myId) root.hoveredParticipantId = -1
                }
                onClicked: {
                    if (row.isOwn) { if (root.selectedRemoteParticipantID !== -1) root.collapse(); return }
                    if (root.hoveredParticipantId === row.myId) root.hoveredParticipantId = -1
                    if (row.selected) {
                        if (row.menuOpen) { menuTimer.stop(); root.collapse() }
                        return
                    }
                    root.selectedParticipantId = row.myId
                    row.callPanel()
                }
            }
            Item {
                x: 10; width: 20; height: parent.height
                Image {
                    objectName: "kindIcon"
                    anchors.centerIn: parent
                    visible: !isAudioDetected || row.isAll
                    width: row.conferenceActive ? 16 : 13
                    height: row.conferenceActive ? 19 : 17
                    source: root.images + row.kindStill()
                }
                AnimatedImage {
                    objectName: "kindAnimation"
                    anchors.centerIn: parent
                    visible: isAudioDetected && !row.isAll
                    playing: visible
                    width: row.conferenceActive ? 16 : 14
                    height: row.conferenceActive ? 19 : 16
                    source: visible ? root.images + row.kindSpeaking() : ""
                }
            }
            Text {
                id: nameText
                objectName: "participantName"
                x: 36; y: 7
                width: Math.min(implicitWidth, 165 - ((row.showsBubble || row.showsTyping) && !row.selected
                                 ? 12 + (videoCapable ? 24 : 0) + (isHandRaised ? 20 : 0) : 0))
                text: row.displayName
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: row.selected && (row.look === "menu" || row.look === "plain")
                       ? "white" : Qt.rgba(179 / 255, 170 / 255, 196 / 255, 1)
                font.family: "Arial"
                font.pixelSize: 12
            }
            Image {
                objectName: "videoIcon"
                x: 36 + nameText.width + 3; y: 2; width: videoCapable ? 24 : 0; height: 24
                visible: videoCapable
                source: root.images + (row.selected ? "ic_thum_video_hover.png" : "ic_thum_video.png")
            }
            Image {
                id: muteIcon
                objectName: "muteIcon"
                x: 36 + nameText.width + (videoCapable ? 26 : 2); y: 8
                width: isMuted && !row.isWebcast ? 12 : 0; height: 12
                visible: width > 0
                source: root.images + "ic_participant_list_muted.png"
            }
            Image {
                objectName: "handIcon"
                x: muteIcon.x + (row.isWebcast ? 0 : (isMuted ? 14 : 2)); y: 4
                width: isHandRaised ? 20 : 0; height: 20
                visible: isHandRaised
                source: root.images + "ic_rise_hand.png"
            }
            Image {
                objectName: "messageBubble"
                x: 206; y: 7; width: 16; height: 16
                visible: row.showsBubble
                source: root.images + "icIncomingMessage.png"
            }
            AnimatedImage {
                objectName: "typingAnimation"
                x: 205; y: 11; width: 17; height: 7
                visible: row.showsTyping
                playing: visible
                source: visible ? root.images + "inprogress-slow.gif" : ""
            }
            Image {
                id: menuButton
                objectName: "menuButton"
                x: 233; y: 4
                // Reads the role itself: a rewrite of the row is what tells
                // the view that the conference state changed.
                width: meetingParticipantID === 0 && !chatDialog.isConferenceRunning ? 0 : 20
                height: width
                visible: (row.hovered || row.selected) && width > 0
                source: root.images + "ic_contextual_menu.png"
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: root.showTip(menuButton, "OPTIONS MENU", -62, -22, 78, true)
                    onExited: root.hideTips()
                    onClicked: {
                        if (row.isOwn || (row.isAll && !chatDialog.isConferenceRunning)) return
                        root.hideTips()
                        if (menuTimer.running) { menuTimer.stop(); root.hoveredParticipantId = -1 }
                        root.selectedRemoteParticipantID = row.myId
                    }
                }
            }
            Rectangle {
                id: menu
                objectName: "participantMenu"
                readonly property bool generalLayout: !row.isAll && !row.isPhoneLike && !row.isWebcast
                readonly property bool showLowerHand: row.conferenceActive && isHandRaised && !row.isWebcast
                readonly property bool showMute: row.conferenceActive && !row.isWebcast
                readonly property int openX: row.isAll || row.isPhoneLike ? (isHandRaised ? 165 : 193)
                                           : row.isWebcast ? 221
                                           : row.conferenceActive ? (isHandRaised ? 111 : 139) : 165
                // Its buttons and the dividers between them.
                readonly property int buttonsWidth: row.isAll || row.isPhoneLike ? (isHandRaised ? 82 : 55)
                                                  : row.isWebcast ? 29
                                                  : row.conferenceActive ? (isHandRaised ? 138 : 110) : 84
                x: row.menuOpen ? openX : 253
                y: 4; height: 20; radius: 2
                width: buttonsWidth
                color: "#8475a1"
                Behavior on x { NumberAnimation { duration: 300 } }
                // The buttons' places: the general layout's, and the short
                // menus of "All Participants", phone and mobile rows that
                // start with the lower-hand button when a hand is raised.
                Item {
                    objectName: "menuButtons"
                    anchors.fill: parent
                    Component.onCompleted: { for (var i = 0; i < children.length; ++i) children[i].tipHost = root }
                    MenuButton {
                        visible: menu.generalLayout; x: 0; width: 28
                        icon: "passing-popup-icon.png"; tipText: "PRESENTER ROLE"; tipDx: -29; tipWidth: 90
                        onActivated: { chatDialog.on_passPresenterRole(meetingParticipantID); root.collapse() }
                    }
                    MenuButton {
                        visible: menu.generalLayout; x: 29; width: 26
                        icon: "icAsystentLight.png"; tipText: "REMOTE CONTROL"; tipDx: -30; tipWidth: 90
                        onActivated: { chatDialog.remoteParticipantDidSelect(meetingParticipantID); root.collapse() }
                    }
                    MenuButton {
                        visible: menu.showLowerHand; x: menu.generalLayout ? 56 : 0; width: 26
                        icon: "bt_lower_hand.png"; tipText: row.isAll ? "LOWER ALL HANDS" : "LOWER HAND"
                        tipDx: row.isAll ? -33 : -23; tipWidth: row.isAll ? 90 : 70
                        onActivated: {
                            if (row.isAll) chatDialog.lowerAllHands()
                            else chatDialog.lowerParticipantHand(confParticipantID)
                            root.collapse()
                        }
                    }
                    MenuButton {
                        visible: menu.showMute; width: 26
                        x: menu.generalLayout ? (isHandRaised ? 83 : 56) : (isHandRaised ? 29 : 0)
                        icon: isMuted ? "ic_participant_muted.png" : "ic_participant_mute.png"
                        tipText: row.isAll ? (isLectureModeOn ? "LECTURE MODE MUST BE OFF"
                                              : (isMuted ? "UNMUTE ALL PARTICIPANTS" : "MUTE ALL PARTICIPANTS"))
                                           : (isMuted ? "UNMUTE PARTICIPANT" : "MUTE PARTICIPANT")
                        tipDx: row.isAll ? -105 : -33; tipWidth: row.isAll ? 130 : 94; tipEndOfRow: row.isAll
                        onActivated: {
                            if (row.isAll) { if (!isLectureModeOn) chatDialog.muteConfActiveParticipant(0, !isMuted, 0) }
                            else chatDialog.muteConfActiveParticipant(confParticipantID, !isMuted, 1)
                        }
                    }
                    MenuButton {
                        visible: !row.isAll; width: 27
                        x: row.isWebcast ? 0 : row.isPhoneLike ? (isHandRaised ? 56 : 29)
                           : row.conferenceActive ? (isHandRaised ? 110 : 83) : 56
                        icon: "ic_remove_participant.png"; tipText: "REMOVE PARTICIPANT"; tipDx: -79; tipWidth: 98
                        tipEndOfRow: true
                        onActivated: chatDialog.removeMeetConfPartcipant(meetingParticipantID, confParticipantID,
                                                                         participantType, participantName)
                    }
                    MenuButton {
                        visible: row.isAll && row.conferenceActive; x: isHandRaised ? 55 : 29; width: 26
                        icon: isLectureModeOn ? "nav_slide_starrate_on.png" : "nav_slide_starrate_off.png"
                        tipText: isLectureModeOn ? "LECTURE MODE" : "CONFERENCE MODE"; tipDx: -79; tipWidth: 98
                        tipEndOfRow: true
                        onActivated: chatDialog.setConferenceMode(!isLectureModeOn)
                    }
                }
            }
        }
    }

    // Above the list, which would take the press: a left press below the
    // last row closes an open menu, and every press goes on to the list.
    MouseArea {
        anchors.fill: list
        onPressed: {
            if (root.selectedRemoteParticipantID !== -1 && mouse.y + list.contentY >= list.contentHeight) {
                menuTimer.stop(); root.collapse()
            }
            mouse.accepted = false
        }
    }

    ScrollBar { flickable: list }

    // The hover-only strip along the bottom edge.
    MouseArea {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 8
        hoverEnabled: true
    }
}
