// Slots that hand a result on to the windows as the controller's own signal.

#include "session/plixconference.h"

namespace {

// The call state the camera's stop completion leaves.
constexpr int kCallStateCameraStopped = 7;

}  // namespace

// --- Errors and network ----------------------------------------------------------

void PlixConference::OnRestApiFailed(QString errorString) {
  m_requestInProgress = false;
  emit sig_restApiError(errorString);
}

void PlixConference::OnServerConnectivityError(int httpStatus) {
  m_requestInProgress = false;
  emit sig_serverConnectivityError(httpStatus);
}

void PlixConference::OnRemovedByServer() { emit sig_removedByServer(); }

void PlixConference::on_HTTPErrorReceived(int httpStatus) { emit sig_serverConnectivityError(httpStatus); }

void PlixConference::on_ChatHTTPError(QString errorText) { emit sig_chatHTTPError(errorText); }

void PlixConference::on_AuthHTTPError() { emit sig_tokenFailed(); }

void PlixConference::on_NetworkChanged(bool status, bool ipChanged) { emit sig_NetworkChanged(status, ipChanged); }

// --- Meeting -----------------------------------------------------------------------

void PlixConference::on_MeetingAlreadyInProgress(bool waiting, bool admitted) {
  emit sig_meetingAlreadyInProgress(waiting, admitted);
}

void PlixConference::on_MeetingRequestReceived() { emit sig_meetingRequestReceived(); }

void PlixConference::on_meetingRequestStatusNotified(bool accepted) { emit sig_meetingRequestStatusNotified(accepted); }

void PlixConference::on_prevHostPresent(bool isPreviousHostPresent) { emit sig_hostPresenceStatus(isPreviousHostPresent); }

void PlixConference::on_viewerDisconnected() { emit sig_viewerDisconnected(); }

void PlixConference::on_invalidMeeting() { emit sig_invalidMeeting(); }

// --- Screen sharing ------------------------------------------------------------------

void PlixConference::on_screenShareInvalidConfig(QString invalidSettings) {
  emit sig_screenShareInvalidConfig(invalidSettings);
}

void PlixConference::on_monitorDisconnected() { emit sig_monitorDisconnected(); }

void PlixConference::on_redrawBorder() { emit sig_RedrawBorder(); }

// --- Camera --------------------------------------------------------------------------

void PlixConference::on_cameraCaptureStartComplete(bool started) { emit sig_cameraCaptureStartComplete(started); }

void PlixConference::on_cameraPreviewCaptureStartComplete(bool started) {
  emit sig_cameraCaptureStartComplete(started);
}

void PlixConference::on_cameraCaptureStopComplete() {
  emit sig_cameraCaptureStopComplete();
  m_callState = kCallStateCameraStopped;
}

void PlixConference::on_cameraPreviewCaptureStopComplete() { emit sig_cameraPreviewCaptureStopComplete(); }

void PlixConference::on_displayLocalViewFrame(QSharedPointer<unsigned char> rgbFrame,
                                              QSharedPointer<unsigned char> rgbFrameWithoutBG, int width,
                                              int height) {
  emit sig_displayLocalView(rgbFrame, rgbFrameWithoutBG, width, height);
}

void PlixConference::on_displayPreviewLocalViewFrame(QSharedPointer<unsigned char> rgbFrame,
                                                     QSharedPointer<unsigned char> rgbFrameWithoutBG, int width,
                                                     int height) {
  emit sig_displayPreviewLocalView(rgbFrame, rgbFrameWithoutBG, width, height);
}

void PlixConference::on_invalidCameraFormat() { emit sig_invalidCameraFormat(); }

void PlixConference::on_invalidPreviewCameraFormat() { emit sig_invalidPreviewCameraFormat(); }

// --- Stream viewing ----------------------------------------------------------------------

void PlixConference::on_mousePayload(MousePayload payload) { emit sig_displayMouse(payload); }

// --- Chat --------------------------------------------------------------------------------

void PlixConference::on_chatInitComplete() { emit sig_chatInitCompleted(); }

void PlixConference::on_chatUnInitComplete() { emit sig_chatUnInitCompleted(); }

void PlixConference::on_displayMessageHistory(pHistoryMessageList chatHistoryMessageList, bool isHistoryMessage) {
  emit sig_displayHistory();
  emit sig_displayHistoryChatMessages(chatHistoryMessageList, isHistoryMessage);
}

void PlixConference::on_displayReceivedMessages(pReceivedMessage receivedMessage) {
  emit sig_displayReceivedChatMessages(receivedMessage);
}

void PlixConference::on_statusChangeReceived(pParticipantPresenceStatus presenceStatus) {
  emit sig_statusChangeReceived(presenceStatus);
}

void PlixConference::on_historyStatusListChange(pHistoryStatusList statusList) {
  emit sig_historyStatusListChange(statusList);
}

void PlixConference::on_chatFileUnShared(ChatAPIResponse response) { emit sig_chatFileUnShared(response); }

void PlixConference::on_chatFileStatusReceived(pFileShareStatus pShareStatus) {
  emit sig_chatFileStatusReceived(pShareStatus);
}

// --- Completions the operations object reports that need nothing here ---------------------

void PlixConference::OnComplete_StartConferenceMeeting() {}
void PlixConference::OnComplete_SetMeetingTopic() {}
void PlixConference::OnComplete_SendMeetingCustomInformation() {}
void PlixConference::OnComplete_UploadMeetingStatistics() {}
void PlixConference::OnComplete_UploadAudioCallStatistics() {}
void PlixConference::OnComplete_UploadScreenShareStatistics() {}
void PlixConference::OnComplete_UploadVideoTransmitStatistics() {}
void PlixConference::OnComplete_UploadVideoReceiveStatistics() {}
