#include "chat/chatoperations.h"

#include "session/pendingfeature.h"
#include "session/plixconference.h"

ChatOperations::ChatOperations(PlixConference *controller) : QObject(nullptr) {
  qRegisterMetaType<ChatAPIResponse>("ChatAPIResponse");
  qRegisterMetaType<pReceivedMessage>("pReceivedMessage");
  qRegisterMetaType<pHistoryMessageList>("pHistoryMessageList");
  qRegisterMetaType<pHistoryStatusList>("pHistoryStatusList");
  qRegisterMetaType<pParticipantPresenceStatus>("pParticipantPresenceStatus");
  qRegisterMetaType<pFileShareStatus>("pFileShareStatus");

  using C = PlixConference;
  connect(this, &ChatOperations::sig_chatInitComplete, controller, &C::on_chatInitComplete);
  connect(this, &ChatOperations::sig_chatUnInitComplete, controller, &C::on_chatUnInitComplete);
  connect(this, &ChatOperations::sig_historyStatusListChange, controller, &C::on_historyStatusListChange);
  connect(this, &ChatOperations::sig_displayMessageHistory, controller, &C::on_displayMessageHistory);
  connect(this, &ChatOperations::sig_displayReceivedMessages, controller, &C::on_displayReceivedMessages);
  connect(this, &ChatOperations::sig_statusChangeReceived, controller, &C::on_statusChangeReceived);
  connect(this, &ChatOperations::sig_fileUnShared, controller, &C::on_chatFileUnShared);
  connect(this, &ChatOperations::sig_fileStatusReceived, controller, &C::on_chatFileStatusReceived);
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
