#pragma once

#include <QMetaType>
#include <QString>

// One row of the participant list: a person present in the meeting, in the
// audio conference, or both. A value type.
struct Conf_Meeting_Participant {
  int participantType = 0;  // 0 web, 1 phone only, 2 both
  int meetingParticipantID = 0;
  QString meetingRole;
  QString participantName;
  QString meetingLeaveTime;
  int confParticipantID = 0;
  QString confRole;
  QString confLeaveTime;
  int attendeePin = 0;
  bool isMuted = false;
  bool isLectureModeOn = false;
  bool isHandRaised = false;
  bool isAudioDetected = false;
  bool isJoined = false;
  int participantRoleId = 0;
  bool isLinkedAudio = false;
  bool isTyping = false;
  bool showMsgBubble = false;
  bool videoCapable = false;
  int videoViewState = 0;
  int videoStreamParam = 0;
};

Q_DECLARE_METATYPE(Conf_Meeting_Participant)

// The display role codes of a row (participantRoleId), as the participant
// list computes them and the video window reads them, and the host's role.
namespace ParticipantRole {

constexpr int kAttendee = 10;
constexpr int kPresenter = 1000;
constexpr int kRemoteController = 1100;

// The meeting's host: the web role "Host", as the service writes it.
inline bool isHost(const Conf_Meeting_Participant &participant) {
  return participant.meetingRole == QLatin1String("Host");
}

}  // namespace ParticipantRole
