#include "chat/chatoperations.h"

#include "shell/pendingfeature.h"

ChatOperations::ChatOperations(QObject *) : QObject(nullptr) {
  qRegisterMetaType<ChatAPIResponse>("ChatAPIResponse");
  qRegisterMetaType<pReceivedMessage>("pReceivedMessage");
  qRegisterMetaType<pHistoryMessageList>("pHistoryMessageList");
  qRegisterMetaType<pHistoryStatusList>("pHistoryStatusList");
  qRegisterMetaType<pParticipantPresenceStatus>("pParticipantPresenceStatus");
  qRegisterMetaType<pFileShareStatus>("pFileShareStatus");
}

void ChatOperations::chatInit(pConferenceInfo, QMap<QString, QString>) { logPendingFeature("ChatOperations::chatInit"); }

void ChatOperations::chatUnInit() { logPendingFeature("ChatOperations::chatUnInit"); }

void ChatOperations::chatReconnectCallbacks() { logPendingFeature("ChatOperations::chatReconnectCallbacks"); }

void ChatOperations::chatSendMessage(QString, std::list<std::string>) {
  logPendingFeature("ChatOperations::chatSendMessage");
}

void ChatOperations::setPresenceStatus(QString, QString) { logPendingFeature("ChatOperations::setPresenceStatus"); }

void ChatOperations::getLimitedPublicMessageHistory(int) {
  logPendingFeature("ChatOperations::getLimitedPublicMessageHistory");
}

qint64 ChatOperations::getCurrentTimestamp() {
  logPendingFeature("ChatOperations::getCurrentTimestamp");
  return 0;
}

int ChatOperations::chatFileShare(QString, QString, std::list<std::string> &) {
  logPendingFeature("ChatOperations::chatFileShare");
  return 0;
}

void ChatOperations::chatFileShareAbort(QString) { logPendingFeature("ChatOperations::chatFileShareAbort"); }

void ChatOperations::chatFileUnShare(QString, QString, std::list<std::string> &) {
  logPendingFeature("ChatOperations::chatFileUnShare");
}

int ChatOperations::chatFileDownload(QString, qint64, QString, QString) {
  logPendingFeature("ChatOperations::chatFileDownload");
  return 0;
}

int ChatOperations::chatFileDownloadAbort(QString) {
  logPendingFeature("ChatOperations::chatFileDownloadAbort");
  return 0;
}

void ChatOperations::changeProxySettings() { logPendingFeature("ChatOperations::changeProxySettings"); }
