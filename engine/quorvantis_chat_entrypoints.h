#pragma once

// The chat entry points of the engine library "quorvantis", resolved by the
// chat binding the same way as the session core's (decltype(&Name)).
//
// The chat is one per process: ChatInit starts it for a meeting and
// ChatUnInit stops it. Calls are made from the GUI thread and from pool
// threads alike; none calls a program callback on the caller's thread.
// Result records stay the engine's (valid at least until the same entry
// point has been called eight more times).

#include "engine/quorvantis_chat_abi.h"
#include "engine/quorvantis_entrypoints.h"

extern "C" {

QV_API void ChatInit(ChatConfig *config, ChatProxySetting *proxy);
QV_API void ChatUnInit();
QV_API void ChatChangeProxySettings(ChatProxySetting *proxy);
QV_API void ChatReconnectCallbacks();
// Milliseconds of the chat service's clock; never the same value twice.
QV_API int64_t ChatCurrentTimestamp();
QV_API ChatAPIResponse *ChatSetPresenceStatus(const std::string &status, int64_t timeStamp,
                                              const std::string &recipient);
QV_API ChatAPIResponse *ChatSendMessage(const std::string &message, std::list<std::string> &recipients,
                                        int64_t timeStamp);
QV_API HistoryStatusList *ChatGetStatusHistory();
QV_API HistoryMessageList *ChatGetLimitedPublicMessageHistory(int count);
QV_API ChatAPIResponse *ChatFileUnShare(const std::string &fileId, const std::string &fileName,
                                        std::list<std::string> &recipients, int64_t timeStamp);
QV_API int ChatFileShare(const std::string &fileId, const std::string &filePath, std::list<std::string> &recipients,
                         int64_t timeStamp);
QV_API int ChatFileDownload(const std::string &fileId, int64_t fileSize, const std::string &fileUrl,
                            const std::string &savePath);
QV_API int ChatFileDownloadAbort(const std::string &fileId);
QV_API int ChatFileShareAbort(const std::string &fileId);

}  // extern "C"

#define QV_CHAT_ENTRY_POINTS(X)                                                                 \
  X(ChatInit) X(ChatUnInit) X(ChatChangeProxySettings) X(ChatReconnectCallbacks)                \
  X(ChatCurrentTimestamp) X(ChatSetPresenceStatus) X(ChatSendMessage) X(ChatGetStatusHistory)   \
  X(ChatGetLimitedPublicMessageHistory) X(ChatFileUnShare) X(ChatFileShare) X(ChatFileDownload) \
  X(ChatFileDownloadAbort) X(ChatFileShareAbort)
