#pragma once

// Records and callbacks of the engine's meeting chat. Like the session
// records (quorvantis_abi.h) they cross the boundary as they are: texts are
// UTF-8 std::string, lists std::list, maps std::map. Records the engine
// returns or hands to a callback stay the engine's; a callback's record is
// valid only during the call.

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "engine/quorvantis_abi.h"

// The result of a chat request; responseCode is the HTTP status (200 and
// 204 mean success).
struct ChatAPIResponse {
  int32_t responseCode = 0;
  std::string message;  // ChatFileUnShare: the id of the withdrawn file
  int32_t resultType = 0;  // a ChatResultType
};

enum ChatResultType : int32_t {
  CHAT_MESSAGE_SENT = 0,
  CHAT_MESSAGE_FAILED = 1,
  CHAT_MESSAGE_RECEPTION_SUCCESS = 2,
  CHAT_MESSAGE_RECEPTION_FAILED = 3,
  CHAT_STATUS_UPDATE_SUCCESS = 4,
  CHAT_STATUS_UPDATE_FAILED = 5,
  CHAT_STATUS_MESSAGE_SENT = 6,
  CHAT_STATUS_SENDING_FAILED = 7,
  CHAT_FILE_NOT_FOUND = 8,
  CHAT_FILE_UPLOAD_SUCCESS = 9,
  CHAT_FILE_UPLOAD_FAILED = 10,
  CHAT_FILE_DELETE_SUCCESS = 11,
  CHAT_FILE_DELETE_FAILED = 12,
  CHAT_FILE_ABORT_FAILED = 13,
  CHAT_FILE_DOWNLOAD_SUCCESS = 15,
  CHAT_FILE_DOWNLOAD_FAILED = 16,
};

// One message or file notice.
struct ChatMessageEntry {
  std::string senderParticipantName;
  std::string senderParticipantID;  // decimal
  std::string messageText;          // plain text
  std::string sharedFileName;
  std::string sharedFileID;
  int64_t sharedFileSize = 0;
  std::string chatMessageType;  // "Text" or "File"; "File" with text "File UnShared" withdraws a file
  std::string sharedFileURL;
  std::list<std::string> recipientParticipantList;  // empty: everybody
  int64_t messageTimeStamp = 0;
  std::string displayTimeString;
  bool isPrivate = false;
};

// One participant's presence.
struct PresenceStatusEntry {
  std::string displayName;
  std::string participantId;  // decimal
  std::string statusText;     // "typing", "idle", "Online", ...
  std::string recipientID;    // "0" for everyone, else the one participant addressed
};

using PresenceMap = std::map<std::string, PresenceStatusEntry>;  // by decimal participant id

struct ReceivedMessage {
  std::list<ChatMessageEntry> messages;
  PresenceMap senderPresence;
};

struct HistoryMessageList {
  std::list<ChatMessageEntry> messages;  // newest first
};

struct HistoryStatusList {
  PresenceMap statuses;
  ChatAPIResponse response;  // resultType 4 when the list is valid
};

struct ParticipantPresenceStatus {
  PresenceMap changes;
};

struct FileShareStatus {
  std::string fileID;
  int32_t transferState = 0;  // 0 progress, 1 finished, 2 abort answered, 3 download finished
  int32_t transferValue = 0;  // state 0: percent; state 2: low byte non-zero when the abort succeeded
};

struct ChatProxySetting {
  std::string proxyHostPort;
  std::string proxyUser;
  std::string proxyPassword;
  bool proxyEnabled = false;
};

typedef void (*ChatStatusChangeCallback)(void *userData, ParticipantPresenceStatus *status);
typedef void (*ChatMessageCallback)(void *userData, ReceivedMessage *message);
// On 407 the callback writes the proxy user name (byte 0) and password
// (byte 512), each NUL-terminated, into the 1024-byte credential buffer.
typedef void (*ChatHttpErrorCallback)(void *userData, ChatAPIResponse *response, char *proxyCredentials);
typedef void (*ChatFileStatusCallback)(void *userData, FileShareStatus *status);
typedef void (*ChatAppStatsCallback)(void *userData, MeetingStatistics statistics);

// The chat's start-up configuration.
struct ChatConfig {
  std::string displayName;
  std::string userID;  // decimal: the own participant id
  std::string meetingID;
  std::string memberID;  // decimal
  std::string channelText1;
  std::string channelText3;
  std::string channelText6;
  std::string channelText7;
  std::string channelText8;
  std::string chatText1;
  std::string chatText2;
  std::string caFilePath;  // the CA bundle the chat server's certificate is checked against
  void *userData = nullptr;
  int32_t messageLengthLimit = 0;
  int32_t fileSizeLimit = 0;  // kilobytes
  ChatStatusChangeCallback onStatusChange = nullptr;
  ChatMessageCallback onMessage = nullptr;
  ChatHttpErrorCallback onHttpError = nullptr;
  ChatFileStatusCallback onFileStatus = nullptr;
  ChatAppStatsCallback onAppStats = nullptr;
};
