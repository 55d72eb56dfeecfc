/*
 * Relays presenter-role and remote-control requests to the operations objects and reports the
 * results through signals. The event channel goes from idle to active when it is opened and back
 * to idle in on_remoteCtrlUninitDone(), with an ending state between when the controlled side or
 * reset() closes it. For the remote presenter, a viewer's message only records what was asked in
 * the control state held by SharingSessionArea. The meeting details that arrive next act on it, so
 * starting and finishing control take both a message and a later details answer.
 */
#include "session/presenterarea.h"

#include "session/plixconferenceoperations.h"
#include "session/sharingsessionarea.h"
#include "sharing/remotecontroloperations.h"
#include "sharing/screenshareoperations.h"
#include "shell/writelog.h"

namespace {

using RoleRequest = void (PlixConferenceOperations::*)(QString);

// The presenter-role request of each state, in state order (0 reset to 5 stop).
constexpr RoleRequest kPresenterRoleRequests[] = {
    &PlixConferenceOperations::presenterRoleReset,  &PlixConferenceOperations::presenterRoleRequest,
    &PlixConferenceOperations::presenterRoleAccept, &PlixConferenceOperations::presenterRoleReject,
    &PlixConferenceOperations::presenterRoleStart,  &PlixConferenceOperations::presenterRoleStop,
};

}  // namespace

PresenterArea::PresenterArea(PlixConferenceOperations *operations, RemoteControlOperations *remote,
                             ScreenShareOperations *share, SharingSessionArea *sharing,
                             std::function<QMap<QString, QString>()> channelTokens, QObject *parent)
    : QObject(parent), m_operations(operations), m_remote(remote), m_share(share), m_sharing(sharing),
      m_channelTokens(std::move(channelTokens)) {}

// --- Presenter role -------------------------------------------------------------------------

void PresenterArea::changePresenterRoleState(int state, QString viewerId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Change Presenter Role State[%d] ViewerId[%s]", state, qUtf8Printable(viewerId));
  // The table is indexed by the state itself, so its order must match the codes: 4 picks
  // presenterRoleStart, while -1 and 6 return here before the table is read.
  if (state < 0 || state >= int(std::size(kPresenterRoleRequests)) || !m_operations) return;
  (m_operations->*kPresenterRoleRequests[state])(viewerId);
}

void PresenterArea::on_returnPresenterRole(PresenterRoleState state) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_returnPresenterRole State - %d", int(state));
  if (m_sharing) m_sharing->setPresenterRolePassed(state == PresenterRoleState_Start);
  emit sig_presenterRolePassed(state);
}

void PresenterArea::endPresenterRole() {
  // The channel state stays active after this request; on_remoteCtrlUninitDone() is what brings it
  // back to idle.
  if (m_remoteControlState == eRemoteControlActive) {
    TRACE_LOG(LOG_SEVERITY_INFO, "RemoteUnInitSend");
    if (m_remote) m_remote->remoteCtrlUnInit(false);
    m_remoteControlSending = false;
  }
  emit sig_updatePresenterRoleStateClosed();
}

// --- Remote control ---------------------------------------------------------------------------

void PresenterArea::on_returnRemoteControl(RemoteControlState state) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control State - %d", int(state));
  m_remoteControlGranted = state == RemoteControlState_Start;
  emit sig_remoteControlState(state);
}

void PresenterArea::openRemoteControlChannel(bool incoming) {
  // The tokens are fetched at the moment of opening, and only when both objects exist. The state
  // becomes active either way, and the side is remembered because reset() must close the channel
  // on the side that opened it.
  if (m_remote && m_operations)
    m_remote->remoteCtrlInit(m_operations->getPConferenceInfo(), m_channelTokens(), incoming);
  m_remoteControlState = eRemoteControlActive;
  m_remoteControlIncoming = incoming;
}

void PresenterArea::RemoteControlInitRecv() {
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteControlInitRecv");
  if (m_remoteControlState == eRemoteControlIdle) openRemoteControlChannel(true);
}

void PresenterArea::RemoteControlInitSend() {
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteControlInitSend");
  // A channel that is still ending refuses a new one too, so the sending flag is set only for a
  // channel opened by this call.
  if (m_remoteControlState != eRemoteControlIdle) return;
  openRemoteControlChannel(false);
  m_remoteControlSending = true;
}

void PresenterArea::RemoteUnInitRecv() {
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteUnInitRecv");
  // The ending state matches neither branch: its close is already under way and
  // on_remoteCtrlUninitDone() will confirm it, so emitting the signal here as well would confirm
  // one close twice.
  if (m_remoteControlState == eRemoteControlActive) {
    setAppHideState(true);
    emit sig_unhideAllWindows(true);
    if (m_remote) m_remote->remoteCtrlUnInit(true);
    m_remoteControlState = eRemoteControlEnding;
  } else if (m_remoteControlState == eRemoteControlIdle) {
    TRACE_LOG(LOG_SEVERITY_INFO, "on_remoteCtrlUninitDone");
    emit sig_remoteCtrlUninitDone();
  }
}

void PresenterArea::RemoteUnInitSend() {
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteUnInitSend");
  if (m_remoteControlState == eRemoteControlActive) {
    if (m_remote) m_remote->remoteCtrlUnInit(false);
  } else if (m_remoteControlState == eRemoteControlIdle) {
    TRACE_LOG(LOG_SEVERITY_INFO, "on_remoteCtrlUninitDone");
    emit sig_remoteCtrlUninitDone();
  }
  m_remoteControlSending = false;
}

void PresenterArea::on_remoteCtrlUninitDone() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_remoteCtrlUninitDone");
  m_remoteControlState = eRemoteControlIdle;
  // A shown frame may have set the flag again while the close ran.
  m_remoteControlSending = false;
  emit sig_remoteCtrlUninitDone();
}

void PresenterArea::updateScreenSharingText(bool show) {
  // Hiding the text ends sending while the channel is active; showing it does not turn sending on.
  if (m_remoteControlState == eRemoteControlActive && !show) m_remoteControlSending = false;
  emit sig_displayScreenSharingText(show);
}

void PresenterArea::on_hotKeyPressed() {
  if (!m_remoteControlGranted) {
    emit sig_escapeKeyPressed();
  } else if (m_remote && m_remote->isEscapeStopRequested()) {
    m_remote->clearEscapeStopRequest();
  } else {
    emit sig_hotKeyEvent();
  }
}

// --- Remote presenter ---------------------------------------------------------------------------

void PresenterArea::setRemotePresenterIds(QString viewerId, QString applicationId) {
  m_viewerId = viewerId;
  m_applicationId = applicationId;
}

void PresenterArea::on_PresenterRoleInit() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Initialize Presenter Role");
  // The application id comes from setRemotePresenterIds(), which has to run before this.
  if (m_operations) m_operations->InitializePresenterRoleChannel(m_applicationId);
  emit sig_presenterRoleCommInit();
}

RemotePresenterControlState PresenterArea::controlState() const {
  // Without a sharing area the state reads as idle and setControlState() drops its value, so the
  // remote-presenter steps never advance.
  return m_sharing ? m_sharing->remotePresenterControlState() : eRemotePresenterIdle;
}

void PresenterArea::setControlState(RemotePresenterControlState state) {
  if (m_sharing) m_sharing->setRemotePresenterControlState(state);
}

// hidden: the program's windows are left out of the shared picture.
void PresenterArea::setAppHideState(bool hidden) {
  if (m_share)
    m_share->ScreenShareSetAppHideState(hidden ? ScreenShareOperations::eAppWindowsHidden
                                               : ScreenShareOperations::eAppWindowsShown);
}

bool PresenterArea::isViewerInControl(const ConferenceInfo &info) const {
  // The numeric participant id is compared as decimal text: id 42 matches the viewer id "42" but
  // not "042". The first remote-control text must also be filled before control may start.
  return !m_viewerId.isEmpty() && QString::number(info.remoteControlParticipantId) == m_viewerId &&
         !info.remoteControlText[0].empty();
}

void PresenterArea::OnComplete_GetConferenceMeetingDetailsViewerTimer(pConferenceInfo info) {
  // Any other status, such as 500, leaves the control state untouched, so a pending start or stop
  // is taken up by a later answer.
  if (!info || (info->response.httpStatus != 200 && info->response.httpStatus != 204)) return;
  if (info->properties.keyFrameRequested && m_share) {
    TRACE_LOG(LOG_SEVERITY_INFO, "generateKeyFrame - Remote Presenter");
    m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigKeyFrame, nullptr, {});
  }
  // While the viewer is not yet named in the details, the state stays at start asked and the next
  // details try again.
  if (controlState() == eRemotePresenterStartAsked) {
    if (isViewerInControl(*info)) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote control in presenter role init");
      RemoteControlInitRecv();
      setControlState(eRemotePresenterChannelOpened);
    } else {
      TRACE_LOG(LOG_SEVERITY_INFO, "Remote Control session ID is not received. Retry");
    }
  }
  // This is a separate test, not an else, because the block above may just have changed the state:
  // one answer can take it from 1 (start asked) through 2 (channel opened) to 3 (in progress).
  if (controlState() == eRemotePresenterChannelOpened) {
    showRemoteControlProgress(*info);
    setControlState(eRemotePresenterControlInProgress);
  } else if (controlState() == eRemotePresenterStopAsked) {
    // The channel close was already requested when the stop message came; this drops a leftover
    // Esc request, brings the windows back and leaves them out of the shared picture again.
    if (m_remote) m_remote->clearEscapeStopRequest();
    setAppHideState(true);
    emit sig_unhideAllWindows(true);
    setControlState(eRemotePresenterIdle);
    emit sig_destroyRemoteControlProgress();
  }
}

// The program's own windows are hidden while the viewer controls the computer.
void PresenterArea::showRemoteControlProgress(const ConferenceInfo &info) {
  const QString controller = QString::number(info.remoteControlParticipantId);
  const QString address = m_operations ? m_operations->getParticipantName(controller) : QString();
  const QString name = m_operations ? m_operations->getParticipantDisplayName(controller) : QString();
  TRACE_LOG(LOG_SEVERITY_INFO, "viewerIPAddress[%s][%s]", qUtf8Printable(address), qUtf8Printable(name));
  setAppHideState(false);
  emit sig_unhideAllWindows(false);
  emit sig_displayRemoteControlProgress(address, name);
}

void PresenterArea::on_MessageReceivedFromViewer(QString message, QString senderId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Message sent/received to/from viewer [%s] from ID[%s]", qUtf8Printable(message),
            qUtf8Printable(senderId));
  // The empty check matters when no viewer is set: a message with an empty sender id would
  // otherwise equal the empty viewer id and be obeyed.
  if (m_viewerId.isEmpty() || senderId != m_viewerId) return;
  if (message == QLatin1String("SCREEN_SHARE_STOP")) {
    emit sig_shareStopFromBrowser();
  } else if (message == QLatin1String("REMOTE_CONTROL_START")) {
    setControlState(eRemotePresenterStartAsked);
  } else if (message == QLatin1String("REMOTE_CONTROL_STOP")) {
    // The channel is closed at once, while the windows' progress display waits for the next
    // details. A stop that overtakes a pending start replaces state 1 with 4, so that start no
    // longer opens a channel.
    RemoteUnInitRecv();
    setControlState(eRemotePresenterStopAsked);
  }
}

void PresenterArea::on_hotKeyForRemotePresenter() {
  // Here the control state decides, not m_remoteControlGranted. The user's own Esc is only
  // reported to the viewer; control goes on until the viewer answers with REMOTE_CONTROL_STOP.
  if (controlState() != eRemotePresenterControlInProgress) {
    emit sig_escapeKeyPressed();
  } else if (m_remote && m_remote->isEscapeStopRequested()) {
    m_remote->clearEscapeStopRequest();
  } else {
    sendMessageToViewer("REMOTE_CONTROL_ESCAPE", "STATUS");
  }
}

void PresenterArea::sendMessageToViewer(const QString &message, const QString &kind) {
  if (m_operations) m_operations->sendPresenterRoleEvent(message, kind, m_viewerId);
}

// A channel still open from the last meeting is closed (on the side it was
// opened), and what the remote side held is released with it; the new
// meeting may open its own once the close is confirmed.
void PresenterArea::reset() {
  if (m_remoteControlState == eRemoteControlActive) {
    TRACE_LOG(LOG_SEVERITY_INFO, "The remote-control channel of the last meeting is closed");
    if (m_remote) m_remote->remoteCtrlUnInit(m_remoteControlIncoming);
    // With no remote object there is nobody to confirm the close, so the state goes straight to
    // idle; waiting in the ending state would block every later channel.
    m_remoteControlState = m_remote ? eRemoteControlEnding : eRemoteControlIdle;
  }
  m_remoteControlGranted = false;
  m_remoteControlSending = false;
}
