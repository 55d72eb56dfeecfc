#pragma once

#include <QObject>
#include <QString>

// Announces the end of the version file's download, with its HTTP status.
class DownloadNotices : public QObject {
  Q_OBJECT
 signals:
  void sig_versionFileDownloaded(int httpStatus);
};

// The file download of the session controller, as the version check uses
// it. GUI thread.
class FileDownloader {
 public:
  virtual ~FileDownloader() = default;
  virtual DownloadNotices *downloadNotifier() = 0;
  // Downloads url into localPath; exactly one completion follows: on the
  // notifier for the version file, else as the controller's
  // sig_latestSetupDownloaded.
  virtual void fileDownload(QString url, QString localPath) = 0;
  // True: the completion of the next downloads is sig_latestSetupDownloaded.
  virtual void setSetupDownloadFlag(bool setupDownload) = 0;
  virtual void fileDownloadAbort() = 0;
};
