// Downloads, the crash-log upload and the chat panel's file transfers:
// forwarded to the downloads area.

#include "session/downloadsarea.h"
#include "session/plixconference.h"

// Starts and aborts transfers through m_downloads and hands a finished download's HTTP response
// back to it. A plain download also marks a request as in progress, and does so before forwarding,
// so the flag is already set while m_downloads starts work; chat downloads leave it alone.
void PlixConference::fileDownload(QString url, QString localPath) {
  m_requestInProgress = true;
  m_downloads->fileDownload(url, localPath);
}

void PlixConference::setSetupDownloadFlag(bool setupDownload) { m_downloads->setSetupDownloadFlag(setupDownload); }

void PlixConference::fileDownloadAbort() { m_downloads->fileDownloadAbort(); }

void PlixConference::OnComplete_FileDownload(int httpResponse) { m_downloads->OnComplete_FileDownload(httpResponse); }

void PlixConference::uploadCrashLog(QString zipPath, QString description) {
  m_downloads->uploadCrashLog(zipPath, description);
}

// Bypasses m_downloads: the response is emitted unexamined, so receivers must tell success from
// failure themselves.
void PlixConference::OnComplete_UploadCrashLog(ServerResponse response) { emit sig_crashLogSent(response); }

int PlixConference::chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath) {
  return m_downloads->chatFileDownload(fileId, fileSize, fileUrl, savePath);
}

int PlixConference::chatFileDownloadAbort(QString fileId) { return m_downloads->chatFileDownloadAbort(fileId); }
