#pragma once

#include <QObject>
#include <QString>

#include "records/enginemetatypes.h"

class ChatOperations;
class PlixConferenceOperations;

// Downloads through the engine (the version file and the installer), the
// crash-log upload and the chat panel's file transfers. GUI thread.
class DownloadsArea : public QObject {
  Q_OBJECT
 public:
  DownloadsArea(PlixConferenceOperations *operations, ChatOperations *chat, QObject *parent);

  // Downloads url into localPath; sig_downloadEnded and then one of the
  // two completion signals follow, also for a refused download (status 0,
  // after the return).
  void fileDownload(QString url, QString localPath);
  // Whether the next downloads are the installer; kept until changed.
  void setSetupDownloadFlag(bool setupDownload) { m_setupDownload = setupDownload; }
  // Makes a running download end early; its completion follows as usual.
  void fileDownloadAbort();
  void OnComplete_FileDownload(int httpResponse);
  // Uploads a zipped log package; the operations object answers, or, when
  // it refused the upload (no main binding, or another upload runs),
  // sig_crashLogSent with HTTP status 0 after the return.
  void uploadCrashLog(QString zipPath, QString description);
  // The chat panel's transfers; each returns the chat operations' answer.
  int chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath);
  int chatFileDownloadAbort(QString fileId);

 signals:
  void sig_downloadEnded();
  void sig_versionFileDownloaded(int httpStatus);
  void sig_latestSetupDownloaded(int httpStatus);
  void sig_crashLogSent(ServerResponse response);

 private:
  PlixConferenceOperations *m_operations;
  ChatOperations *m_chat;
  bool m_setupDownload = false;
};
