/*
 * Makes the chat records known to Qt's type system by name, so that queued signals can copy them
 * as arguments.
 */
#include "records/chatmessage.h"
#include "records/chatrecords.h"
#include "records/confmeetingparticipant.h"
#include "records/enginemetatypes.h"

void registerChatMetaTypes() {
  qRegisterMetaType<ChatAPIResponse>("ChatAPIResponse");
  qRegisterMetaType<pReceivedMessage>("pReceivedMessage");
  qRegisterMetaType<pHistoryMessageList>("pHistoryMessageList");
  qRegisterMetaType<pHistoryStatusList>("pHistoryStatusList");
  qRegisterMetaType<pParticipantPresenceStatus>("pParticipantPresenceStatus");
  qRegisterMetaType<pFileShareStatus>("pFileShareStatus");
  qRegisterMetaType<MeetingStatistics>("MeetingStatistics");
  qRegisterMetaType<Conf_Meeting_Participant>("Conf_Meeting_Participant");
  qRegisterMetaType<Chat_Message>("Chat_Message");
  // Registered under the spelled-out type, not the typedef's name, so a signal parameter written
  // std::list<std::string> is found.
  qRegisterMetaType<ChatRecipientList>("std::list<std::string>");
}
