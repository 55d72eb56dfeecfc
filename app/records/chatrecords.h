#pragma once

#include <QMetaType>

#include "engine/quorvantis_chat_abi.h"

// The engine's chat records as they travel through the program's signals:
// results by value, callback records by pointer (valid only until the
// handling slot returns; they stay the engine's).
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

// Registers the chat records above and the panel's row records
// (Conf_Meeting_Participant, Chat_Message, std::list<std::string>) under
// their own names. Any thread; repeated calls are harmless.
void registerChatMetaTypes();
