// File downloads and the crash-log upload through the main REST binding.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

bool PlixConferenceOperations::fileDownload(QString url, QString localPath) {
  return startOperation(
      "PlixConferenceOperations::fileDownload", m_restApi, m_watcherFileDownload, [&](MeetingInterface *api) {
        return api->startFileDownload(url.toStdString(), localPath.toStdString(), CallbackInfo_s(),
                                      Completion(this, &PlixConferenceOperations::OnComplete_FileDownload));
      });
}

void PlixConferenceOperations::OnComplete_FileDownload() { emit sig_FileDownloaded(takeResult(m_watcherFileDownload)); }

bool PlixConferenceOperations::fileDownloadAbort() { return m_restApi && m_restApi->fileDownloadAbort(); }

bool PlixConferenceOperations::uploadCrashLog(QString zipPath, QString description) {
  return startOperation(
      "PlixConferenceOperations::uploadCrashLog", m_restApi, m_watcherUploadCrashLog, [&](MeetingInterface *api) {
        return api->startUploadCrashLog(zipPath.toStdString(), description.toStdString(), CallbackInfo_s(),
                                        Completion(this, &PlixConferenceOperations::OnComplete_UploadCrashLog));
      });
}

// The engine keeps its record; the controller gets a copy (an empty failure
// record when the engine gave none).
void PlixConferenceOperations::OnComplete_UploadCrashLog() {
  const ServerResponse *response = takeResult(m_watcherUploadCrashLog);
  emit sig_UploadCrashLog(response ? *response : ServerResponse());
}
