/*
 * Forwards what the two remote control state machines ask for to the session controller, and looks
 * up participants in a meeting record for both.
 */
#include "sharingwindows/remotecontrolpeer.h"

#include <iterator>

#include "session/plixconference.h"

namespace {

// Holds no state besides the controller pointer, so the presenter's and the viewer's side can each
// own a peer over the same controller.
class ControllerPeer : public RemoteControlPeer {
 public:
  const ConferenceInfo *meetingRecord() override { return m_controller->getConferenceInfo(); }
  int selfParticipantId() override { return m_controller->getSelfParticipantId(); }
  bool isScreenShareActive() override { return m_controller->isScreenShareActive(); }
  bool isPresenterRolePassed() override { return m_controller->isPresenterRolePassed(); }

  void post(RemoteControlState message, const QString &participantId) override {
    using Post = void (PlixConference::*)(QString);
    // Indexed by the message's number, so the order must follow the enum: 0 calls
    // remoteControlReset, 5 calls remoteControlStop.
    static constexpr Post kPosts[] = {&PlixConference::remoteControlReset,  &PlixConference::remoteControlRequest,
                                      &PlixConference::remoteControlAccept, &PlixConference::remoteControlReject,
                                      &PlixConference::remoteControlStart,  &PlixConference::remoteControlStop};
    // A number outside the table, such as -1 or 6, posts nothing.
    if (int(message) >= 0 && int(message) < int(std::size(kPosts))) (m_controller->*kPosts[message])(participantId);
  }

  void openChannel(bool controlled) override {
    // The controlled side receives input and the controlling side sends it; closeChannel must get
    // the same flag to end the same side.
    controlled ? m_controller->RemoteControlInitRecv() : m_controller->RemoteControlInitSend();
  }
  void closeChannel(bool controlled) override {
    controlled ? m_controller->RemoteUnInitRecv() : m_controller->RemoteUnInitSend();
  }
  void setAppHideState(bool hidden) override { m_controller->setAppHideState(hidden ? 1 : 0, true); }
  QString participantDisplayName(const QString &id) override { return m_controller->getParticipantDisplayName(id); }
  QString participantAddress(const QString &id) override { return m_controller->getParticipantName(id); }

 private:
  PlixConference *m_controller = PlixConference::getInstance();
};

}  // namespace

std::unique_ptr<RemoteControlPeer> RemoteControlPeer::controller() { return std::make_unique<ControllerPeer>(); }

// An empty list gives false, which both handlers treat as the participant having left.
bool meetingListsParticipant(const ConferenceInfo &info, int participantId) {
  for (const ParticipantInfo &participant : info.meetingParticipants)
    if (participant.participantId == participantId) return true;
  return false;
}
