#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <list>
#include <string>

#include "records/chatrecords.h"
#include "records/enginemetatypes.h"

class ChatInterface;

// The chat controller: the chat of a meeting as the session controller
// drives it. Starts and stops the engine's chat, runs the start-up chain
// (presence "Online", the presence history, the last 25 public messages),
// forwards sends, presence, history pages and file transfers to the
// binding, and turns completions, engine callbacks and errors into signals.
// Every start ends in one report: sig_chatInitComplete with its first
// history, or sig_chatInitFailed when a step of the chain fails (a start
// that a stop overtakes reports only the stop). GUI thread.
//
// Start and stop follow a small state (idle, starting, ready, stopping): a
// start or stop asked for while one is under way is kept as the one
// follow-up (the later ask wins) and runs when the running one completes.
// Presence changes and history pages are dropped unless the chat is ready.
class ChatOperations : public QObject {
  Q_OBJECT
 public:
  enum class Lifecycle { Idle, Starting, Ready, Stopping };

  static constexpr int kHistoryPageSize = 25;

  explicit ChatOperations(QObject *controller);
  ~ChatOperations() override;

  void chatInit(pConferenceInfo info, QMap<QString, QString> tokens);
  void chatUnInit();
  void chatReconnectCallbacks();
  void chatSendMessage(QString message, std::list<std::string> recipients);
  void setPresenceStatus(QString status, QString recipient);
  void getLimitedPublicMessageHistory(int count);
  qint64 getCurrentTimestamp();
  int chatFileShare(QString fileId, QString filePath, std::list<std::string> &recipients);
  int chatFileShareAbort(QString fileId);
  void chatFileUnShare(QString fileId, QString fileName, std::list<std::string> &recipients);
  int chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath);
  int chatFileDownloadAbort(QString fileId);
  // Hands the current proxy of NetworkInterface to the engine's chat.
  void changeProxySettings();

  Lifecycle lifecycle() const { return m_lifecycle; }
  bool isInitialised() const { return m_lifecycle == Lifecycle::Ready; }

  // The engine's start-up configuration for the meeting record: display
  // name, ids, the last type-1 messaging channel (else the first), chat
  // texts, the CA bundle, the callbacks and the limits (message length 512
  // unless 4..4096, file size 10240 unless at least 1024).
  ChatConfig buildConfig(const ConferenceInfo *info);
  // The user text of an engine-reported error's result type.
  static QString errorTextFor(int resultType);
  static const char *resultTypeName(int resultType);

 signals:
  // Engine threads, for the controller's own slots (blocking queued).
  void ProxyRequired(QString userName, QString password);
  void HTTPError(ChatAPIResponse response);
  void ChatAppStatsReceived(MeetingStatistics statistics);
  void FileStatusReceived(pFileShareStatus status);
  void ChatMessageReceived(pReceivedMessage message);
  void StatusChangeReceived(pParticipantPresenceStatus status);

  void sig_uploadMeetingStat(MeetingStatistics statistics);
  void sig_chatInitComplete();
  void sig_chatInitFailed();
  void sig_chatUnInitComplete();
  void sig_displayReceivedMessages(pReceivedMessage message);
  void sig_statusChangeReceived(pParticipantPresenceStatus status);
  void sig_displayMessageHistory(pHistoryMessageList messages, bool isHistoryMessage);
  void sig_historyStatusListChange(pHistoryStatusList statusList);
  void sig_fileUnShared(ChatAPIResponse response);
  void sig_fileStatusReceived(pFileShareStatus status);
  void sig_chatHTTPError(QString errorText);
  void sig_authHTTPError();

 private slots:
  void OnComplete_ChatInit();
  void OnComplete_ChatSetPresenceStatus(ChatAPIResponse *result);
  void OnComplete_ChatGetStatusHistory(HistoryStatusList *statusList);
  void OnComplete_ChatGetLimitedPublicMessageHistory(HistoryMessageList *messages);
  void OnComplete_ChatSendMessage(ChatAPIResponse *result);
  void OnComplete_ChatFileUnShare(ChatAPIResponse result);
  void OnComplete_ChatUnInit();
  void OnChatHTTPError(ChatAPIResponse response);
  void OnChatAppStatsReceived(MeetingStatistics statistics);
  void OnFileStatusReceived(pFileShareStatus status);
  void OnChatMessageReceived(pReceivedMessage message);
  void OnStatusChangeReceived(pParticipantPresenceStatus status);

 private:
  enum class FollowUp { None, Init, UnInit };

  void startInit(const ChatConfig &config);
  void startUnInit();
  void runFollowUp();
  // 401 and 403 raise sig_authHTTPError; true when the code was one of them.
  bool reportedAsPermissionDenied(int responseCode);
  // The start's chain stopped at the step: reported once per start.
  void reportStartFailed(const char *step, int resultType);

  ChatInterface *m_interface;
  ChatConfig m_config;
  Lifecycle m_lifecycle = Lifecycle::Idle;
  bool m_startReported = false;  // the start's end (its first history or its failure) was reported
  FollowUp m_followUp = FollowUp::None;
  ChatConfig m_followUpConfig;
};
