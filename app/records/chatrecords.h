#pragma once

#include <QMetaType>

#include <cstdint>
#include <list>
#include <map>
#include <string>

// Records the engine's chat hands to the program. Texts are UTF-8; records
// the engine returns or passes to a callback stay the engine's.

// Result of a chat request; responseCode is the HTTP status.
struct ChatAPIResponse {
  int32_t responseCode = 0;
  std::string message;  // ChatFileUnShare: the id of the withdrawn file
  int32_t resultType = 0;
};

// One message or file notice.
struct ChatMessageEntry {
  std::string senderParticipantName;
  std::string senderParticipantID;
  std::string messageText;
  std::string sharedFileName;
  std::string sharedFileID;
  int64_t sharedFileSize = 0;
  std::string chatMessageType;  // "Text" or "File"
  std::string sharedFileURL;
  std::list<std::string> recipientParticipantList;
  int64_t messageTimeStamp = 0;
  std::string displayTimeString;
  bool isPrivate = false;
};

// One participant's presence.
struct PresenceStatusEntry {
  std::string text1;
  std::string participantId;
  std::string statusText;   // "typing", "idle", "Online", ...
  std::string recipientID;  // "0" for everyone
};

using PresenceMap = std::map<std::string, PresenceStatusEntry>;

struct ReceivedMessage {
  std::list<ChatMessageEntry> messages;
  PresenceMap senderPresence;
};

struct HistoryMessageList {
  std::list<ChatMessageEntry> messages;
};

struct HistoryStatusList {
  PresenceMap statuses;
  ChatAPIResponse response;
};

struct ParticipantPresenceStatus {
  PresenceMap changes;
};

struct FileShareStatus {
  std::string fileID;
  int32_t transferState = 0;  // 0 progress, 1 finished, 2 abort answered, 3 download finished
  int32_t transferValue = 0;
};

typedef ReceivedMessage *pReceivedMessage;
typedef HistoryMessageList *pHistoryMessageList;
typedef HistoryStatusList *pHistoryStatusList;
typedef ParticipantPresenceStatus *pParticipantPresenceStatus;
typedef FileShareStatus *pFileShareStatus;

Q_DECLARE_METATYPE(ChatAPIResponse)
Q_DECLARE_METATYPE(pReceivedMessage)
Q_DECLARE_METATYPE(pHistoryMessageList)
Q_DECLARE_METATYPE(pHistoryStatusList)
Q_DECLARE_METATYPE(pParticipantPresenceStatus)
Q_DECLARE_METATYPE(pFileShareStatus)
