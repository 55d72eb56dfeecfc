// Failed server responses and channel HTTP errors turned into signals.

#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

// The fixed texts of failure statuses; other statuses report the server's
// own message.
const char *fixedErrorText(int status) {
  switch (status) {
    case 2: return "Accout Not Autherised";
    case 4: return "Meeting Not Started";
    case 5: return "Invalid Meeting Participant";
    case 6: return "Meeting Time Limit Exeeded";
    case 7: return "Invalid Meeting";
    case 8: return "Participant Not Active";
    case 9: return "Invalid Username";
    case 17: return "Recording server is currently busy.\r\nPlease try after some time.";
    case 18: return "Stop Recording Failed";
    default: return nullptr;
  }
}

// Statuses that are reported by no signal at all.
bool isSilentStatus(int status) { return status == 16 || status == 26; }

}  // namespace

void PlixConferenceOperations::checkServerResponseError(ServerResponse response) {
  if (response.httpStatus != 200 && response.httpStatus != 204) {
    TRACE_LOG(LOG_SEVERITY_INFO, "sig_ServerConnectivityError : %d", response.httpStatus);
    emit sig_ServerConnectivityError(response.httpStatus);
    return;
  }
  if (isSilentStatus(response.status)) return;
  const char *fixed = fixedErrorText(response.status);
  emit sig_RestAPIError(fixed ? QString::fromUtf8(fixed) : QString::fromStdString(response.message));
}

void PlixConferenceOperations::OnRestApiError(QString error) { emit sig_RestAPIError(error); }

void PlixConferenceOperations::on_HTTPErrorReceived(int httpStatus) { emit sig_ServerConnectivityError(httpStatus); }
