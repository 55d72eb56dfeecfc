/*
 * Runs the presenter's side of remote control by posting messages and reading the viewer's replies
 * from the meeting record. RemoteControlStart posts a Request, whose confirmation sets Requested;
 * the viewer's Accept then sets Accepted and starts a timer, which opens the channel and posts
 * Start, whose confirmation sets Running. Posts pass through RemoteControlChangeState, which
 * checks the state, and post, which begins the wait for confirmation. Stopping ends with a Reset,
 * either read from the record or confirmed after this side posted it. m_viewerId ties these steps
 * to one viewer.
 */
#include "sharingwindows/remotecontrolinterface.h"

#include <QTimer>

#include "session/plixconference.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

// A repeating timer of this object, started; the slot runs on each tick.
template <class Slot>
QTimer *startRepeating(RemoteControlInterface *owner, int periodMs, Slot slot) {
  // The owner is both parent and receiver, so the timer and its connection end with it.
  auto *timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, owner, slot);
  timer->start(periodMs);
  return timer;
}

// Takes the pointer by reference so that the member is null afterwards, which the check before
// arming the request timer relies on. deleteLater is used because a timer can be dropped from
// inside its own timeout, as onRemoteStoppingTimer does.
void dropTimer(QTimer *&timer) {
  if (!timer) return;
  timer->stop();
  timer->deleteLater();
  timer = nullptr;
}

}  // namespace

// The four connections are made once, with the instance; repeating them would run each slot
// several times per signal.
RemoteControlInterface *RemoteControlInterface::getInstance() {
  static RemoteControlInterface *instance = [] {
    auto *created = new RemoteControlInterface(RemoteControlPeer::controller());
    using R = RemoteControlInterface;
    PlixConference *controller = PlixConference::getInstance();
    connect(controller, &PlixConference::sig_updateMeetingDetails, created, &R::on_UpdateMeetingDetails);
    connect(controller, &PlixConference::sig_remoteControlState, created, &R::on_remoteControlState);
    connect(controller, &PlixConference::sig_endRemoteControl, created, &R::on_endRemoteControl);
    connect(controller, &PlixConference::sig_hotKeyEvent, created, &R::on_getHotKeyPressed);
    return created;
  }();
  return instance;
}

// The peer must not be null, as the methods call through it unchecked.
RemoteControlInterface::RemoteControlInterface(std::unique_ptr<RemoteControlPeer> peer, QObject *parent)
    : QObject(parent), m_peer(std::move(peer)) {
  TRACE_LOG(LOG_SEVERITY_INFO, "remoteControlInterface state %d", int(m_state));
}

RemoteControlInterface::~RemoteControlInterface() = default;

// Returns to Idle without posting, so the viewer is not told. m_viewerId is kept until
// RemoteControlStart replaces it.
void RemoteControlInterface::Init() {
  m_state = Idle;
  m_awaitingConfirmation = false;
  m_handlerRunning = false;
  dropTimer(m_confirmTimer);
  dropStoppingTimer();
  dropRequestTimer();
  TRACE_LOG(LOG_SEVERITY_INFO, "remoteControlInterface state %d", int(m_state));
}

// --- Posting ----------------------------------------------------------------------------------

bool RemoteControlInterface::RemoteControlChangeState(int message, QString viewerId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteControlChangeState New state %d", message);
  // Checks the message against the current state but leaves m_state to the confirmation. In
  // Requested, for example, a second Request or a Start returns false, while Reset passes in every
  // state.
  switch (message) {
    case RemoteControlState_Reset: break;
    case RemoteControlState_Request:
      if (m_state != Idle) return false;
      TRACE_LOG(LOG_SEVERITY_INFO, "REQUEST");
      break;
    case RemoteControlState_Accept:
    case RemoteControlState_Reject:
      if (m_state != Requested) return false;
      break;
    case RemoteControlState_Start:
      if (m_state != Accepted) return false;
      break;
    case RemoteControlState_Stop:
      // Idle is allowed because actOnMessage answers a late Accept with Stop. The channel is
      // closed and the windows hidden before the post, whether or not a confirmation follows.
      if (m_state != Idle && m_state != Requested && m_state != Accepted && m_state != Running) return false;
      m_peer->setAppHideState(true);
      m_peer->closeChannel(true);
      emit sig_closeRemoteControlProgressDialog();
      break;
    default: return message > RemoteControlState_Stop;
  }
  post(RemoteControlState(message), viewerId);
  return true;
}

// A posted message is confirmed by on_remoteControlState; one the service
// refused never is, so the wait for it has an end.
void RemoteControlInterface::post(RemoteControlState message, const QString &viewerId) {
  m_peer->post(message, viewerId);
  m_awaitingConfirmation = true;
  // Each post gets the full wait; the timer of an earlier message would otherwise end the new wait
  // too soon.
  dropTimer(m_confirmTimer);
  m_confirmTimer = new QTimer(this);
  m_confirmTimer->setSingleShot(true);
  connect(m_confirmTimer, &QTimer::timeout, this, [this] {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Remote control message not confirmed, state %d", int(m_state));
    // m_state stays as it was, so an unconfirmed Request leaves Idle and another can be posted.
    m_awaitingConfirmation = false;
    dropTimer(m_confirmTimer);
  });
  m_confirmTimer->start(Timings::instance().remoteControlConfirmWaitMs);
}

void RemoteControlInterface::on_remoteControlState(RemoteControlState state) {
  // Confirmations of the viewer side's own answers are not this side's.
  if (!m_awaitingConfirmation) return;
  // The cast relies on both enums using the same numbers: Request is 1 and gives Requested, Start
  // is 4 and gives Running, Stop is 5 and gives Stopping.
  m_state = State(state);
  m_awaitingConfirmation = false;
  dropTimer(m_confirmTimer);
  TRACE_LOG(LOG_SEVERITY_INFO, "on_remoteControlState = %d", int(state));
  if (state == RemoteControlState_Request) emit sig_remoteControlRequestDialog();
  // A request timer left running after a Reset would still start control, because
  // closeRemoteControlAcceptToast sets Accepted itself.
  if (state == RemoteControlState_Reset) dropRequestTimer();
}

// --- The presenter's requests ------------------------------------------------------------------

int RemoteControlInterface::RemoteControlStart(QString viewerId) {
  if (!m_peer->isScreenShareActive()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen Share is not in progress");
    return NoShare;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Remote control start state is = %d", int(m_state));
  if (m_state == Idle) {
    // Stored before the post so that the handler can match the viewer's answer to it.
    m_viewerId = viewerId;
    RemoteControlChangeState(RemoteControlState_Request, viewerId);
    return Handled;
  }
  // With viewer 7 kept, a call for 9 returns BusyWithOther; a call for 7 stops control in Running,
  // and in the other busy states changes nothing but still returns Handled.
  if (viewerId != m_viewerId) return BusyWithOther;
  if (m_state == Running) {
    TRACE_LOG(LOG_SEVERITY_INFO, "STOP");
    startStopping();
  }
  return Handled;
}

void RemoteControlInterface::RemoteControlRequestCancel() {
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteControlRequestCancel");
  emit sig_closeRemoteControlRequestDialog();
  RemoteControlChangeState(RemoteControlState_Reset, m_viewerId);
}

void RemoteControlInterface::startStopping() {
  // A repeated stop replaces the earlier timer, so the dialog gets a full period again.
  dropStoppingTimer();
  m_stoppingTimer =
      startRepeating(this, Timings::instance().remoteControlStoppingMs, &RemoteControlInterface::onRemoteStoppingTimer);
  emit sig_remoteControlStoppingDialog();
  RemoteControlChangeState(RemoteControlState_Stop, m_viewerId);
}

void RemoteControlInterface::on_getHotKeyPressed() {
  if (m_state != Running) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Remote control is not active = %d", int(m_state));
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Escape key is pressed to stop remote control.");
  startStopping();
}

void RemoteControlInterface::onRemoteStoppingTimer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "onRemoteStoppingTimer");
  // Dropping the repeating timer makes it fire once. The state is not touched: Stopping still
  // waits for the viewer's Reset.
  dropStoppingTimer();
  emit sig_closeRemoteControlStoppingDialog();
}

// The meeting was left, the network lost or the share stopped.
void RemoteControlInterface::on_endRemoteControl() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_endRemoteControl");
  emit sig_closeRemoteControlStoppingDialog();
  emit sig_closeRemoteControlRequestDialog();
  emit sig_closeRemoteControlProgressDialog();
  dropRequestTimer();
  // m_viewerId outlives an exchange, so the state is checked too. In Rejected or Stopping the Stop
  // is refused and nothing is posted.
  if (m_state != Idle && !m_viewerId.isEmpty()) RemoteControlChangeState(RemoteControlState_Stop, m_viewerId);
}

// --- The viewer's answers ---------------------------------------------------------------------

void RemoteControlInterface::on_UpdateMeetingDetails(pConferenceInfo) {
  if (!m_awaitingConfirmation) RemoteControlStateHandler();
}

void RemoteControlInterface::RemoteControlStateHandler() {
  // The flag stops a nested call from a slot that the signals below reach.
  if (m_handlerRunning || m_peer->isPresenterRolePassed()) return;
  const ConferenceInfo *info = m_peer->meetingRecord();
  if (!info) return;
  m_handlerRunning = true;
  const int kind = info->remoteControlState;
  const int peer = info->remoteControlParticipantId;
  // An empty id converts to 0, which the checks below take as no viewer.
  const int kept = m_viewerId.toInt();
  // A message addressed to this user as the viewer is the viewer side's.
  if (peer != 0 && peer == m_peer->selfParticipantId()) {
    m_handlerRunning = false;
    return;
  }
  // A viewer who left ends control; the message is still read below, as
  // that viewer's last word (a stop, say) or as another exchange.
  if (kind != RemoteControlState_Reset && !meetingListsParticipant(*info, peer))
    viewerLeft(peer);
  else if (m_state != Idle && kept != 0 && !meetingListsParticipant(*info, kept))
    viewerLeft(kept);
  // With 7 kept and a record naming 9, an Accept gets a Reset for 9 if this side is Idle and
  // sharing; a Request for 9 is left alone.
  if (peer != 0 && peer != kept) {
    // Another exchange: answered with a reset while this side is idle and
    // shares the screen it would concern; other participants' exchanges are
    // left alone.
    if (m_state == Idle && kind != RemoteControlState_Request && m_peer->isScreenShareActive())
      RemoteControlChangeState(RemoteControlState_Reset, QString::number(peer));
  } else {
    // Also reached when the record names nobody (0), so such a Reset can still end Stopping.
    actOnMessage(kind, peer);
  }
  m_handlerRunning = false;
}

void RemoteControlInterface::viewerLeft(int peer) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - Viewer is not present in meeting");
  if (m_state == Idle) return;
  emit sig_closeRemoteControlProgressDialog();
  emit sig_closeRemoteControlRequestDialog();
  emit sig_closeRemoteControlStoppingDialog();
  dropRequestTimer();
  m_peer->closeChannel(true);
  m_peer->setAppHideState(true);
  // The state changes only when this Reset is confirmed, so the handler's following read of the
  // message still sees the old state.
  RemoteControlChangeState(RemoteControlState_Reset, QString::number(peer));
  emit sig_remoteControlStopDialog();
}

void RemoteControlInterface::actOnMessage(int kind, int peer) {
  const QString peerId = QString::number(peer);
  switch (kind) {
    case RemoteControlState_Reset:
      // Outside Stopping, a Reset in the record is ignored; it may simply be left from before the
      // current exchange.
      if (m_state != Stopping) break;
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - RESET received from Viewer after STOP sent ");
      m_state = Idle;
      dropStoppingTimer();
      emit sig_closeRemoteControlStoppingDialog();
      break;
    case RemoteControlState_Accept:
      if (m_state == Requested) {
        emit sig_closeRemoteControlRequestDialog();
        emit sig_displayAcceptToastMessage();
        // Set directly, as the viewer's answer brings no confirmation to this side. It also keeps
        // the same Accept, read again, from showing the toast twice.
        m_state = Accepted;
        TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - Accept received from Viewer after Request sent ");
        if (!m_requestTimer)
          m_requestTimer = startRepeating(this, Timings::instance().remoteControlRequestMs,
                                      &RemoteControlInterface::onRequestTimerExpired);
      } else if (m_state == Idle) {
        // An Accept that arrives after the offer was withdrawn is answered with Stop.
        RemoteControlChangeState(RemoteControlState_Stop, peerId);
      }
      break;
    case RemoteControlState_Reject:
      if (m_state == Requested) {
        emit sig_closeRemoteControlRequestDialog();
        m_state = Rejected;
        TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - Reject received from Viewer after Request sent ");
        emit sig_remoteControlRejectDialog();
        // Rejected lasts until this Reset is confirmed, which sets Idle and allows a new offer.
        RemoteControlChangeState(RemoteControlState_Reset, peerId);
      } else if (m_state == Idle) {
        RemoteControlChangeState(RemoteControlState_Reset, peerId);
      }
      break;
    case RemoteControlState_Stop:
      if (m_state != Accepted && m_state != Running) break;
      emit sig_remoteControlStoppingDialog();
      m_state = Stopping;
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - Stop received from Viewer");
      // If the viewer stops while the acceptance is still being shown, the pending timer would
      // otherwise start control afterwards.
      dropRequestTimer();
      m_peer->closeChannel(true);
      emit sig_closeRemoteControlProgressDialog();
      emit sig_closeRemoteControlStoppingDialog();
      m_peer->setAppHideState(true);
      RemoteControlChangeState(RemoteControlState_Reset, peerId);
      break;
    default: break;
  }
}

// --- Starting control ---------------------------------------------------------------------------

void RemoteControlInterface::onRequestTimerExpired() { closeRemoteControlAcceptToast(); }

// Control starts only over a running share; once the share has ended, the
// offer is withdrawn and the timer does not post again.
void RemoteControlInterface::closeRemoteControlAcceptToast() {
  TRACE_LOG(LOG_SEVERITY_INFO, "closeRemoteControlAcceptToast");
  dropRequestTimer();
  if (!m_peer->isScreenShareActive()) {
    RemoteControlChangeState(RemoteControlState_Stop, m_viewerId);
    return;
  }
  emit sig_closeRemoteControlAcceptDialog();
  // Start is refused in any state but Accepted, so this makes sure that the post below passes.
  m_state = Accepted;
  m_peer->openChannel(true);
  m_peer->setAppHideState(false);
  TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control - Accept received from Viewer after Request sent ");
  RemoteControlChangeState(RemoteControlState_Start, m_viewerId);
  // Emitted right after the post; m_state becomes Running only with the confirmation.
  emit sig_remoteControlProgress(m_peer->participantDisplayName(m_viewerId), m_peer->participantAddress(m_viewerId));
}

void RemoteControlInterface::dropRequestTimer() { dropTimer(m_requestTimer); }

void RemoteControlInterface::dropStoppingTimer() { dropTimer(m_stoppingTimer); }
