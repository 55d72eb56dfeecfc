/*
 * Drives the engine's chat from start to stop and turns its answers into signals. A start runs as
 * a chain of completions: init, presence "Online", presence history, then the first page of
 * messages, each step requesting the next. m_lifecycle decides whether a completion still counts,
 * and m_startReported keeps the start to a single report. Engine callbacks arrive on engine
 * threads, find the controller through the user data pointer and cross to its thread by blocking
 * signals. The slots there either pass the record on or translate an error into a user text.
 */
#include "chat/chatoperations.h"

#include <cstring>

#include "chat/chatinterface.h"
#include "shell/networkinterface.h"
#include "shell/trustedcertificates.h"
#include "shell/writelog.h"

namespace {

constexpr int kDefaultMessageLengthLimit = 512;
constexpr int kDefaultFileSizeLimit = 10240;
constexpr char kChatServerText[] = "Unable to connect to Chat Server";
constexpr char kFileServerText[] = "Unable to connect to File Share Server";

// A request without an answer is passed in as code 0 and so counts as failed.
bool isHttpSuccess(int responseCode) { return responseCode == 200 || responseCode == 204; }

// The pointer is the controller that buildConfig stored in config.userData, so the cast is valid
// only for callbacks registered there.
ChatOperations *controllerOf(void *userData) { return static_cast<ChatOperations *>(userData); }

// Copies text into one credential field: at most 511 bytes and a zero.
void copyCredential(char *field, const std::string &text) {
  const size_t length = std::min(text.size(), size_t(kProxyCredentialFieldSize - 1));
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

QString credentialText(const char *field) {
  // strnlen stops at the field's end, so a field without a terminating zero is not read past its
  // size.
  return QString::fromUtf8(field, int(strnlen(field, kProxyCredentialFieldSize)));
}

// The engine's chat callbacks (engine threads): each hands its record to the
// controller's blocking-queued signal and returns once the GUI thread has
// handled it.
void chatStatusChangeCallback(void *userData, ParticipantPresenceStatus *status) {
  emit controllerOf(userData)->StatusChangeReceived(status);
}

void chatMessageCallback(void *userData, ReceivedMessage *message) {
  emit controllerOf(userData)->ChatMessageReceived(message);
}

void chatFileStatusCallback(void *userData, FileShareStatus *status) {
  emit controllerOf(userData)->FileStatusReceived(status);
}

void chatAppStatsCallback(void *userData, MeetingStatistics statistics) {
  emit controllerOf(userData)->ChatAppStatsReceived(statistics);
}

// 407: the prompt, then the credentials to use written back for the engine.
void chatHttpErrorCallback(void *userData, ChatAPIResponse *response, char *proxyCredentials) {
  ChatOperations *controller = controllerOf(userData);
  // The buffer holds two fields of kProxyCredentialFieldSize bytes, user name first and password
  // second. A 407 without a buffer cannot be answered in place and goes out as an ordinary HTTP
  // error.
  if (response && response->responseCode == 407 && proxyCredentials) {
    emit controller->ProxyRequired(credentialText(proxyCredentials),
                                   credentialText(proxyCredentials + kProxyCredentialFieldSize));
    // Read after the emit has returned, so the values written back include what the prompt
    // changed.
    const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
    copyCredential(proxyCredentials, proxy.userName);
    copyCredential(proxyCredentials + kProxyCredentialFieldSize, proxy.password);
    return;
  }
  // The signal carries a copy; a null response becomes a default one, so the slot needs no null
  // check.
  emit controller->HTTPError(response ? *response : ChatAPIResponse());
}

}  // namespace

ChatOperations::ChatOperations(QObject *) : QObject(nullptr), m_interface(new ChatInterface()) {
  // Has to come before the queued connections below, which can only carry argument types known to
  // the meta-type system.
  registerChatMetaTypes();
  m_interface->Init();
  // The binding's prompt is the controller's: same receiver, same blocking hop.
  connect(m_interface, &ChatInterface::sig_ProxyRequired, this, &ChatOperations::ProxyRequired,
          Qt::DirectConnection);
  // Blocking keeps the engine thread inside its callback until the slot is done, so the record
  // pointers stay usable there. For the same reason these signals must not be emitted on the
  // controller's own thread, where the wait would deadlock.
  connect(this, &ChatOperations::ChatAppStatsReceived, this, &ChatOperations::OnChatAppStatsReceived,
          Qt::BlockingQueuedConnection);
  connect(this, &ChatOperations::FileStatusReceived, this, &ChatOperations::OnFileStatusReceived,
          Qt::BlockingQueuedConnection);
  connect(this, &ChatOperations::ChatMessageReceived, this, &ChatOperations::OnChatMessageReceived,
          Qt::BlockingQueuedConnection);
  connect(this, &ChatOperations::StatusChangeReceived, this, &ChatOperations::OnStatusChangeReceived,
          Qt::BlockingQueuedConnection);
  connect(this, &ChatOperations::HTTPError, this, &ChatOperations::OnChatHTTPError, Qt::BlockingQueuedConnection);
}

// Waits in the binding's destructor for running workers, while this object still exists to relay a
// prompt signal.
ChatOperations::~ChatOperations() { delete m_interface; }

ChatConfig ChatOperations::buildConfig(const ConferenceInfo *info) {
  ChatConfig config;
  config.caFilePath = TrustedCertificates::bundlePath().toStdString();
  config.userData = this;
  config.messageLengthLimit = kDefaultMessageLengthLimit;
  config.fileSizeLimit = kDefaultFileSizeLimit;
  config.onStatusChange = chatStatusChangeCallback;
  config.onMessage = chatMessageCallback;
  config.onHttpError = chatHttpErrorCallback;
  config.onFileStatus = chatFileStatusCallback;
  config.onAppStats = chatAppStatsCallback;
  // Without a meeting record the engine still gets the callbacks, the CA bundle and the default
  // limits, but no identity or channel.
  if (!info) return config;
  config.displayName = info->user.firstName + " " + info->user.lastName;
  config.userID = std::to_string(info->self.participantId);
  config.meetingID = info->meetingId;
  config.memberID = std::to_string(info->properties.meetingNumericId);
  // Starts with the first channel, or an empty one if there are none, and each type 1 entry then
  // overwrites the choice. Types 0, 1, 2, 1 select the fourth entry; types 0, 2 keep the first.
  MessagingChannelInfo channel = info->channels.empty() ? MessagingChannelInfo() : info->channels.front();
  for (const MessagingChannelInfo &entry : info->channels)
    if (entry.type == 1) channel = entry;
  config.channelText1 = channel.text[1];
  config.channelText3 = channel.text[3];
  config.channelText6 = channel.text[6];
  config.channelText7 = channel.text[7];
  config.channelText8 = channel.text[8];
  config.chatText1 = info->properties.chatText1;
  config.chatText2 = info->properties.chatText2;
  const int messageLimit = info->chatMessageLimit;
  // The unsigned subtraction checks both bounds at once: 4 becomes 0 and 4096 becomes 4092, both
  // accepted, while 3 or a negative value wraps to a huge number and keeps the default.
  if (messageLimit != 0 && unsigned(messageLimit) - 4u <= 4092u) config.messageLengthLimit = messageLimit;
  if (info->chatFileSizeLimit >= 1024) config.fileSizeLimit = info->chatFileSizeLimit;
  return config;
}

void ChatOperations::chatInit(pConferenceInfo info, QMap<QString, QString>) {
  TRACE_LOG(LOG_SEVERITY_INFO, "chatInit");
  // Built at once and by value, so a postponed start does not need the meeting record later.
  const ChatConfig config = buildConfig(info);
  if (m_lifecycle == Lifecycle::Starting || m_lifecycle == Lifecycle::Stopping) {
    // Overwrites an earlier follow-up: a stop and then a start requested during Starting leave
    // only the start.
    m_followUp = FollowUp::Init;
    m_followUpConfig = config;
    return;
  }
  startInit(config);
}

void ChatOperations::startInit(const ChatConfig &config) {
  m_config = config;
  // Each start owes one report of its own. The Starting state also makes isInitialised false, so
  // answers arriving for an earlier run are dropped meanwhile.
  m_startReported = false;
  m_lifecycle = Lifecycle::Starting;
  m_interface->runChatInit(m_config, this, [this] { OnComplete_ChatInit(); });
}

void ChatOperations::chatUnInit() {
  TRACE_LOG(LOG_SEVERITY_INFO, "chatUnInit initiated");
  if (m_lifecycle == Lifecycle::Starting || m_lifecycle == Lifecycle::Stopping) {
    m_followUp = FollowUp::UnInit;
    return;
  }
  // Also reached when idle: the engine's stop then runs anyway and ends in sig_chatUnInitComplete.
  startUnInit();
}

void ChatOperations::startUnInit() {
  m_startReported = false;
  // From here on the completions of an unfinished start chain return early, so an overtaken start
  // reports neither success nor failure.
  m_lifecycle = Lifecycle::Stopping;
  m_interface->runChatUnInit(this, [this] { OnComplete_ChatUnInit(); });
}

void ChatOperations::runFollowUp() {
  const FollowUp next = m_followUp;
  // Cleared before the follow-up starts; otherwise its own completion would run it again.
  m_followUp = FollowUp::None;
  if (next == FollowUp::Init) startInit(m_followUpConfig);
  if (next == FollowUp::UnInit) startUnInit();
}

void ChatOperations::OnComplete_ChatInit() {
  // The worker was given the proxy as it stood when the start was requested, so a change made
  // since then reaches the engine here.
  changeProxySettings();
  m_lifecycle = Lifecycle::Ready;
  m_interface->runChatSetPresenceStatus("Online", QString(), this,
                                        [this](ChatAPIResponse *result) { OnComplete_ChatSetPresenceStatus(result); });
  // Runs last because a follow-up leaves the Ready state at once. After a postponed stop the state
  // is Stopping, and the answer to the presence request just sent is ignored.
  runFollowUp();
}

void ChatOperations::OnComplete_ChatSetPresenceStatus(ChatAPIResponse *result) {
  // The answer may arrive after a stop or a new start has begun; it must not continue the chain
  // then.
  if (!isInitialised()) return;
  if (!result || result->resultType != CHAT_STATUS_MESSAGE_SENT) {
    // -1 stands for a missing answer and lies outside the name table, so it is logged as
    // CHAT_API_UNKNOWN_ERROR.
    reportStartFailed("ChatSetPresenceStatus", result ? result->resultType : -1);
    return;
  }
  m_interface->runChatGetStatusHistory(this, [this](HistoryStatusList *list) { OnComplete_ChatGetStatusHistory(list); });
}

void ChatOperations::OnComplete_ChatGetStatusHistory(HistoryStatusList *statusList) {
  if (!isInitialised()) return;
  // Emitted before the result is checked, so receivers also get failed lists and a null pointer.
  emit sig_historyStatusListChange(statusList);
  // Checked again because a slot called by the emit may have stopped the chat.
  if (!isInitialised()) return;
  if (!statusList || statusList->response.resultType != CHAT_STATUS_UPDATE_SUCCESS) {
    reportStartFailed("ChatGetStatusHistory", statusList ? statusList->response.resultType : -1);
    return;
  }
  getLimitedPublicMessageHistory(kHistoryPageSize);
}

// Later presence answers ("Online" again) run the same steps; only a start
// still waiting for its end reports their failure.
void ChatOperations::reportStartFailed(const char *step, int resultType) {
  if (m_startReported) return;
  // Set before the emit, so a slot that calls back into the controller cannot cause a second
  // report.
  m_startReported = true;
  TRACE_LOG(LOG_SEVERITY_ERROR, "Chat start failed at %s - %s", step, resultTypeName(resultType));
  emit sig_chatInitFailed();
}

void ChatOperations::OnComplete_ChatGetLimitedPublicMessageHistory(HistoryMessageList *messages) {
  if (!isInitialised()) return;
  // Only the first page after a start announces completion, ahead of its messages; later pages
  // just deliver theirs. Once a failure has been reported, a later page does not announce
  // completion either. The page itself may be null, which is passed on and not treated as a failed
  // start.
  if (!m_startReported) {
    m_startReported = true;
    emit sig_chatInitComplete();
  }
  emit sig_displayMessageHistory(messages, true);
}

void ChatOperations::OnComplete_ChatUnInit() {
  // Set before the signal, so a listener already sees the chat as idle. The signal precedes the
  // follow-up, so the end of this stop is heard before a postponed start begins.
  m_lifecycle = Lifecycle::Idle;
  TRACE_LOG(LOG_SEVERITY_INFO, "chatUnInit finished");
  emit sig_chatUnInitComplete();
  runFollowUp();
}

// Unlike presence and history requests, a send is forwarded in any lifecycle state.
void ChatOperations::chatSendMessage(QString message, std::list<std::string> recipients) {
  m_interface->runChatSendMessage(message, std::move(recipients), this,
                                  [this](ChatAPIResponse *result) { OnComplete_ChatSendMessage(result); });
}

void ChatOperations::OnComplete_ChatSendMessage(ChatAPIResponse *result) {
  const int code = result ? result->responseCode : 0;
  // 401 and 403 have raised their own signal by now, so they get no second error text. What
  // remains, including 0 for no answer and a 407 left after the retries, gives the chat server
  // text.
  if (isHttpSuccess(code) || reportedAsPermissionDenied(code)) return;
  TRACE_LOG(LOG_SEVERITY_ERROR, "Chat message not sent - %d", code);
  emit sig_chatHTTPError(kChatServerText);
}

bool ChatOperations::reportedAsPermissionDenied(int responseCode) {
  if (responseCode != 401 && responseCode != 403) return false;
  TRACE_LOG(LOG_SEVERITY_ERROR, "SERVER_PERMISSION_DENIED");
  emit sig_authHTTPError();
  return true;
}

void ChatOperations::setPresenceStatus(QString status, QString recipient) {
  if (!isInitialised()) return;
  // The completion only runs for "Online", and it then fetches the presence history and a message
  // page again.
  m_interface->runChatSetPresenceStatus(status, recipient, this,
                                        [this](ChatAPIResponse *result) { OnComplete_ChatSetPresenceStatus(result); });
}

void ChatOperations::getLimitedPublicMessageHistory(int count) {
  if (!isInitialised()) return;
  m_interface->runChatGetLimitedPublicMessageHistory(
      count, this, [this](HistoryMessageList *messages) { OnComplete_ChatGetLimitedPublicMessageHistory(messages); });
}

void ChatOperations::chatFileUnShare(QString fileId, QString fileName, std::list<std::string> &recipients) {
  // The list is copied into the worker, so the caller's list may change or go away after the
  // return.
  m_interface->runChatFileUnShare(fileId, fileName, recipients, this,
                                  [this](ChatAPIResponse result) { OnComplete_ChatFileUnShare(result); });
}

void ChatOperations::OnComplete_ChatFileUnShare(ChatAPIResponse result) {
  // Every other code, including 0 from a missing entry point, ends in the file server text.
  if (isHttpSuccess(result.responseCode)) {
    emit sig_fileUnShared(result);
    return;
  }
  TRACE_LOG(LOG_SEVERITY_ERROR, "File unshare failed - %d", result.responseCode);
  emit sig_chatHTTPError(kFileServerText);
}

const char *ChatOperations::resultTypeName(int resultType) {
  // Indexed directly by the result type, so the order must match the enum's values, with
  // CHAT_FILE_DOWNLOAD_FAILED as the last of the 17 names.
  static const char *const names[] = {
      "CHAT_MESSAGE_SENT",        "CHAT_MESSAGE_FAILED",        "CHAT_MESSAGE_RECEPTION_SUCCESS",
      "CHAT_MESSAGE_RECEPTION_FAILED", "CHAT_STATUS_UPDATE_SUCCESS", "CHAT_STATUS_UPDATE_FAILED",
      "CHAT_STATUS_MESSAGE_SENT", "CHAT_STATUS_SENDING_FAILED", "CHAT_FILE_NOT_FOUND",
      "CHAT_FILE_UPLOAD_SUCCESS", "CHAT_FILE_UPLOAD_FAILED",    "CHAT_FILE_DELETE_SUCCESS",
      "CHAT_FILE_DELETE_FAILED",  "CHAT_FILE_ABORT_FAILED",     "CHAT_API_UNKNOWN_ERROR",
      "CHAT_FILE_DOWNLOAD_SUCCESS", "CHAT_FILE_DOWNLOAD_FAILED",
  };
  return resultType >= 0 && resultType <= CHAT_FILE_DOWNLOAD_FAILED ? names[resultType] : "CHAT_API_UNKNOWN_ERROR";
}

QString ChatOperations::errorTextFor(int resultType) {
  // Result types not listed, unknown values included, fall back to the chat server text.
  switch (resultType) {
    case CHAT_FILE_NOT_FOUND: return "Error in Opening file";
    case CHAT_FILE_UPLOAD_FAILED:
    case CHAT_FILE_DELETE_FAILED:
    case CHAT_FILE_ABORT_FAILED:
    case CHAT_FILE_DOWNLOAD_FAILED: return kFileServerText;
    default: return kChatServerText;
  }
}

void ChatOperations::OnChatHTTPError(ChatAPIResponse response) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "OnChatHTTPError - %d", response.responseCode);
  // The permission check comes first: for 401 or 403 the result type is neither logged nor shown.
  if (reportedAsPermissionDenied(response.responseCode)) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", resultTypeName(response.resultType));
  emit sig_chatHTTPError(errorTextFor(response.resultType));
}

void ChatOperations::OnChatAppStatsReceived(MeetingStatistics statistics) { emit sig_uploadMeetingStat(statistics); }

// Nothing is kept here. The engine's callback stays open until directly connected receivers have
// returned, so they can read the record through the pointer.
void ChatOperations::OnFileStatusReceived(pFileShareStatus status) { emit sig_fileStatusReceived(status); }

void ChatOperations::OnChatMessageReceived(pReceivedMessage message) { emit sig_displayReceivedMessages(message); }

void ChatOperations::OnStatusChangeReceived(pParticipantPresenceStatus status) {
  emit sig_statusChangeReceived(status);
}

// The transfer calls go straight to the engine on the caller's thread; their return value is the
// engine's, or 0 without the entry point.
int ChatOperations::chatFileShare(QString fileId, QString filePath, std::list<std::string> &recipients) {
  return m_interface->chatFileShare(fileId, filePath, recipients);
}

int ChatOperations::chatFileShareAbort(QString fileId) { return m_interface->chatFileShareAbort(fileId); }

int ChatOperations::chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath) {
  return m_interface->chatFileDownload(fileId, fileSize, fileUrl, savePath);
}

int ChatOperations::chatFileDownloadAbort(QString fileId) { return m_interface->chatFileDownloadAbort(fileId); }

void ChatOperations::changeProxySettings() {
  // A local snapshot whose address is passed for the length of the call. A later change of the
  // settings needs another call to reach the engine.
  ChatProxySetting proxy = ChatInterface::getChatProxySetting();
  m_interface->chatChangeProxySettings(&proxy);
}

void ChatOperations::chatReconnectCallbacks() { m_interface->chatReconnectCallbacks(); }

qint64 ChatOperations::getCurrentTimestamp() { return m_interface->chatCurrentTimestamp(); }
