/*
 * Follows the presenter's remote control offer on the viewer's side as a state machine driven by
 * the meeting record. Each record update runs RemoteControlStateHandler, which hands a message
 * naming this user to actOnMessage and otherwise falls back to Idle. The usual path is Request to
 * Offered, answerOffer to Accepted, Start to Controlling, then Stop or Reset back to Idle. The
 * user's answer changes the state at once, without waiting for a confirmation.
 */
#include "sharingwindows/remotecontrolhostinterface.h"

#include <QTimer>

#include "session/plixconference.h"
#include "shell/timings.h"
#include "shell/writelog.h"

// The connection is made inside the static's initializer, so it exists once however often this is
// called; a second one would run the handler twice per record.
RemoteControlHostInterface *RemoteControlHostInterface::getInstance() {
  static RemoteControlHostInterface *instance = [] {
    auto *created = new RemoteControlHostInterface(RemoteControlPeer::controller());
    connect(PlixConference::getInstance(), &PlixConference::sig_updateMeetingDetails, created,
            &RemoteControlHostInterface::on_UpdateMeetingDetails);
    return created;
  }();
  return instance;
}

RemoteControlHostInterface::RemoteControlHostInterface(std::unique_ptr<RemoteControlPeer> peer, QObject *parent)
    : QObject(parent), m_peer(std::move(peer)) {
  TRACE_LOG(LOG_SEVERITY_INFO, "remoteControlHostInterface state %d", int(m_state));
}

RemoteControlHostInterface::~RemoteControlHostInterface() = default;

// An answer given after the offer has gone posts nothing, since the state is then no longer
// Offered.
void RemoteControlHostInterface::answerOffer(bool accepted) {
  if (m_state != Offered) return;
  m_peer->post(accepted ? RemoteControlState_Accept : RemoteControlState_Reject, participantIdText);
  m_state = accepted ? Accepted : Declined;
}

void RemoteControlHostInterface::stopRemoteStartTimer() {
  if (!m_startTimer) return;
  m_startTimer->stop();
  m_startTimer->deleteLater();
  m_startTimer = nullptr;
}

void RemoteControlHostInterface::on_UpdateMeetingDetails(pConferenceInfo) { RemoteControlStateHandler(); }

void RemoteControlHostInterface::onRemoteStartTimer() { emit sig_destroyConfirmationDialog(); }

void RemoteControlHostInterface::RemoteControlStateHandler() {
  // A slot reached from the posts or signals below may deliver another record; the flag turns that
  // nested call away.
  if (m_handlerRunning) return;
  const ConferenceInfo *info = m_peer->meetingRecord();
  if (!info) return;
  m_handlerRunning = true;
  const int self = m_peer->selfParticipantId();
  const int kind = info->remoteControlState;
  // Without the check for 0, a user with no id yet would match a record that names nobody, as 0
  // equals 0.
  if (info->remoteControlParticipantId == self && self != 0) {
    if (kind != RemoteControlState_Reset && !meetingListsParticipant(*info, self)) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - Viewer is not present in meeting");
      if (m_state != Idle) {
        m_state = Idle;
        m_peer->post(RemoteControlState_Reset, participantIdText);
        m_peer->closeChannel(false);
      }
    }
    actOnMessage(kind, self);
  } else if (m_state == Offered || m_state == Controlling) {
    // The offer or control went to someone else, or ended without a word.
    if (m_state == Controlling) m_peer->closeChannel(false);
    m_state = Idle;
    participantIdText.clear();
    emit sig_displayRemoteControlCancel();
  } else if (m_state != Idle) {
    // Accepted and Declined end without a signal. Leaving Declined here lets the next Request
    // through, which actOnMessage takes only in Idle.
    m_state = Idle;
    participantIdText.clear();
  }
  m_handlerRunning = false;
}

// A message is read again with each update while it stands in the record. The state checks keep a
// repeated Request or Start from being acted on twice.
void RemoteControlHostInterface::actOnMessage(int kind, int self) {
  switch (kind) {
    case RemoteControlState_Reset:
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - REMOTE_CTRL_RESET");
      if (m_state != Controlling) break;
      participantIdText.clear();
      endControl();
      emit sig_displayRemoteControlStop();
      break;
    case RemoteControlState_Request:
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - REMOTE_CTRL_REQUEST");
      if (m_state != Idle) break;
      participantIdText = QString::number(self);
      m_state = Offered;
      emit sig_displayRemoteControlSelection();
      break;
    case RemoteControlState_Accept: m_state = Accepted; break;
    case RemoteControlState_Reject: m_state = Declined; break;
    case RemoteControlState_Start:
      TRACE_LOG(LOG_SEVERITY_DEBUG, "Remote Control - REMOTE_CTRL_START");
      if (m_state != Accepted) break;
      m_state = Controlling;
      m_peer->openChannel(false);
      if (!m_startTimer) {
        m_startTimer = new QTimer(this);
        connect(m_startTimer, &QTimer::timeout, this, &RemoteControlHostInterface::onRemoteStartTimer);
      }
      // Starting a timer that already runs restarts its period.
      m_startTimer->start(Timings::instance().remoteControlStartNoticeMs);
      emit sig_displayRemoteControlStarts();
      break;
    case RemoteControlState_Stop: {
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - REMOTE_CTRL_STOP");
      // Kept because m_state is overwritten before the closing signal is chosen: cancel if control
      // never began, stop if it did.
      const State was = m_state;
      if (was == Accepted || was == Controlling) {
        m_peer->closeChannel(false);
        TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - sending REMOTE_CTRL_RESET to server");
        m_state = Idle;
        // The id is cleared only after this post, which still needs it.
        m_peer->post(RemoteControlState_Reset, participantIdText);
        participantIdText.clear();
        stopRemoteStartTimer();
        was == Accepted ? emit sig_displayRemoteControlCancel() : emit sig_displayRemoteControlStop();
      } else if (was == Idle) {
        m_peer->post(RemoteControlState_Reset, participantIdText);
      }
      break;
    }
    default: break;
  }
}

void RemoteControlHostInterface::endControl() {
  m_peer->closeChannel(false);
  stopRemoteStartTimer();
  m_state = Idle;
}
