#pragma once

#include <QString>

#include <memory>

#include "records/enginemetatypes.h"

// What the two remote-control state machines ask of the session: the
// meeting record the controller last published, the protocol messages it
// posts through the meeting service, the input channel and the share's
// application-hide state. The program's peer forwards to the session
// controller; tests hand a fake. GUI thread.
class RemoteControlPeer {
 public:
  virtual ~RemoteControlPeer() = default;

  // The controller's current meeting record; null before the first one.
  virtual const ConferenceInfo *meetingRecord() = 0;
  virtual int selfParticipantId() = 0;
  virtual bool isScreenShareActive() = 0;
  virtual bool isPresenterRolePassed() = 0;
  // Posts one message (0 reset to 5 stop) for the participant id.
  virtual void post(RemoteControlState message, const QString &participantId) = 0;
  // The input channel, as the controlled side (true) or the controlling side.
  virtual void openChannel(bool controlled) = 0;
  virtual void closeChannel(bool controlled) = 0;
  // hidden: the program's windows are left out of the shared picture; the
  // windows are told too.
  virtual void setAppHideState(bool hidden) = 0;
  virtual QString participantDisplayName(const QString &participantId) = 0;
  virtual QString participantAddress(const QString &participantId) = 0;

  // The peer over the session controller.
  static std::unique_ptr<RemoteControlPeer> controller();
};

// Whether the meeting record lists the participant.
bool meetingListsParticipant(const ConferenceInfo &info, int participantId);
