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

void ChatOperations::chatInit(pConferenceInfo, QMap<QString, QString>) { logPendingFeature(TRACE_FUNCTION); }

void ChatOperations::chatUnInit() { logPendingFeature(TRACE_FUNCTION); }

void ChatOperations::chatReconnectCallbacks() { logPendingFeature(TRACE_FUNCTION); }

void ChatOperations::chatSendMessage(QString, std::list<std::string>) {
  logPendingFeature(TRACE_FUNCTION);
}

void ChatOperations::setPresenceStatus(QString, QString) { logPendingFeature(TRACE_FUNCTION); }

void ChatOperations::getLimitedPublicMessageHistory(int) {
  logPendingFeature(TRACE_FUNCTION);
}

qint64 ChatOperations::getCurrentTimestamp() {
  logPendingFeature(TRACE_FUNCTION);
  return 0;
}

int ChatOperations::chatFileShare(QString, QString, std::list<std::string> &) {
  logPendingFeature(TRACE_FUNCTION);
  return 0;
}

void ChatOperations::chatFileShareAbort(QString) { logPendingFeature(TRACE_FUNCTION); }

void ChatOperations::chatFileUnShare(QString, QString, std::list<std::string> &) {
  logPendingFeature(TRACE_FUNCTION);
}

int ChatOperations::chatFileDownload(QString, qint64, QString, QString) {
  logPendingFeature(TRACE_FUNCTION);
  return 0;
}

int ChatOperations::chatFileDownloadAbort(QString) {
  logPendingFeature(TRACE_FUNCTION);
  return 0;
}

void ChatOperations::changeProxySettings() { logPendingFeature(TRACE_FUNCTION); }
