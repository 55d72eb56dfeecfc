/*
 * Forwards transfers to the meeting and chat operations and turns a finished download into
 * signals. A download or crash-log upload that is refused at once still gets an answer, sent from
 * the event loop after the call has returned.
 */
#include "session/downloadsarea.h"

#include <QTimer>

#include "chat/chatoperations.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

DownloadsArea::DownloadsArea(PlixConferenceOperations *operations, ChatOperations *chat, QObject *parent)
    : QObject(parent), m_operations(operations), m_chat(chat) {}

// The zero timer has this object as its context, so the late answer is dropped if the object is
// destroyed first.
void DownloadsArea::fileDownload(QString url, QString localPath) {
  m_operations->getRestAPIHandle();
  if (m_operations->fileDownload(url, localPath)) return;
  // A refused download still ends: its caller waits for a completion.
  QTimer::singleShot(0, this, [this] { OnComplete_FileDownload(0); });
}

void DownloadsArea::fileDownloadAbort() {
  TRACE_LOG(LOG_SEVERITY_INFO, "fileDownloadAbort");
  m_operations->fileDownloadAbort();
}

void DownloadsArea::OnComplete_FileDownload(int httpResponse) {
  // Goes out before the specific signal, whatever the status. Codes other than 200 and 204 are
  // logged and still passed on unchanged.
  emit sig_downloadEnded();
  if (httpResponse != 200 && httpResponse != 204)
    TRACE_LOG(LOG_SEVERITY_WARNING, "file download failed - Error %d", httpResponse);
  // The flag is read at completion, not at the start, so changing it during a download changes
  // which signal reports the result.
  if (m_setupDownload)
    emit sig_latestSetupDownloaded(httpResponse);
  else
    emit sig_versionFileDownloaded(httpResponse);
}

void DownloadsArea::uploadCrashLog(QString zipPath, QString description) {
  if (m_operations->uploadCrashLog(zipPath, description)) return;
  // A refused upload is answered as a failed one: its caller waits for an answer.
  QTimer::singleShot(0, this, [this] { emit sig_crashLogSent(ServerResponse()); });
}

int DownloadsArea::chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath) {
  return m_chat->chatFileDownload(fileId, fileSize, fileUrl, savePath);
}

int DownloadsArea::chatFileDownloadAbort(QString fileId) { return m_chat->chatFileDownloadAbort(fileId); }
