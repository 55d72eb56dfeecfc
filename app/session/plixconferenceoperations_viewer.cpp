// The remote presenter: the viewer's meeting details, and joining and
// leaving the meeting on the viewer's behalf, all through the viewer binding.

#include <QDateTime>
#include <QTimer>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "shell/timings.h"

using OperationRequest::isSuccess;

namespace {

// Consecutive unanswered details after which the failure is reported.
constexpr int kViewerDetailsReportAfter = 4;
// A poll answer later than this after the previous one is logged.
constexpr qint64 kViewerDetailsLateMs = 5000;

}  // namespace

void PlixConferenceOperations::setRemotePresenterDetails(QString viewerId, QString applicationId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setRemotePresenterDetails:ApplicationId [%s], ViewerID [%s]",
            qUtf8Printable(applicationId), qUtf8Printable(viewerId));
  m_viewerId = viewerId;
  m_applicationId = applicationId;
}

void PlixConferenceOperations::getConferenceMeetingDetailsViewer(std::string sessionId) {
  m_sharingSessionState = eSharingSessionNone;
  m_viewerSessionId = sessionId;
  TRACE_LOG(LOG_SEVERITY_INFO, "getConferenceMeetingDetailsViewer [%s]", sessionId.c_str());
  const std::string participantId = std::to_string(m_selfParticipantId);
  m_getMeetingDetailsViewer.start(__PRETTY_FUNCTION__, m_viewerApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::GetMeetingDetailsViewer, done, m_viewerSessionId, participantId,
                      CallbackInfo_s());
  });
}

// An unanswered request is sent again at once; every fourth one in a row is
// also reported. A refusal ends the launch: without the viewer's meeting
// there is nothing to present to.
void PlixConferenceOperations::OnComplete_GetConferenceMeetingDetailsViewer(ConferenceInfo *result) {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_GetConferenceMeetingDetailsViewer");
  // The record is the engine's: it is copied, never deleted.
  if (!result) return;
  takeRecord(result);
  const ServerResponse response = result->response;
  if (isSuccess(response)) {
    OnServerTokensReceivedViewer();
    m_detailsRetryCount = 0;
    return;
  }
  if (OperationRequest::isHttpSuccess(response.httpStatus)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Viewer meeting refused [%d] hence quitting the remote presenter application",
              response.status);
    m_detailsRetryCount = 0;
    emit sig_invalidMeeting();
    return;
  }
  if (response.httpStatus == 0) {
    getConferenceMeetingDetailsViewer(m_viewerSessionId);
    if (++m_detailsRetryCount < kViewerDetailsReportAfter) return;
  }
  m_detailsRetryCount = 0;
  checkServerResponseError(response);
}

void PlixConferenceOperations::OnServerTokensReceivedViewer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "sig_PresenterRoleInit");
  emit sig_PresenterRoleInit();
}

void PlixConferenceOperations::addUserToConferenceViewer() {
  m_joined = false;
  m_selfParticipantId = 0;
  User presenter;
  presenter.firstName = "RemotePresenter_" + m_viewerId.toStdString();
  presenter.lastName = m_applicationId.toStdString();
  const System_Info systemInfo = getSystemInfo();
  m_addUserToConferenceViewer.start(__PRETTY_FUNCTION__, viewerBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::AddUserToConferenceViewer, done, m_currentInfo->meetingId, presenter,
                      ClientType_Desktop, systemInfo, AddUserInfo{QStringLiteral("-1"), 1, QStringLiteral("50")},
                      CallbackInfo_s());
  });
}

// The first confirmed join of a session also opens the sharing session;
// a confirmation repeated later (the session under way, or ended) opens no
// other.
void PlixConferenceOperations::OnComplete_AddUserToConferenceViewer(JoinResult result) {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_AddUserToConferenceViewer");
  m_selfParticipantId = result.participantId;
  if (!isSuccess(*result.response)) {
    checkServerResponseError(*result.response);
    return;
  }
  if (m_sharingSessionState == eSharingSessionNone) {
    m_sharingSessionState = eSharingSessionStarted;
    emit sig_startScreenShareRemotePresenter();
    TRACE_LOG(LOG_SEVERITY_INFO, "StartRemotePresenterSession");
  }
  emit sig_AddUserToConferenceViewer(QString::number(m_selfParticipantId));
}

void PlixConferenceOperations::removeUserFromConferenceViewer() {
  const std::string participantId = std::to_string(m_selfParticipantId);
  m_removeUserFromConferenceViewer.start(
      __PRETTY_FUNCTION__, viewerBinding(), [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::RemoveUserFromConferenceViewer, done, m_currentInfo->meetingId,
                          participantId, CallbackInfo_s());
      });
}

// The windows learn of the end of the removal whatever the answer.
void PlixConferenceOperations::OnComplete_RemoveUserFromConferenceViewer(ServerResponse *result) {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_RemoveUserFromConferenceViewer");
  const bool removed = isSuccess(*result);
  if (removed) m_sharingSessionState = eSharingSessionNone;
  emit sig_RemoveUserFromConferenceViewer();
  if (!removed) checkServerResponseError(*result);
}

// --- The viewer's details poll --------------------------------------------------------------

// A running poll goes on at its own pace; a stopped one is dropped, and the
// next start makes a new one.
void PlixConferenceOperations::startRemotePresenterMeetingTimer() {
  if (m_viewerDetailsTimer) return;
  m_viewerPollReady = true;
  m_viewerDetailsTimer = new QTimer(this);
  m_viewerDetailsTimer->setObjectName("remotePresenterDetailsTimer");
  m_viewerDetailsTimer->setTimerType(Qt::PreciseTimer);
  connect(m_viewerDetailsTimer, &QTimer::timeout, this,
          &PlixConferenceOperations::on_getConferenceMeetingDetailsViewerTimer);
  m_viewerDetailsTimer->start(Timings::instance().remotePresenterDetailsPollMs);
}

void PlixConferenceOperations::stopRemotePresenterMeetingTimer() {
  if (!m_viewerDetailsTimer) return;
  m_viewerDetailsTimer->stop();
  m_viewerDetailsTimer->deleteLater();
  m_viewerDetailsTimer = nullptr;
}

// A tick while the previous request is unanswered does nothing; a refused
// request leaves the next tick free to ask.
void PlixConferenceOperations::on_getConferenceMeetingDetailsViewerTimer() {
  if (!m_viewerPollReady) return;
  MeetingInterface *binding = viewerBinding();
  const std::string participantId = std::to_string(m_selfParticipantId);
  const bool started = m_getMeetingDetailsViewerTimer.start(
      "getConferenceMeetingDetailsViewerTimer", binding, [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::GetMeetingDetailsViewer, done, m_currentInfo->meetingId, participantId,
                          CallbackInfo_s());
      });
  if (started) m_viewerPollReady = false;
}

void PlixConferenceOperations::OnComplete_GetConferenceMeetingDetailsViewerTimer(ConferenceInfo *result) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (m_lastViewerPollMs == 0) m_lastViewerPollMs = now;
  if (now - m_lastViewerPollMs > kViewerDetailsLateMs)
    TRACE_LOG(LOG_SEVERITY_ERROR, "GetConferenceMeetingDetailsViewerTimer call time difference : %lld msec",
              static_cast<long long>(now - m_lastViewerPollMs));
  m_lastViewerPollMs = now;
  m_viewerPollReady = true;
  if (!result) return;
  takeRecord(result);
  const ServerResponse response = result->response;
  if (!OperationRequest::isHttpSuccess(response.httpStatus)) {
    viewerDetailsWithoutServer(response);
    return;
  }
  m_detailsRetryCount = 0;
  if (response.status != 1) {
    if (response.status == -1) {
      TRACE_LOG(LOG_SEVERITY_INFO, "INVALID_MEETING_VIEWER hence quitting the remote presenter application");
      m_endSessionOnNextMessage = true;
      emit sig_invalidMeeting();
    }
    return;
  }
  onViewerDetails();
}

// The next tick asks again; every fourth answer in a row without the
// server (HTTP 0, or none at all) is reported, any other HTTP status at once.
void PlixConferenceOperations::viewerDetailsWithoutServer(const ServerResponse &response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PlixConferenceOperations::Connectivity with the server is lost.");
  if (response.httpStatus == 0 && ++m_detailsRetryCount < kViewerDetailsReportAfter) return;
  m_detailsRetryCount = 0;
  checkServerResponseError(response);
}

void PlixConferenceOperations::viewerDetailsUnanswered() {
  m_viewerPollReady = true;
  viewerDetailsWithoutServer(ServerResponse());
}

void PlixConferenceOperations::onViewerDetails() {
  if (m_currentInfo->properties.screenShareActive)
    m_sharingSessionToken = m_currentInfo->properties.sharingSessionToken;
  if (m_previousHostQuery) {
    m_previousHostQuery = false;
    emit sig_prevHostPresent(hasMeetingParticipantInRole("Host"));
  }
  if (m_presenceCheck && !isSelfAmongMeetingParticipants()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Server removed the participant from Meeting [%s]",
              std::to_string(m_selfParticipantId).c_str());
    m_presenceCheck = false;
    emit sig_RemovedByServer();
  }
  if (!isViewerPresent()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Viewer Not available in a meeting hence quitting. ViewerID: %d",
              m_currentInfo->presenterRoleParticipantId);
    emit sig_viewerNotAvailable();
  }
  emit sig_GetMeetingDetailsViewer(m_currentInfo);
}

bool PlixConferenceOperations::isViewerPresent() const {
  for (const ParticipantInfo &participant : m_currentInfo->meetingParticipants)
    if (participant.participantId == m_currentInfo->presenterRoleParticipantId) return true;
  return false;
}
