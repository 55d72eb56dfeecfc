#pragma once

#include <QString>

class QObject;

// The file download of the session controller, as the version check and
// the update dialog use it. Its notifier emits "sig_versionFileDownloaded(int)"
// and "sig_latestSetupDownloaded(int)" with the download's HTTP status. GUI
// thread.
class FileDownloader {
 public:
  virtual ~FileDownloader() = default;
  virtual QObject *downloadNotifier() = 0;
  // Downloads url into localPath; exactly one completion signal follows.
  virtual void fileDownload(QString url, QString localPath) = 0;
  // True: the completion of the next downloads is "sig_latestSetupDownloaded".
  virtual void setSetupDownloadFlag(bool setupDownload) = 0;
  virtual void fileDownloadAbort() = 0;
};
