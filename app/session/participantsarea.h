#pragma once

#include <QObject>
#include <QString>

#include "records/audioconferencing.h"
#include "records/enginemetatypes.h"
#include "session/sessioncodes.h"

class PlixConferenceOperations;

// Writes the name of the slot prettyFunction spells, then, when the server
// answered with HTTP 200 or 204, the success text; true then. Any thread.
bool logParticipantCompletion(const char *prettyFunction, const char *successText, const ServerResponse &response);

// The actions on the meeting and its participants: each request goes to the
// operations object, each completion is logged and, when the server accepted it, reported. A hang-up
// of the host's own line ends in the no-audio icon, any other hang-up in
// sig_hangupConfParticipantComplete. GUI thread.
class ParticipantsArea : public QObject {
  Q_OBJECT
 public:
  // operations: where the requests go; null keeps the requests' own state
  // only (the completions still report).
  ParticipantsArea(PlixConferenceOperations *operations, QObject *parent);

  // Participant ids are decimal texts; the whole conference goes with id "0".
  // Unmuting everybody also lowers every hand; unmuting one participant
  // whose hand is raised lowers it too.
  void muteUnmute(QString participantId, bool mute, MuteUnmuteKind kind);
  void lowerAllHands();
  void lowerParticipantHand(QString participantId);
  void hangUpParticipant(QString participantId);
  // The user leaves the meeting; false when refused.
  bool removeUser();
  void removeUserFromConferenceParticipant(int participantId);
  void lockMeeting(bool lock);
  void lockConference(bool lock);
  void setConferenceMode(bool lectureMode);
  void setMeetingTopic(QString topic);

  void OnComplete_MuteUnmute(ServerResponse response);
  void OnComplete_LowerAllHands(ServerResponse response);
  void OnComplete_LowerParticipantHand(ServerResponse response);
  void OnComplete_UnmuteParticipantWithLowerHand(ServerResponse response);
  void OnComplete_HangUpParticipant(ServerResponse response);
  void on_LockMeetingComplete();
  void on_LockConferenceComplete();
  void on_SetConferenceModeComplete();

 signals:
  void sig_muteUnmuteComplete();
  void sig_hangupConfParticipantComplete();
  void sig_updateAudioIcon(AudioConferencing::eAudioConferencingIcon icon);

 private:
  PlixConferenceOperations *m_operations;
  // Set while the host's own phone line is being hung up.
  bool m_hangUpInProgress = false;
};
