/*
 * Builds a filled chat message by moving the texts and the recipient list out of the by-value
 * parameters.
 */
#include "records/chatmessage.h"

#include <utility>

// Parameters and members share names: inside the parentheses the name means the parameter, so the
// moves never read an unset member. The initializers follow the declaration order in the struct,
// while the recipient list comes third among the parameters. Neighbouring QString arguments can be
// swapped without a compile error.
Chat_Message::Chat_Message(QString senderParticipantName, QString senderParticipantID,
                           std::list<std::string> recipientParticipantList, QString messageText, QString sharedFileName,
                           QString sharedFileID, qint64 sharedFileSize, QString chatMessageType, QString sharedFileURL,
                           qint64 messageTimeStamp, QString displayTimeString, bool isPrivate, bool isOnline,
                           int fileProgress, QString localFilePath, QString iconFilePath)
    : senderParticipantName(std::move(senderParticipantName)),
      senderParticipantID(std::move(senderParticipantID)),
      messageText(std::move(messageText)),
      sharedFileName(std::move(sharedFileName)),
      sharedFileID(std::move(sharedFileID)),
      sharedFileSize(sharedFileSize),
      chatMessageType(std::move(chatMessageType)),
      sharedFileURL(std::move(sharedFileURL)),
      recipientParticipantList(std::move(recipientParticipantList)),
      messageTimeStamp(messageTimeStamp),
      displayTimeString(std::move(displayTimeString)),
      isPrivate(isPrivate),
      isOnline(isOnline),
      fileProgress(fileProgress),
      localFilePath(std::move(localFilePath)),
      iconFilePath(std::move(iconFilePath)) {}
