/*
 * Runs the hand-over of the presenter role between this user and one other participant as a state
 * machine around m_state. Outgoing messages go through presenterRoleChangeState, which checks them
 * against the state, and post; the state usually follows only when on_presenterRolePassed brings
 * the confirmation. The other side's answers arrive in meeting records, which
 * presenterRoleStateHandler compares with the state; records are ignored while a message is
 * unconfirmed. Timers bound the waits for a confirmation, for a revoke to finish and for the other
 * share to end. Dialogs are opened and closed by signals alone.
 */
#include "sharingwindows/presenterroleinterface.h"

#include <QTimer>

#include <algorithm>

#include "session/plixconference.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

// The start-share tick waits this many ticks for the other share to end.
constexpr int kShareTickLimit = 30;

// The program's session: the controller itself.
class ControllerSession : public PresenterRoleSession {
 public:
  // The controller is borrowed, not owned. The state machine reaches it only through
  // PresenterRoleSession, apart from the signals connected in getInstance.
  explicit ControllerSession(PlixConference *controller) : m_controller(controller) {}
  void changePresenterRoleState(int kind, const QString &participantId) override {
    m_controller->changePresenterRoleState(kind, participantId);
  }
  bool isScreenShareActive() const override { return m_controller->isScreenShareActive(); }
  pConferenceInfo conferenceInfo() const override { return m_controller->getConferenceInfo(); }
  void initializeViewer(pConferenceInfo info, int participantId) override {
    m_controller->initializeViewer(info, participantId);
  }
  void uninitViewer() override { m_controller->uninitViewer(); }
  void updateScreenSharingText(bool show) override { m_controller->updateScreenSharingText(show); }
  void endPresenterRole() override { m_controller->endPresenterRole(); }
  quint64 recordsAsked() const override { return m_controller->meetingDetailsAsked(); }
  bool isRecordAskedAfter(quint64 asked) const override { return m_controller->isConferenceInfoAskedAfter(asked); }

 private:
  PlixConference *m_controller;
};

// A repeating timer of the hand-over, owned by it.
QTimer *startRepeating(PresenterRoleInterface *role, int periodMs, void (PresenterRoleInterface::*slot)()) {
  // The timer repeats until its slot or another method passes it to dropTimer; the parent frees it
  // if the role object goes first.
  auto *timer = new QTimer(role);
  QObject::connect(timer, &QTimer::timeout, role, slot);
  timer->start(periodMs);
  return timer;
}

}  // namespace

// The first call creates the object and makes the connections, so controller signals sent before
// that call are not seen. The object is not deleted afterwards.
PresenterRoleInterface *PresenterRoleInterface::getInstance() {
  static PresenterRoleInterface *instance = [] {
    PlixConference *controller = PlixConference::getInstance();
    auto *created = new PresenterRoleInterface(std::make_unique<ControllerSession>(controller));
    using P = PresenterRoleInterface;
    connect(controller, &PlixConference::sig_updateMeetingDetails, created, &P::on_UpdateMeetingDetails);
    connect(controller, &PlixConference::sig_presenterRolePassed, created, &P::on_presenterRolePassed);
    // Queued, so the revoke runs from the event loop after the emitting code has returned, not in
    // the middle of it.
    connect(controller, &PlixConference::sig_revokePresenterRole, created, &P::on_revokePresenterRole,
            Qt::QueuedConnection);
    return created;
  }();
  return instance;
}

PresenterRoleInterface::PresenterRoleInterface(std::unique_ptr<PresenterRoleSession> session)
    : m_session(std::move(session)) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PresenterRoleState state %d", int(m_state));
}

PresenterRoleInterface::~PresenterRoleInterface() = default;

void PresenterRoleInterface::setState(PresenterRoleState state) {
  m_state = state;
  TRACE_LOG(LOG_SEVERITY_INFO, "PresenterRoleState state %d", int(m_state));
}

// The pointer is taken by reference and set to null because the start code creates a timer only
// when it finds null. deleteLater is needed since some callers run inside the timer's own timeout
// slot.
void PresenterRoleInterface::dropTimer(QTimer *&timer) {
  if (!timer) return;
  timer->stop();
  timer->deleteLater();
  timer = nullptr;
}

// Clears what an earlier hand-over left behind. The stopping wait, the kept participant and the
// wish to share after a revoke are not touched here.
void PresenterRoleInterface::init() {
  setState(PresenterRoleState_Reset);
  m_handlerRunning = false;
  m_viewerRunning = false;
  m_awaitingConfirmation = false;
  m_sharingText = false;
  dropTimer(m_confirmationTimer);
  dropTimer(m_acceptTimer);
  dropTimer(m_startShareTick);
  m_tickCount = 0;
}

// --- Posting -----------------------------------------------------------------------------------

void PresenterRoleInterface::post(int kind, const QString &participantId) {
  m_session->changePresenterRoleState(kind, participantId);
  // From here on_UpdateMeetingDetails drops records until the confirmation comes or its wait runs
  // out. m_state still holds the old value.
  m_awaitingConfirmation = true;
  if (!m_confirmationTimer) {
    m_confirmationTimer = new QTimer(this);
    m_confirmationTimer->setSingleShot(true);
    connect(m_confirmationTimer, &QTimer::timeout, this, &PresenterRoleInterface::onConfirmationOverdue);
  }
  // Starting a running timer restarts it, so a second message gets the full wait.
  m_confirmationTimer->start(Timings::instance().presenterRoleConfirmWaitMs);
}

// Decides which message may go out in the present state and posts it; m_state itself is not
// changed. The result is false when the state forbids the message. A Stop, for instance, goes out
// as Stop from Request, Accept or Start, becomes Reset when the state is Reset, and is refused
// from Reject or Stop.
bool PresenterRoleInterface::presenterRoleChangeState(int message, QString participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PresenterRoleChangeState New state %d", message);
  int posted = -1;
  switch (message) {
    // Reset is allowed from every state, so it can be used to clear up whatever has happened
    // before.
    case PresenterRoleState_Reset: posted = PresenterRoleState_Reset; break;
    case PresenterRoleState_Request:
      if (m_state == PresenterRoleState_Reset) {
        TRACE_LOG(LOG_SEVERITY_INFO, "REQUEST");
        posted = PresenterRoleState_Request;
      }
      break;
    case PresenterRoleState_Accept:
    case PresenterRoleState_Reject:
      if (m_state == PresenterRoleState_Request) posted = message;
      break;
    case PresenterRoleState_Start:
      if (m_state == PresenterRoleState_Accept) posted = PresenterRoleState_Start;
      break;
    case PresenterRoleState_Stop:
      if (m_state == PresenterRoleState_Reset)
        posted = PresenterRoleState_Reset;
      else if (m_state == PresenterRoleState_Request || m_state == PresenterRoleState_Accept ||
               m_state == PresenterRoleState_Start)
        posted = PresenterRoleState_Stop;
      break;
    // An unknown message is not posted, yet the result is true.
    default: return true;
  }
  if (posted < 0) return false;
  post(posted, participantId);
  return true;
}

// The service never confirmed the last message: stop waiting for it. An
// offer that was on its way is given up (the record's answer to it is then
// reset by the handler); a role that is away stays away, and a revoke
// ends with its stopping wait.
void PresenterRoleInterface::onConfirmationOverdue() {
  dropTimer(m_confirmationTimer);
  if (!m_awaitingConfirmation) return;
  TRACE_LOG(LOG_SEVERITY_WARNING, "Presenter Role - no confirmation, state %d", int(m_state));
  // Lets meeting records through again. What follows changes only this side's state and dialogs;
  // no message is posted.
  m_awaitingConfirmation = false;
  if (m_state == PresenterRoleState_Request || m_state == PresenterRoleState_Accept ||
      m_state == PresenterRoleState_Reject) {
    setState(PresenterRoleState_Reset);
    dropTimer(m_acceptTimer);
    emit sig_closePresenterRoleRequestDialog();
    emit sig_closePresenterRoleAcceptDialog();
  }
}

// --- The user's actions ------------------------------------------------------------------------

int PresenterRoleInterface::passPresenterRole(QString participantId) {
  // The results are 0 while a screen share is active, 1 when the hand-over under way is with
  // somebody else, and 2 otherwise. 2 does not mean that a message went out: for the same
  // participant only state Start leads to an action, the revoke.
  if (m_session->isScreenShareActive()) return 0;
  TRACE_LOG(LOG_SEVERITY_INFO, "Pass presenter start state is = %d", int(m_state));
  if (m_state == PresenterRoleState_Reset) {
    // Has to come before the request, since it would drop the confirmation timer that post starts.
    init();
    m_participantId = participantId;
    presenterRoleChangeState(PresenterRoleState_Request, participantId);
    return 2;
  }
  if (participantId != m_participantId) return 1;
  if (m_state == PresenterRoleState_Start) {
    TRACE_LOG(LOG_SEVERITY_INFO, "STOP");
    revokeRole();
  }
  return 2;
}

void PresenterRoleInterface::presenterRoleRequestCancel() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_presenterRoleRequestCancel");
  if (m_viewerRunning) stopViewing();
  emit sig_closePresenterRoleRequestDialog();
  // Reset passes in any state, so cancelling works whether or not the request has been confirmed
  // yet.
  presenterRoleChangeState(PresenterRoleState_Reset, m_participantId);
}

void PresenterRoleInterface::revokeRole() {
  emit sig_presenterRoleStoppingDialog();
  // A wait already running is kept, so a repeated revoke does not prolong it.
  if (!m_stoppingTimer)
    m_stoppingTimer = startRepeating(this, Timings::instance().presenterRoleStoppingWaitMs,
                                 &PresenterRoleInterface::on_presenterRoleStoppingTimer);
  stopViewing();
  // When nothing is posted here, the stopping timer still ends the wait and closes the dialog.
  if (m_state != PresenterRoleState_Reset && !m_participantId.isEmpty())
    presenterRoleChangeState(PresenterRoleState_Stop, m_participantId);
}

void PresenterRoleInterface::on_revokePresenterRole(bool startScreenShareOnceRevoked) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_revokePresenterRole");
  // Kept until the revoke is over; finishRevoke or the stopping timer then decides whether this
  // user's share may start.
  m_startShareOnceRevoked = startScreenShareOnceRevoked;
  revokeRole();
}

// --- The viewer of the other participant's share ---------------------------------------------

void PresenterRoleInterface::stopDisplayFrames() {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopDisplayFrames");
  m_viewerRunning = false;
  m_session->uninitViewer();
}

void PresenterRoleInterface::stopViewing() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Stop Screen Viewer");
  stopDisplayFrames();
  m_session->endPresenterRole();
}

// Runs for each record handled whose message is not Reset. m_viewerRunning and m_sharingText make
// sure that repeated records with the same content start the viewer and show the text only once.
void PresenterRoleInterface::followOtherShare(const ConferenceInfo &record, int peer, int kind) {
  const bool shared = record.properties.screenShareActive;
  if (shared && kind == PresenterRoleState_Start) {
    if (!m_viewerRunning) {
      m_viewerRunning = true;
      TRACE_LOG(LOG_SEVERITY_INFO, "Start Screen Viewer");
      m_session->initializeViewer(m_record, peer);
    }
    if (m_viewerRunning && !m_sharingText) {
      m_sharingText = true;
      m_session->updateScreenSharingText(true);
    }
  } else if (m_viewerRunning && m_sharingText) {
    m_sharingText = false;
    m_session->updateScreenSharingText(false);
  }
  // Must follow the text branch, which needs m_viewerRunning still set. When the share pauses, the
  // same record first removes the text and then drops the viewer; a later record with an active
  // share brings both back.
  if (m_viewerRunning && kind == PresenterRoleState_Start && !shared) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Pause Screen Viewer");
    stopDisplayFrames();
  }
  // A record without the participant list tells nothing about who left.
  const auto &list = record.meetingParticipants;
  const bool present =
      std::any_of(list.begin(), list.end(), [peer](const ParticipantInfo &p) { return p.participantId == peer; });
  if (present || list.empty()) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role - Viewer is not present in meeting");
  // With the state at Reset there is no hand-over to end, so nothing is closed or posted.
  if (m_state == PresenterRoleState_Reset) return;
  emit sig_closePresenterRoleRequestDialog();
  emit sig_closePresenterRoleStoppingDialog();
  stopViewing();
  // Posted to the participant named in the record, which need not be the one kept in
  // m_participantId.
  presenterRoleChangeState(PresenterRoleState_Reset, QString::number(peer));
  emit sig_presenterRoleStopDialog();
}

// --- The meeting record ------------------------------------------------------------------------

// A record asked for before the last confirmation may show the service as
// it was before the confirmed message (the poll's request and the post run
// side by side): this side's own earlier message would then undo the
// confirmed state, so such a record is passed over.
void PresenterRoleInterface::on_UpdateMeetingDetails(pConferenceInfo pInfo) {
  // Records dropped here are not stored; the next one that passes both tests is used instead.
  if (!pInfo || m_awaitingConfirmation) return;
  if (!m_session->isRecordAskedAfter(m_recordsAskedAtConfirmation)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role - record older than the confirmation of %d passed over",
              int(m_state));
    return;
  }
  m_record = pInfo;
  presenterRoleStateHandler();
}

void PresenterRoleInterface::presenterRoleStateHandler() {
  // The signals sent below can run slots directly, and if one of them leads back here, the flag
  // keeps the record from being acted on twice.
  if (m_handlerRunning || !m_record) return;
  m_handlerRunning = true;
  const ConferenceInfo &record = *m_record;
  const int kind = record.presenterRoleState;
  const int peer = record.presenterRoleParticipantId;
  if (kind != PresenterRoleState_Reset) followOtherShare(record, peer, kind);
  // An empty or non-numeric id gives 0, so any participant named in the record then counts as a
  // different one.
  const int kept = m_participantId.toInt();
  // Messages of another participant do not disturb a hand-over under way. If 12 is kept and the
  // record names 15 with Accept, 15 is sent a Reset when the state is Reset, and is ignored when
  // it is Start. A record naming nobody (0) goes to actOnMessage.
  if (peer != 0 && peer != kept) {
    if (m_state == PresenterRoleState_Reset && kind != PresenterRoleState_Request)
      presenterRoleChangeState(PresenterRoleState_Reset, QString::number(peer));
  } else {
    actOnMessage(kind, peer);
  }
  m_handlerRunning = false;
}

// Here kind is the message in the record and m_state is this side's view. Records repeat the same
// message, so the answering cases also test the state, which moves on with the first one: an
// Accept in state Request posts Start, and the same Accept seen again in state Accept does
// nothing.
void PresenterRoleInterface::actOnMessage(int kind, int peer) {
  const QString peerId = QString::number(peer);
  switch (kind) {
    case PresenterRoleState_Reset:
      // Only a Reset that answers this side's Stop ends a revoke; in other states it is ignored.
      if (m_state == PresenterRoleState_Stop) {
        TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role - RESET received from Viewer after STOP sent ");
        finishRevoke();
      }
      break;
    case PresenterRoleState_Request: setState(PresenterRoleState_Request); break;
    case PresenterRoleState_Accept:
      if (m_state == PresenterRoleState_Request) {
        emit sig_closePresenterRoleRequestDialog();
        emit sig_displayAcceptPresenterMessage();
        TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Control - Accept received from Viewer after Request sent ");
        if (!m_acceptTimer)
          m_acceptTimer = startRepeating(this, Timings::instance().presenterRoleAcceptCheckMs,
                                     &PresenterRoleInterface::on_presenterRequestTimerExpired);
        // The state has to change first: presenterRoleChangeState posts Start only from Accept and
        // would refuse it from Request.
        setState(PresenterRoleState_Accept);
        presenterRoleChangeState(PresenterRoleState_Start, peerId);
      } else if (m_state == PresenterRoleState_Reset) {
        // The answer came after the offer was given up. A Stop in state Reset goes out as Reset,
        // which clears the late answer.
        presenterRoleChangeState(PresenterRoleState_Stop, peerId);
      }
      break;
    case PresenterRoleState_Reject:
      if (m_state == PresenterRoleState_Request) {
        emit sig_closePresenterRoleRequestDialog();
        // Reject stays the state until the Reset below is confirmed; on_presenterRolePassed knows
        // a refusal by it and leaves out the stop dialog.
        setState(PresenterRoleState_Reject);
        TRACE_LOG(LOG_SEVERITY_INFO, "Presenter - Reject received from Viewer after Request sent ");
        emit sig_presenterRoleRejectDialog();
        presenterRoleChangeState(PresenterRoleState_Reset, peerId);
      } else if (m_state == PresenterRoleState_Reset) {
        presenterRoleChangeState(PresenterRoleState_Reset, peerId);
      }
      break;
    case PresenterRoleState_Start: setState(PresenterRoleState_Start); break;
    case PresenterRoleState_Stop:
      if (m_state == PresenterRoleState_Accept || m_state == PresenterRoleState_Start) {
        stopViewing();
        // The state is Stop only until the Reset posted below is confirmed. A repeated Stop record
        // finds neither Accept nor Start and is not answered again.
        setState(PresenterRoleState_Stop);
        TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role - Stop received from Viewer");
        emit sig_closePresenterRoleStoppingDialog();
        presenterRoleChangeState(PresenterRoleState_Reset, peerId);
      }
      break;
    default: break;
  }
}

// Reads the session's current record, not m_record, which may be older. Without a record the
// result is 0.
int PresenterRoleInterface::recordPeer() const {
  const pConferenceInfo info = m_session->conferenceInfo();
  return info ? info->presenterRoleParticipantId : 0;
}

// --- Confirmations and timers ------------------------------------------------------------------

void PresenterRoleInterface::on_presenterRolePassed(PresenterRoleState state) {
  // Has to be read before setState overwrites the old state.
  const bool afterRefusal = m_state == PresenterRoleState_Reject && state == PresenterRoleState_Reset;
  setState(state);
  m_awaitingConfirmation = false;
  // Marks the records already asked for at this moment; on_UpdateMeetingDetails passes over those,
  // as they may predate the confirmation.
  m_recordsAskedAtConfirmation = m_session->recordsAsked();
  dropTimer(m_confirmationTimer);
  TRACE_LOG(LOG_SEVERITY_INFO, "on_presenterRolePassed = %d", int(state));
  if (state == PresenterRoleState_Request) {
    // The request dialog opens only now that the service has confirmed the request, not when the
    // user makes it.
    emit sig_presenterRoleRequestDialog();
  } else if (state == PresenterRoleState_Reset) {
    if (!afterRefusal) {
      // stopViewing is skipped if a local cancel or revoke has already taken the viewer down.
      if (m_viewerRunning) stopViewing();
      emit sig_presenterRoleStopDialog();
    }
    dropTimer(m_acceptTimer);
  }
}

void PresenterRoleInterface::on_presenterRequestTimerExpired() {
  // This check starts with the other side's Accept and repeats while a screen share is active. The
  // first tick without one ends it and closes the accept dialog.
  if (!m_session->isScreenShareActive()) {
    dropTimer(m_acceptTimer);
    emit sig_closePresenterRoleAcceptDialog();
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "PresenterRoleChangeState New state %d", int(PresenterRoleState_Stop));
  // The message goes straight to post, addressed to the participant in the current record. In
  // states Reject and Stop nothing is sent and the timer runs on.
  const QString peer = QString::number(recordPeer());
  if (m_state == PresenterRoleState_Reset)
    post(PresenterRoleState_Reset, peer);
  else if (m_state == PresenterRoleState_Request || m_state == PresenterRoleState_Accept ||
           m_state == PresenterRoleState_Start)
    post(PresenterRoleState_Stop, peer);
}

// Reached when the other side answers the Stop with Reset, or when the stopping wait runs out in
// state Stop. Dropping the timer keeps the second path from following the first.
void PresenterRoleInterface::finishRevoke() {
  setState(PresenterRoleState_Reset);
  dropTimer(m_stoppingTimer);
  if (m_startShareOnceRevoked) startShareTick();
  emit sig_closePresenterRoleStoppingDialog();
}

void PresenterRoleInterface::startShareTick() {
  // The count starts anew even if a tick timer is already running, so each revoke gets the full
  // number of ticks.
  m_tickCount = 0;
  if (!m_startShareTick)
    m_startShareTick = startRepeating(this, Timings::instance().presenterRoleShareTickMs,
                                  &PresenterRoleInterface::on_startScreenShare);
}

// In state 5 the other side never answered the STOP: the role is this
// user's again. In any other state the revoke could not go out (nothing to
// take back, or the STOP was refused): the wait ends, the role stays where
// it is, and this user's share starts only when the role is here.
void PresenterRoleInterface::on_presenterRoleStoppingTimer() {
  if (m_state == PresenterRoleState_Stop) {
    TRACE_LOG(LOG_SEVERITY_INFO, "on_presenterRoleStoppingTimer Resetting PlixConference state....");
    finishRevoke();
    return;
  }
  // The timer repeats, so leaving it running means that this test is made again one period later,
  // when the message has been confirmed or given up.
  if (m_awaitingConfirmation) return;
  TRACE_LOG(LOG_SEVERITY_WARNING, "Presenter Role - revoke ended without an answer, state %d", int(m_state));
  dropTimer(m_stoppingTimer);
  if (m_state == PresenterRoleState_Reset && m_startShareOnceRevoked)
    startShareTick();
  else
    m_startShareOnceRevoked = false;
  emit sig_closePresenterRoleStoppingDialog();
}

void PresenterRoleInterface::on_startScreenShare() {
  ++m_tickCount;
  const pConferenceInfo info = m_session->conferenceInfo();
  // A missing record counts as no share, so the wait then ends at once.
  const bool shared = info && info->properties.screenShareActive;
  TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role - Screen Share start -> %d %d", int(shared), m_tickCount);
  // While the other share stays active, ticks 1 to 30 return here; tick 31 goes on and lets this
  // user's share start anyway.
  if (shared && m_tickCount <= kShareTickLimit) return;
  m_startShareOnceRevoked = false;
  emit sig_screenScreenShareCanStart();
  dropTimer(m_startShareTick);
  m_tickCount = 0;
}
