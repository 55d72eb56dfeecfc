// The chat panel's requests, handed to the chat operations.

#include "chat/chatoperations.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/sharingsessionarea.h"

// Passes the chat panel's requests to m_chatOperations, adding what only the conference holds:
// chatInit supplies the conference info and the channel tokens. Two role queries stand beside
// them, one answered from the conference info and one by m_sharing.
void PlixConference::chatInit() {
  m_chatOperations->chatInit(m_operations->getPConferenceInfo(), m_channelTokens);
}

void PlixConference::chatUnInit() { m_chatOperations->chatUnInit(); }

void PlixConference::chatReconnectCallbacks() { m_chatOperations->chatReconnectCallbacks(); }

void PlixConference::sendChatMessage(QString message, std::list<std::string> recipients) {
  // The list was taken by value, so moving it on leaves the caller's own list intact.
  m_chatOperations->chatSendMessage(message, std::move(recipients));
}

void PlixConference::setPresenceStatus(QString status, QString recipient) {
  m_chatOperations->setPresenceStatus(status, recipient);
}

void PlixConference::getChatMessageHistory(int count) { m_chatOperations->getLimitedPublicMessageHistory(count); }

qint64 PlixConference::getChatCurrentTimestamp() { return m_chatOperations->getCurrentTimestamp(); }

// The recipients travel by non-const reference, unlike in sendChatMessage, so the caller's list
// must outlive the call and is open to changes.
int PlixConference::chatFileShare(QString fileId, QString filePath, std::list<std::string> &recipients) {
  return m_chatOperations->chatFileShare(fileId, filePath, recipients);
}

int PlixConference::chatFileShareAbort(QString fileId) { return m_chatOperations->chatFileShareAbort(fileId); }

void PlixConference::chatFileUnShare(QString fileId, QString fileName, std::list<std::string> &recipients) {
  m_chatOperations->chatFileUnShare(fileId, fileName, recipients);
}

// Without conference info no id counts as the user's own, and getSelfParticipantId isn't asked.
bool PlixConference::isOwnParticipantId(int participantId) {
  return getConferenceInfo() && participantId == getSelfParticipantId();
}

bool PlixConference::isPresenterRolePassed() const { return m_sharing->isPresenterRolePassed(); }
