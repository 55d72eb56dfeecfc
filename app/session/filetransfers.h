#pragma once

#include <QObject>
#include <QString>

#include "session/operationrequest.h"

// File downloads and the crash-log upload through a REST binding, one of
// each at a time. Owned by the operations object, which hands in its main
// binding with every request; GUI thread.
class FileTransfers : public QObject {
  Q_OBJECT
 public:
  explicit FileTransfers(QObject *parent = nullptr);

  // Downloads url into localPath; sig_FileDownloaded(HTTP status) follows.
  // False when the request was refused (nothing follows then).
  bool fileDownload(MeetingInterface *binding, QString url, QString localPath);
  // Uploads a zipped log package; sig_UploadCrashLog follows. False when
  // refused (no binding, or an upload runs).
  bool uploadCrashLog(MeetingInterface *binding, QString zipPath, QString description);

 signals:
  void sig_FileDownloaded(int httpStatus);
  void sig_UploadCrashLog(ServerResponse response);

 private:
  void OnComplete_FileDownload(int httpStatus);
  void OnComplete_UploadCrashLog(ServerResponse *response);

  ServerCall<int> m_fileDownload{this, &FileTransfers::OnComplete_FileDownload};
  ServerCall<ServerResponse *> m_uploadCrashLog{this, &FileTransfers::OnComplete_UploadCrashLog};
};
