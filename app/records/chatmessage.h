#pragma once

#include <QMetaType>
#include <QString>

#include <list>
#include <string>

// One chat line or one shared file of the chat panel. A value type; a
// message is found again by its time stamp.
struct Chat_Message {
  Chat_Message() = default;
  // Every field but copiedFromPublicChat, which starts cleared.
  Chat_Message(QString senderParticipantName, QString senderParticipantID, std::list<std::string> recipientParticipantList,
               QString messageText, QString sharedFileName, QString sharedFileID, qint64 sharedFileSize,
               QString chatMessageType, QString sharedFileURL, qint64 messageTimeStamp, QString displayTimeString,
               bool isPrivate, bool isOnline, int fileProgress, QString localFilePath, QString iconFilePath);

  // Set on the copy of a public message that opens a private conversation;
  // such a message is never merged with another.
  bool isCopiedFromPublicChat() const { return copiedFromPublicChat != 0; }
  void setCopiedFromPublicChat(bool copied) { copiedFromPublicChat = copied ? 1 : 0; }

  QString senderParticipantName;
  QString senderParticipantID;  // decimal
  QString messageText;          // rich text
  QString sharedFileName;
  QString sharedFileID;
  qint64 sharedFileSize = 0;
  QString chatMessageType;  // "Text" or "File"
  QString sharedFileURL;
  std::list<std::string> recipientParticipantList;
  qint64 messageTimeStamp = 0;
  QString displayTimeString;
  bool isPrivate = false;
  bool isOnline = false;
  int fileProgress = 0;  // 0..100; negative while a received file is not accepted
  QString localFilePath;
  int copiedFromPublicChat = 0;
  QString iconFilePath;
};

typedef std::list<std::string> ChatRecipientList;

Q_DECLARE_METATYPE(Chat_Message)
Q_DECLARE_METATYPE(ChatRecipientList)
