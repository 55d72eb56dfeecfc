/*
 * Starts a download or a crash-log upload on the caller's binding and reports the result as a
 * signal once its worker has ended; each operation has its own ServerCall member, so neither holds
 * up the other.
 */
#include "session/filetransfers.h"

FileTransfers::FileTransfers(QObject *parent) : QObject(parent) {}

bool FileTransfers::fileDownload(MeetingInterface *binding, QString url, QString localPath) {
  // The lambda holds the parameters by reference, so it must run before this method returns;
  // toStdString makes separate strings for the call.
  return m_fileDownload.start(__PRETTY_FUNCTION__, binding, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::FileDownload, done, url.toStdString(), localPath.toStdString(),
                      CallbackInfo_s());
  });
}

void FileTransfers::OnComplete_FileDownload(int httpStatus) { emit sig_FileDownloaded(httpStatus); }

bool FileTransfers::uploadCrashLog(MeetingInterface *binding, QString zipPath, QString description) {
  return m_uploadCrashLog.start(__PRETTY_FUNCTION__, binding, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::UploadCrashLog, done, zipPath.toStdString(), description.toStdString(),
                      CallbackInfo_s());
  });
}

// The engine keeps its record; the receiver gets a copy (an empty failure
// record when the engine gave none).
void FileTransfers::OnComplete_UploadCrashLog(ServerResponse *response) {
  emit sig_UploadCrashLog(response ? *response : ServerResponse());
}
