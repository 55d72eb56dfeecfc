// File downloads (the version file and the installer), the crash-log upload
// and the chat panel's file transfers.

#include <QTimer>

#include "chat/chatoperations.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

void PlixConference::fileDownload(QString url, QString localPath) {
  m_requestInProgress = true;
  m_operations->getRestAPIHandle();
  if (m_operations->fileDownload(url, localPath)) return;
  // A refused download still ends: its caller waits for a completion.
  QTimer::singleShot(0, this, [this] { OnComplete_FileDownload(0); });
}

void PlixConference::fileDownloadAbort() {
  TRACE_LOG(LOG_SEVERITY_INFO, "fileDownloadAbort");
  m_operations->fileDownloadAbort();
}

void PlixConference::OnComplete_FileDownload(int httpResponse) {
  m_requestInProgress = false;
  if (httpResponse != 200 && httpResponse != 204)
    TRACE_LOG(LOG_SEVERITY_WARNING, "file download failed - Error %d",
              httpResponse);
  if (m_setupDownload)
    emit sig_latestSetupDownloaded(httpResponse);
  else
    emit sig_versionFileDownloaded(httpResponse);
}

void PlixConference::uploadCrashLog(QString zipPath, QString description) {
  if (m_operations->uploadCrashLog(zipPath, description)) return;
  // A refused upload is answered as a failed one: its caller waits for an answer.
  QTimer::singleShot(0, this, [this] { OnComplete_UploadCrashLog(ServerResponse()); });
}

void PlixConference::OnComplete_UploadCrashLog(ServerResponse response) { emit sig_crashLogSent(response); }

int PlixConference::chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath) {
  return m_chatOperations->chatFileDownload(fileId, fileSize, fileUrl, savePath);
}

int PlixConference::chatFileDownloadAbort(QString fileId) { return m_chatOperations->chatFileDownloadAbort(fileId); }
