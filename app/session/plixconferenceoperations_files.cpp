// File downloads and the crash-log upload through the main REST binding.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

bool PlixConferenceOperations::fileDownload(QString url, QString localPath) {
  return m_fileDownload.start(__PRETTY_FUNCTION__, m_restApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::FileDownload, done, url.toStdString(), localPath.toStdString(),
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_FileDownload(int httpStatus) { emit sig_FileDownloaded(httpStatus); }

bool PlixConferenceOperations::fileDownloadAbort() { return m_restApi && m_restApi->fileDownloadAbort(); }

bool PlixConferenceOperations::uploadCrashLog(QString zipPath, QString description) {
  return m_uploadCrashLog.start(__PRETTY_FUNCTION__, m_restApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::UploadCrashLog, done, zipPath.toStdString(), description.toStdString(),
                      CallbackInfo_s());
  });
}

// The engine keeps its record; the controller gets a copy (an empty failure
// record when the engine gave none).
void PlixConferenceOperations::OnComplete_UploadCrashLog(ServerResponse *response) {
  emit sig_UploadCrashLog(response ? *response : ServerResponse());
}
