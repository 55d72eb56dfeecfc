/*
 * Maps the fields of a chat record to view roles and edits the rows by position or by time stamp.
 * Views reach a field through roleNames and fieldOf, so a new field needs an entry in the Role
 * enum and in both of these. Single-row edits look up or check the row first and then use the
 * record operations of the base class; clearMessages resets the whole model instead.
 */
#include "chat/chatmessagemodel.h"

// These names are what view delegates bind to. They do not always follow the enum's spelling:
// SenderParticipantIdRole is "senderParticipantID".
QHash<int, QByteArray> ChatMessageModel::roleNames() const {
  return {
      {SenderParticipantNameRole, "senderParticipantName"},
      {SenderParticipantIdRole, "senderParticipantID"},
      {MessageTextRole, "messageText"},
      {SharedFileNameRole, "sharedFileName"},
      {SharedFileIdRole, "sharedFileID"},
      {SharedFileSizeRole, "sharedFileSize"},
      {ChatMessageTypeRole, "chatMessageType"},
      {SharedFileUrlRole, "sharedFileURL"},
      {RecipientParticipantListRole, "recipientParticipantList"},
      {MessageTimeStampRole, "messageTimeStamp"},
      {DisplayTimeStringRole, "displayTimeString"},
      {IsPrivateRole, "isPrivate"},
      {IsOnlineRole, "isOnline"},
      {FileProgressRole, "fileProgress"},
      {LocalFilePathRole, "localFilePath"},
      {IconFilePathRole, "iconFilePath"},
  };
}

QVariant ChatMessageModel::fieldOf(const Chat_Message &m, int role) const {
  switch (role) {
    case SenderParticipantNameRole: return m.senderParticipantName;
    case SenderParticipantIdRole: return m.senderParticipantID;
    case MessageTextRole: return m.messageText;
    case SharedFileNameRole: return m.sharedFileName;
    case SharedFileIdRole: return m.sharedFileID;
    case SharedFileSizeRole: return m.sharedFileSize;
    case ChatMessageTypeRole: return m.chatMessageType;
    case SharedFileUrlRole: return m.sharedFileURL;
    // Wrapped with fromValue because QVariant has no constructor for a custom list type.
    case RecipientParticipantListRole: return QVariant::fromValue(m.recipientParticipantList);
    case MessageTimeStampRole: return m.messageTimeStamp;
    case DisplayTimeStringRole: return m.displayTimeString;
    case IsPrivateRole: return m.isPrivate;
    case IsOnlineRole: return m.isOnline;
    case FileProgressRole: return m.fileProgress;
    case LocalFilePathRole: return m.localFilePath;
    case IconFilePathRole: return m.iconFilePath;
    // A role outside the enum, such as Qt::DisplayRole, gives an invalid QVariant.
    default: return QVariant();
  }
}

int ChatMessageModel::indexOfMessage(const Chat_Message &message) const {
  for (int row = 0; row < m_rows.size(); ++row)
    if (m_rows.at(row).messageTimeStamp == message.messageTimeStamp) return row;
  return -1;
}

// With two rows stamped 1000 from senders A and B, indexOfMessage finds A's row for both messages,
// while this tells them apart.
int ChatMessageModel::rowOfMessage(const Chat_Message &message) const {
  for (int row = 0; row < m_rows.size(); ++row) {
    const Chat_Message &m = m_rows.at(row);
    if (m.messageTimeStamp == message.messageTimeStamp && m.senderParticipantID == message.senderParticipantID &&
        m.chatMessageType == message.chatMessageType && m.sharedFileID == message.sharedFileID)
      return row;
  }
  return -1;
}

void ChatMessageModel::setMessageAt(int row, const Chat_Message &message) {
  if (holdsRow(row)) replaceRecord(row, message);
}

void ChatMessageModel::removeMessageAt(int row) {
  if (holdsRow(row)) removeRecord(row);
}

// A sole row takes the first branch, and a row in the middle changes nothing. With five rows,
// replacing row 4 leaves four, and the append puts the message back at 4.
void ChatMessageModel::replaceMessageAt(int row, const Chat_Message &message) {
  if (row == 0 && holdsRow(0)) {
    removeRecord(0);
    prependMessage(message);
  } else if (row > 0 && row == m_rows.size() - 1) {
    removeRecord(row);
    appendMessage(message);
  }
}

// Matches by time stamp alone: of several rows with the same stamp the first is replaced, and an
// unknown stamp is ignored.
void ChatMessageModel::updateMessage(const Chat_Message &message) {
  const int row = indexOfMessage(message);
  if (row >= 0) replaceRecord(row, message);
}

void ChatMessageModel::clearMessages() {
  // The reset pair encloses the clearing, so attached views drop their indexes instead of reading
  // rows that are gone.
  beginResetModel();
  m_rows.clear();
  endResetModel();
}
