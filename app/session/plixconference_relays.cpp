// Slots that hand a result on to the windows as the controller's own signal.

#include "session/plixconference.h"

// --- Errors ----------------------------------------------------------

void PlixConference::OnRestApiFailed(QString errorString) {
  // Cleared before the signal: a directly connected slot that signs in again raises the flag
  // through login, and clearing it afterwards would wipe out the mark of that new request.
  m_requestInProgress = false;
  emit sig_restApiError(errorString);
}

void PlixConference::OnServerConnectivityError(int httpStatus) {
  // The same order as in OnRestApiFailed, for the same reason.
  m_requestInProgress = false;
  emit sig_serverConnectivityError(httpStatus);
}

// --- Camera --------------------------------------------------------------------------

void PlixConference::on_cameraCaptureStopComplete() {
  // The signal goes first, so a directly connected slot that looks at m_callState still finds the
  // former state.
  emit sig_cameraCaptureStopComplete();
  m_callState = eCallStateCameraStopped;
}

// --- Chat --------------------------------------------------------------------------------

void PlixConference::on_displayMessageHistory(pHistoryMessageList chatHistoryMessageList, bool isHistoryMessage) {
  // Two signals in a fixed order: the first carries nothing and announces the history, the second
  // brings the list itself.
  emit sig_displayHistory();
  emit sig_displayHistoryChatMessages(chatHistoryMessageList, isHistoryMessage);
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
