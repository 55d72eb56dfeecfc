// File downloads and the crash-log upload (session/filetransfers.h) through
// the main REST binding.

#include "session/filetransfers.h"
#include "session/plixconferenceoperations.h"

bool PlixConferenceOperations::fileDownload(QString url, QString localPath) {
  return m_fileTransfers->fileDownload(m_restApi, url, localPath);
}

bool PlixConferenceOperations::fileDownloadAbort() { return m_restApi && m_restApi->fileDownloadAbort(); }

bool PlixConferenceOperations::uploadCrashLog(QString zipPath, QString description) {
  return m_fileTransfers->uploadCrashLog(m_restApi, zipPath, description);
}
