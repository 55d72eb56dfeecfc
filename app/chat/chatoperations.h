#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <list>
#include <string>

#include "records/chatrecords.h"
#include "records/enginemetatypes.h"

// The chat of a meeting, as the session controller drives it: start and
// stop, messages, presence, history and file transfers through the engine.
// Not built yet: every operation only logs its entry; the results arrive
// through the signals below, which the controller connects to its
// slots. GUI thread.
class ChatOperations : public QObject {
  Q_OBJECT
 public:
  explicit ChatOperations(QObject *controller);

  void chatInit(pConferenceInfo info, QMap<QString, QString> tokens);
  void chatUnInit();
  void chatReconnectCallbacks();
  void chatSendMessage(QString message, std::list<std::string> recipients);
  void setPresenceStatus(QString status, QString recipient);
  void getLimitedPublicMessageHistory(int count);
  // Until the chat is built: 0 for the timestamp, and 0 (nothing started) for
  // the transfers.
  qint64 getCurrentTimestamp();
  int chatFileShare(QString fileId, QString filePath, std::list<std::string> &recipients);
  void chatFileShareAbort(QString fileId);
  void chatFileUnShare(QString fileId, QString fileName, std::list<std::string> &recipients);
  int chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath);
  int chatFileDownloadAbort(QString fileId);
  // Hands the current proxy of NetworkInterface to the engine's chat.
  void changeProxySettings();

 signals:
  void sig_uploadMeetingStat(MeetingStatistics statistics);
  void sig_chatHTTPError(QString errorText);
  void sig_authHTTPError();
  // Engine thread, HTTP 407: the refused proxy user name and password.
  void ProxyRequired(QString userName, QString password);
  void sig_chatInitComplete();
  void sig_chatUnInitComplete();
  void sig_historyStatusListChange(pHistoryStatusList statusList);
  void sig_displayMessageHistory(pHistoryMessageList messages, bool isHistoryMessage);
  void sig_displayReceivedMessages(pReceivedMessage message);
  void sig_statusChangeReceived(pParticipantPresenceStatus status);
  void sig_fileUnShared(ChatAPIResponse response);
  void sig_fileStatusReceived(pFileShareStatus status);
};
