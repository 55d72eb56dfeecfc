#pragma once

#include "chat/recordlistmodel.h"
#include "records/chatmessage.h"

// The rows of the chat view, one Chat_Message per message or shared file,
// oldest first. Roles start at Qt::UserRole + 1 in field order. GUI thread
// only.
class ChatMessageModel : public RecordListModel<Chat_Message> {
  Q_OBJECT
 public:
  enum Role {
    SenderParticipantNameRole = Qt::UserRole + 1,
    SenderParticipantIdRole,
    MessageTextRole,
    SharedFileNameRole,
    SharedFileIdRole,
    SharedFileSizeRole,
    ChatMessageTypeRole,
    SharedFileUrlRole,
    RecipientParticipantListRole,
    MessageTimeStampRole,
    DisplayTimeStringRole,
    IsPrivateRole,
    IsOnlineRole,
    FileProgressRole,
    LocalFilePathRole,
    IconFilePathRole,
  };

  ChatMessageModel() = default;

  QHash<int, QByteArray> roleNames() const override;

  // The row must exist.
  Chat_Message getMessageAt(int row) const { return m_rows.at(row); }
  // The first row with the message's time stamp, or -1.
  int indexOfMessage(const Chat_Message &message) const;
  // The row of this very message: the same time stamp, sender, type and
  // file id (two messages of one millisecond stay apart), or -1.
  int rowOfMessage(const Chat_Message &message) const;
  // Replaces the row in place; a row that does not exist changes nothing.
  void setMessageAt(int row, const Chat_Message &message);
  void appendMessage(const Chat_Message &message) { insertRecord(m_rows.size(), message); }
  // Older history goes on top.
  void prependMessage(const Chat_Message &message) { insertRecord(0, message); }
  void removeMessageAt(int row);
  // Row 0, or the last row: removed and put back as the message.
  void replaceMessageAt(int row, const Chat_Message &message);
  void updateMessage(const Chat_Message &message);
  void clearMessages();

 protected:
  QVariant fieldOf(const Chat_Message &message, int role) const override;
};
