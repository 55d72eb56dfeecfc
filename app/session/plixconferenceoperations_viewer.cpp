// The remote presenter: the viewer's meeting details, and joining and
// leaving the meeting on the viewer's behalf, all through the viewer binding.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

using OperationRequest::isSuccess;

namespace {

// Consecutive unanswered details after which the failure is reported.
constexpr int kViewerDetailsReportAfter = 4;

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
// also reported.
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
  TRACE_LOG(LOG_SEVERITY_INFO, "addUserToConferenceViewer");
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

// The first confirmed join of a session also opens the sharing session.
void PlixConferenceOperations::OnComplete_AddUserToConferenceViewer(JoinResult result) {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_AddUserToConferenceViewer");
  m_selfParticipantId = result.participantId;
  if (!isSuccess(*result.response)) {
    checkServerResponseError(*result.response);
    return;
  }
  if (m_sharingSessionState != eSharingSessionStarted) {
    m_sharingSessionState = eSharingSessionStarted;
    emit sig_startScreenShareRemotePresenter();
    TRACE_LOG(LOG_SEVERITY_INFO, "StartRemotePresenterSession");
  }
  emit sig_AddUserToConferenceViewer(QString::number(m_selfParticipantId));
}

void PlixConferenceOperations::removeUserFromConferenceViewer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "removeUserFromConferenceViewer");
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
