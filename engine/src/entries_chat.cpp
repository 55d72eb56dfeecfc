// The chat entry points (see engine/quorvantis_chat_entrypoints.h).

#include "chat.h"
#include "engine/quorvantis_chat_entrypoints.h"

using namespace qv;

namespace {

// Stops exceptions at the entry points by returning failed instead. The type of failed comes from
// the call's own result, so a plain 0 or &failed converts to it. That type cannot be void, which
// is why the entry points without a result return a dummy 0 from their lambdas.
template <class Call>
auto guarded(Call call, decltype(call()) failed) noexcept -> decltype(call()) {
  try {
    return call();
  } catch (...) {
    return failed;
  }
}

}  // namespace

void ChatInit(ChatConfig *config, ChatProxySetting *proxy) {
  guarded([&] {
    // A null config or proxy is replaced by a default-constructed one, so init() gets an object in
    // both places.
    Chat::instance().init(config ? *config : ChatConfig(), proxy ? *proxy : ChatProxySetting());
    return 0;
  }, 0);
}

void ChatUnInit() {
  guarded([] {
    Chat::instance().uninit();
    return 0;
  }, 0);
}

void ChatChangeProxySettings(ChatProxySetting *proxy) {
  guarded([&] {
    // Here null means no change: the current proxy stays, where ChatInit() would put in a default
    // one.
    if (proxy) Chat::instance().changeProxy(*proxy);
    return 0;
  }, 0);
}

void ChatReconnectCallbacks() {
  guarded([] {
    Chat::instance().reconnectCallbacks();
    return 0;
  }, 0);
}

int64_t ChatCurrentTimestamp() {
  return guarded([] { return Chat::instance().timestamp(); }, int64_t(0));
}

ChatAPIResponse *ChatSetPresenceStatus(const std::string &status, int64_t timeStamp, const std::string &recipient) {
  // Static because its address is returned and must outlive the call. Failed calls of this
  // function share the one object, so callers must neither free it nor write to it.
  static ChatAPIResponse failed;
  return guarded([&] { return Chat::instance().setPresence(status, timeStamp, recipient); }, &failed);
}

ChatAPIResponse *ChatSendMessage(const std::string &message, std::list<std::string> &recipients, int64_t timeStamp) {
  static ChatAPIResponse failed;
  return guarded([&] { return Chat::instance().send(message, recipients, timeStamp); }, &failed);
}

HistoryStatusList *ChatGetStatusHistory() {
  static HistoryStatusList failed;
  return guarded([] { return Chat::instance().statusHistory(); }, &failed);
}

HistoryMessageList *ChatGetLimitedPublicMessageHistory(int count) {
  static HistoryMessageList failed;
  return guarded([&] { return Chat::instance().publicHistory(count); }, &failed);
}

ChatAPIResponse *ChatFileUnShare(const std::string &fileId, const std::string &fileName,
                                 std::list<std::string> &recipients, int64_t timeStamp) {
  static ChatAPIResponse failed;
  return guarded([&] { return Chat::instance().unshare(fileId, fileName, recipients, timeStamp); }, &failed);
}

// A thrown error comes back as 0 here, since the result is a number and needs no static fallback
// record.
int ChatFileShare(const std::string &fileId, const std::string &filePath, std::list<std::string> &recipients,
                  int64_t timeStamp) {
  return guarded([&] { return Chat::instance().share(fileId, filePath, recipients, timeStamp); }, 0);
}

// Only the file id and the save path are used; the two unnamed parameters do not reach Chat.
int ChatFileDownload(const std::string &fileId, int64_t, const std::string &, const std::string &savePath) {
  return guarded([&] { return Chat::instance().download(fileId, savePath); }, 0);
}

// Both abort functions use the same Chat method and tell it by name which entry point was called.
int ChatFileDownloadAbort(const std::string &fileId) {
  return guarded([&] { return Chat::instance().abort("ChatFileDownloadAbort", fileId); }, 0);
}

int ChatFileShareAbort(const std::string &fileId) {
  return guarded([&] { return Chat::instance().abort("ChatFileShareAbort", fileId); }, 0);
}
