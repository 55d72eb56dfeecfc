/*
 * Files chat messages into one time-ordered map per conversation and keeps the chat model in step
 * with the selected one. The user's own messages come in through addSentMessage; receive (live)
 * and fileHistoryPage (history) hand the entries they accept to addReceivedMessage, which drops
 * repeats, turns text into HTML, joins texts and carries out file notices. m_selected decides
 * whether a received message goes to the model or stays in the store. m_fileConversation leads
 * from a file id to its conversation for later updates, withdrawals and removals. History has to
 * be filed from newest to oldest, because each entry is put in front of what is already there.
 */
#include "chat/chatconversations.h"

#include <QDateTime>
#include <QRegExp>
#include <QUrl>

#include <algorithm>
#include <vector>

#include "shell/filetypeicons.h"
#include "shell/peertext.h"
#include "shell/writelog.h"

namespace {

// Both styles begin with a space because they are appended straight after the closing quote of
// href. The attribute value is unquoted, so a space inside it would end it early.
const char kSentLinkStyle[] = " style=color:#FFF;text-decoration:underline;";
const char kReceivedLinkStyle[] = " style=color:#564F82;text-decoration:underline;";

// A link rule: the pattern and the groups that make the address, with the
// prefix put in front of the address only (not the shown text).
struct LinkRule {
  const char *pattern;
  const char *hrefPrefix;  // "" or "http://"
  const char *schemeSeparator;  // "://" between group 1 and the rest, or ""
  // Has to match the number of groups in the pattern: the first rule has five, and a smaller value
  // here would cut the end off the address.
  int lastGroup;
};

const LinkRule kLinkRules[] = {
    {"(http|https|ftp|ftps|tcp)://([A-Za-z0-9\\.]+)([A-Za-z0-9\\:]+)([0-9]+)[/]*([^ <]*)", "", "://", 5},
    {"(http|https|ftp|ftps|tcp)://([A-Za-z0-9\\.]+)([A-Za-z0-9\\.]+)([A-Za-z0-9\\:]+)([0-9]+)[/]*([^ <]*)", "", "://",
     6},
    {"(http|https|ftp|ftps|tcp)://([A-Za-z0-9\\.]+)([A-Za-z0-9\\.]+)([A-Za-z0-9\\.]+)([A-Za-z0-9\\:]+)([0-9]+)[/]*([^ "
     "<]*)",
     "", "://", 7},
    {"(http|https|ftp|ftps|tcp)://([A-Za-z0-9\\.]+)([A-Za-z0-9]+)[/]*([^ <]*)", "", "://", 4},
    {"(http|https|ftp|ftps|tcp)://([A-Za-z0-9\\.]+)([A-Za-z0-9\\.]+)([A-Za-z0-9]+)[/]*([^ <]*)", "", "://", 5},
    {"(http|https|ftp|ftps|tcp)://([A-Za-z0-9\\.]+)([A-Za-z0-9\\.]+)([A-Za-z0-9\\.]+)([A-Za-z0-9]*)[/]*([^ <]*)", "",
     "://", 6},
    {"(www\\.)([A-Za-z0-9\\.]*)([A-Za-z0-9\\:]*)([0-9]+)[/]*([^ <]*)", "http://", "", 5},
    {"(www\\.)([A-Za-z0-9\\.]*)([A-Za-z0-9\\.]*)([A-Za-z0-9\\:]*)([0-9]+)[/]*([^ <]*)", "http://", "", 6},
    {"(www\\.)([A-Za-z0-9\\.]*)([A-Za-z0-9]*)[/]*([^ <]*)", "http://", "", 4},
    {"(www\\.)([A-Za-z0-9\\.]*)([A-Za-z0-9\\.]*)([A-Za-z0-9]*)[/]*([^ <]*)", "http://", "", 5},
};

// Every match of the rule replaced by an anchor; the address inside the
// single-quoted attribute has its quote escaped (the text around it is
// already escaped HTML).
QString applyLinkRule(const LinkRule &rule, const QString &text, const char *style) {
  QRegExp re(QString::fromLatin1(rule.pattern), Qt::CaseInsensitive);
  QString out;
  int from = 0;
  int at;
  // The search runs over the original text and resumes behind each match, so an anchor already
  // written to out is not searched again.
  while ((at = re.indexIn(text, from)) != -1) {
    // An empty match would leave from at the same place and the loop would not end.
    if (re.matchedLength() == 0) break;
    QString shown = re.cap(1) + QString::fromLatin1(rule.schemeSeparator);
    for (int group = 2; group <= rule.lastGroup; ++group) shown += re.cap(group);
    QString href = QString::fromLatin1(rule.hrefPrefix) + shown;
    href.replace('\'', "&#39;");
    out += text.mid(from, at - from);
    out += "<a href='" + href + "'" + QString::fromLatin1(style) + ">" + shown + "</a>";
    from = at + re.matchedLength();
  }
  out += text.mid(from);
  return out;
}

}  // namespace

// The model and the participant list are not owned. The model must not be null, as it is used
// without a check, while a null participant list just turns the row markers off. selfId must be
// callable.
ChatConversations::ChatConversations(ChatMessageModel *model, ParticipantListModel *participants,
                                     std::function<int()> selfId, QObject *parent)
    : QObject(parent), m_model(model), m_participants(participants), m_selfId(std::move(selfId)) {}

// Escaping comes first, so that the tags and entities added afterwards stay markup while those
// typed by a participant show as text.
QString ChatConversations::toHtml(const QString &plain, bool sent) {
  QString html = plain.toHtmlEscaped();
  // The pair is replaced before the single characters so that it gives one break, not two. Breaks
  // have to be tags before links are searched: the link patterns stop at "<" but not at a newline,
  // so an address would otherwise run on into the next line.
  html.replace("\n\r", "<br>").replace("\r", "<br>").replace("\n", "<br>");
  html.replace("\t", "&nbsp;&nbsp;&nbsp;&nbsp;");
  return makeLinksClickable(html, sent);
}

QString ChatConversations::makeLinksClickable(const QString &text, bool sent) {
  const char *style = sent ? kSentLinkStyle : kReceivedLinkStyle;
  for (const LinkRule &rule : kLinkRules) {
    const QString linked = applyLinkRule(rule, text, style);
    // Any match adds an anchor, so a changed text means the rule found something. Running a
    // further rule over the result would match the address inside the new href and nest anchors.
    if (linked != text) return linked;
  }
  return text;
}

QString ChatConversations::safeFileName(const QString &name) {
  QString base = PeerText::fileName(name.section(QRegExp("[/\\\\]"), -1));
  // Leading dots would hide the file (and "." and ".." name folders).
  while (base.startsWith('.')) base = base.mid(1).trimmed();
  return base.isEmpty() ? "file" : base;
}

bool ChatConversations::isMeetingFileAddress(const QString &fileUrl, const QString &serviceUrl) {
  // Strict parsing makes a malformed address invalid, where the default mode would try to repair
  // it. A service address without a host refuses every file, because two empty hosts would
  // otherwise compare equal.
  const QUrl file(fileUrl, QUrl::StrictMode);
  const QString host = QUrl(serviceUrl).host();
  return file.isValid() && file.scheme() == "https" && !host.isEmpty() &&
         file.host().compare(host, Qt::CaseInsensitive) == 0 && file.userInfo().isEmpty();
}

int ChatConversations::conversationKeyOf(const std::list<std::string> &recipients) {
  if (recipients.empty()) return 0;
  return QString::fromStdString(recipients.front()).toInt();
}

// Two texts are joined if less than 240000 ms lie between the bubble's time stamp and ts, so
// 239999 joins and 240000 does not, and if their lengths add up to at most 32768: 32000 and 768
// join, 32000 and 769 do not. File messages stay on their own, and nothing is added to a copy of a
// public message. Callers compare the senders themselves.
bool ChatConversations::mergeable(const Chat_Message &older, const QString &newType, qint64 ts,
                                  int newHtmlLength) {
  return isText(older.chatMessageType) && isText(newType) && !older.isCopiedFromPublicChat() &&
         ts - older.messageTimeStamp < kMergeWindowMs &&
         older.messageText.size() + newHtmlLength <= kMaxBubbleHtmlLength;
}

// The html is stored as given, so the caller must have escaped it already, as toHtml does. The
// conversation is the selected one, which is why the model is updated without asking whether it is
// shown.
void ChatConversations::addSentMessage(const QString &html, const std::list<std::string> &recipients, qint64 ts,
                                       const Attachment *attachment) {
  const int self = m_selfId();
  const QString type = attachment ? "File" : "Text";
  Conversation &conversation = m_conversations[m_selected];
  if (!conversation.empty()) {
    auto newest = std::prev(conversation.end());
    Chat_Message &last = newest->second;
    // The newest message may come from the other side, so the sender is checked too. An attachment
    // has type "File", which mergeable refuses, so it gets a bubble of its own.
    if (mergeable(last, type, ts, html.size()) && last.senderParticipantID.toInt() == self) {
      last.messageText += "<br>" + html;
      m_model->setMessageAt(m_model->rowOfMessage(last), last);
      emit sig_chatListIsUpdated(false);
      return;
    }
  }
  const QString displayTime = QDateTime::fromMSecsSinceEpoch(ts).toString("h:mm A");
  Chat_Message message(m_hostName, QString::number(self), recipients, html, attachment ? attachment->fileName : QString(),
                       attachment ? attachment->fileId : QString(), attachment ? attachment->fileSize : 0, type,
                       attachment ? attachment->filePath : QString(), ts, displayTime, m_selected != 0, true, -1,
                       QString(),
                       attachment ? FileTypeIcons::getIconStyleFromExtension(attachment->fileName, false) : QString());
  // Without this entry updateFileMessage, removeFileMessage and withdrawFile could not find the
  // file by its id.
  if (attachment) m_fileConversation[attachment->fileId] = m_selected;
  conversation[nextKey(ts)] = message;
  m_model->appendMessage(message);
  emit sig_chatListIsUpdated(false);
}

// What another participant sent, as it may be kept and shown: names and
// the text without control characters or direction overrides, the text no
// longer than the chat takes.
Chat_Message ChatConversations::fromEntry(const ChatMessageEntry &e, bool senderOnline) {
  QString text = PeerText::messageText(QString::fromStdString(e.messageText));
  if (text.size() > PeerText::kMaxMessageLength) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Message of %d characters from participant %s shortened", text.size(),
              e.senderParticipantID.c_str());
    text = PeerText::limited(text, PeerText::kMaxMessageLength);
  }
  // The text is still plain here: addReceivedMessage turns it into HTML, while the toast that
  // receive requests carries it as it is.
  return Chat_Message(PeerText::name(QString::fromStdString(e.senderParticipantName)),
                      QString::fromStdString(e.senderParticipantID), e.recipientParticipantList, text,
                      PeerText::fileName(QString::fromStdString(e.sharedFileName)),
                      QString::fromStdString(e.sharedFileID),
                      e.sharedFileSize, QString::fromStdString(e.chatMessageType),
                      QString::fromStdString(e.sharedFileURL), e.messageTimeStamp,
                      QString::fromStdString(e.displayTimeString), e.isPrivate, senderOnline, -1, QString(), QString());
}

// The value called row is a participant id, not a position in the list: 0 for the public
// conversation, otherwise the sender. setRowFlag looks up the position.
void ChatConversations::raiseBubble(int conversationKey, int senderId) {
  const int row = conversationKey < 1 ? 0 : senderId;
  emit sig_showBubble(row);
  setParticipantMsgBubble(true, row);
}

// Built from the raw entry, before cleaning and joining, so a repeated delivery compares equal
// even when its text has long become part of a larger bubble.
ChatConversations::Delivery ChatConversations::deliveryOf(int key, const ChatMessageEntry &e) {
  return Delivery(key, e.senderParticipantID, e.messageTimeStamp, e.chatMessageType, e.sharedFileID, e.messageText);
}

bool ChatConversations::holds(int key, const ChatMessageEntry &entry) const {
  return m_filed.count(deliveryOf(key, entry)) > 0;
}

void ChatConversations::addReceivedMessage(int key, bool senderOnline, const ChatMessageEntry &entry,
                                           bool isHistoryMessage) {
  // The insertion tests and records in one step. The record outlives the message, so a received
  // file that was removed does not come back when a history page holds its entry again.
  if (!m_filed.insert(deliveryOf(key, entry)).second) {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "Message of participant %s at %lld already shown", entry.senderParticipantID.c_str(),
              static_cast<long long>(entry.messageTimeStamp));
    return;
  }
  Chat_Message message = fromEntry(entry, senderOnline);
  message.messageText = toHtml(message.messageText, false);
  // Emitted before the conversation is touched and before m_selected is read, so a directly
  // connected slot sees the conversation without this message, and a selection it changes already
  // counts below.
  emit sig_receivedMessageFiled(key);
  const bool shown = key == m_selected;
  const int senderId = message.senderParticipantID.toInt();

  Conversation &conversation = m_conversations[key];
  if (!conversation.empty()) {
    // A history entry is older than what is stored, so its neighbour is the first message; a live
    // one follows the last.
    auto near = isHistoryMessage ? conversation.begin() : std::prev(conversation.end());
    Chat_Message &other = near->second;
    if (mergeable(other, message.chatMessageType, message.messageTimeStamp, message.messageText.size()) &&
        other.senderParticipantID.toInt() != m_selfId() && message.senderParticipantID == other.senderParticipantID) {
      // Looked up while other still exists, because the history branch erases it before the model
      // is updated.
      const int row = shown ? m_model->rowOfMessage(other) : -1;
      if (isHistoryMessage) {
        // The older text goes in front; the bubble takes its time stamp.
        message.messageText += "<br>" + other.messageText;
        // The reference other dies with this erase, so its text was copied into message first. The
        // joined bubble needs a new key because it now carries the older time stamp: "b" at 2000
        // followed by "a" at 1000 becomes "a<br>b" at 1000.
        conversation.erase(near);
        conversation[nextKey(message.messageTimeStamp)] = message;
        if (row >= 0) m_model->setMessageAt(row, message);
      } else {
        // The bubble keeps the key and time stamp of its first text, so the merge window counts
        // from there. With texts at 0, 200000 and 250000 ms the second joins, but the third starts
        // a new bubble although it is only 50000 ms behind the second.
        other.messageText += "<br>" + message.messageText;
        if (row >= 0) {
          m_model->setMessageAt(row, other);
          emit sig_chatListIsUpdated(false);
        }
      }
      if (!shown) raiseBubble(key, senderId);
      return;
    }
  }

  const bool isFile = message.chatMessageType == "File";
  const QString text = message.messageText;
  if (isFile && (text.compare("File Shared", Qt::CaseInsensitive) == 0 ||
                 text.compare("File&nbsp;Shared", Qt::CaseInsensitive) == 0)) {
    message.iconFilePath = FileTypeIcons::getIconStyleFromExtension(message.sharedFileName, false);
    m_fileConversation[message.sharedFileID] = key;
    // History is walked backwards, so the notice that withdrew a file is met before the entry that
    // shared it. withdrawFile noted the id then, and the share is left out here.
    if (isHistoryMessage && m_unsharedFileIds.contains(message.sharedFileID)) return;
  } else if (isFile && (text.compare("File UnShared", Qt::CaseInsensitive) == 0 ||
                        text.compare("File&nbsp;UnShared", Qt::CaseInsensitive) == 0)) {
    // The notice itself is not stored as a message; it just takes the file away.
    withdrawFile(message, isHistoryMessage);
    return;
  }

  conversation[nextKey(message.messageTimeStamp)] = message;
  if (isHistoryMessage) {
    // Putting it at the top is right because entries arrive from newest to oldest. The update
    // signal is left to fileHistoryPage, which sends one for the whole page.
    if (shown) m_model->prependMessage(message);
  } else if (shown) {
    m_model->appendMessage(message);
    emit sig_chatListIsUpdated(false);
  } else {
    raiseBubble(key, senderId);
  }
}

bool ChatConversations::withdrawFile(const Chat_Message &notice, bool isHistoryMessage) {
  // Noted before the lookup, since in history the shared file usually has not been filed yet and
  // the lookup then ends the method.
  if (isHistoryMessage) m_unsharedFileIds << notice.sharedFileID;
  auto where = m_fileConversation.find(notice.sharedFileID);
  if (where == m_fileConversation.end()) return false;
  Conversation &conversation = m_conversations[where->second];
  for (auto it = conversation.begin(); it != conversation.end(); ++it) {
    const Chat_Message &file = it->second;
    if (file.chatMessageType != "File" || file.sharedFileID != notice.sharedFileID) continue;
    // Only the participant who shared a file can withdraw it.
    if (file.senderParticipantID != notice.senderParticipantID) return false;
    // The row is needed before the erase, as file refers into the erased element.
    const int row = m_model->rowOfMessage(file);
    conversation.erase(it);
    m_fileConversation.erase(where);
    if (row >= 0) {
      m_model->removeMessageAt(row);
      emit sig_chatListIsUpdated(isHistoryMessage);
    }
    // Leaving at once also keeps the loop from advancing the erased iterator.
    return true;
  }
  return false;
}

int ChatConversations::receive(const ReceivedMessage &received, bool panelShown) {
  const int self = m_selfId();
  int toasts = 0;
  for (const ChatMessageEntry &entry : received.messages) {
    if (entry.chatMessageType != "Text" && entry.chatMessageType != "File") continue;
    // The user's own messages were already filed by addSentMessage when they were sent; filing the
    // echo would show them twice.
    if (QString::fromStdString(entry.senderParticipantID).toInt() == self) continue;
    const int key = conversationKeyOf(entry.recipientParticipantList);
    // addReceivedMessage drops repeats as well, but only after the toast below would have gone out
    // a second time.
    if (holds(key, entry)) continue;
    const bool unshare = entry.chatMessageType == "File" && entry.messageText == "File UnShared";
    if (!panelShown) {
      if (unshare)
        TRACE_LOG(LOG_SEVERITY_INFO, "File is unshared hence not displaying the toast messaage...");
      else {
        emit sig_toastRequested(fromEntry(entry, true));
        ++toasts;
      }
    }
    // A sender missing from the presence map counts as offline.
    auto presence = received.senderPresence.find(entry.senderParticipantID);
    const bool online = presence != received.senderPresence.end() &&
                        QString::fromStdString(presence->second.statusText).compare("Online", Qt::CaseInsensitive) == 0;
    // Withdrawal notices come here too, although they raise no toast, because this call removes
    // the file.
    addReceivedMessage(key, online, entry, false);
  }
  return toasts;
}

bool ChatConversations::fileHistoryPage(const HistoryMessageList &page, const HistoryStatusList *statuses) {
  if (page.messages.empty()) return false;
  // Walked from the newest entry to the oldest whatever the delivered
  // order: every entry goes in front of the list, so the page reads in time
  // order and an older text joins in front of its sender's next one.
  std::vector<const ChatMessageEntry *> entries;
  // Pointers are sorted instead of copies of the entries. They stay valid because the page is not
  // changed during the call.
  for (const ChatMessageEntry &entry : page.messages) entries.push_back(&entry);
  std::stable_sort(entries.begin(), entries.end(), [](const ChatMessageEntry *a, const ChatMessageEntry *b) {
    return a->messageTimeStamp > b->messageTimeStamp;
  });
  for (const ChatMessageEntry *it : entries) {
    const ChatMessageEntry &entry = *it;
    if (entry.chatMessageType != "Text" && entry.chatMessageType != "File") continue;
    bool online = false;
    // Without a status list every sender of the page is filed as offline.
    if (statuses) {
      auto status = statuses->statuses.find(entry.senderParticipantID);
      online = status != statuses->statuses.end() &&
               QString::fromStdString(status->second.statusText).compare("Online", Qt::CaseInsensitive) == 0;
    }
    addReceivedMessage(conversationKeyOf(entry.recipientParticipantList), online, entry, true);
  }
  // Sent once per page, even if each entry was a repeat. Such a page still returns true, so it is
  // not mistaken for the end of the history.
  emit sig_chatListIsUpdated(true);
  return true;
}

// Does not change m_selected. The caller has to set the same key with setSelectedParticipantId, or
// messages arriving later would be mirrored by the wrong selection. The lookup uses find so that
// an absent key does not create an empty conversation.
void ChatConversations::loadConversation(int key) {
  m_model->clearMessages();
  auto found = m_conversations.find(key);
  if (found == m_conversations.end()) return;
  for (const auto &stored : found->second) m_model->appendMessage(stored.second);
}

// Returns a copy, so changing it reaches neither the store nor the view; updateFileMessage does
// both.
Chat_Message ChatConversations::getMessageByFileId(int key, const QString &fileId) const {
  auto found = m_conversations.find(key);
  if (found != m_conversations.end())
    for (const auto &stored : found->second)
      if (stored.second.sharedFileID == fileId) return stored.second;
  return Chat_Message();
}

int ChatConversations::conversationOfFile(const QString &fileId) const {
  auto found = m_fileConversation.find(fileId);
  // The value for "not found" is -1 because 0 is the key of the public conversation.
  return found == m_fileConversation.end() ? -1 : found->second;
}

QString ChatConversations::copyPublicMessageToPrivate(int participantId, qint64 ts) {
  auto publicChat = m_conversations.find(0);
  if (publicChat == m_conversations.end()) return QString();
  // Sequences start at 1, so the key with sequence 0 sorts before every message of that
  // millisecond and the search lands on the first of them. If none has this time stamp it lands on
  // a later one, which the next line rejects.
  auto source = publicChat->second.lower_bound(MessageKey{ts, 0});
  if (source == publicChat->second.end() || source->first.timeStamp != ts) return QString();
  Chat_Message copy = source->second;
  copy.setCopiedFromPublicChat(true);
  Conversation &privateChat = m_conversations[participantId];
  // A message with the same time stamp and text means the copy was made before; the name is
  // returned without adding another. The copy goes into the store alone, so a view of that
  // conversation shows it after loadConversation.
  for (auto it = privateChat.lower_bound(MessageKey{ts, 0}); it != privateChat.end() && it->first.timeStamp == ts; ++it)
    if (it->second.messageText == copy.messageText) return copy.senderParticipantName;
  privateChat[nextKey(ts)] = copy;
  return copy.senderParticipantName;
}

// Works on the public conversation alone; private messages keep the state they were filed with.
void ChatConversations::setSenderOnline(const QString &senderId, bool online) {
  auto publicChat = m_conversations.find(0);
  if (publicChat == m_conversations.end()) return;
  for (auto &stored : publicChat->second) {
    Chat_Message &message = stored.second;
    if (message.senderParticipantID.compare(senderId, Qt::CaseInsensitive) != 0) continue;
    message.isOnline = online;
    if (m_selected == 0) m_model->setMessageAt(m_model->rowOfMessage(message), message);
  }
}

void ChatConversations::updateFileMessage(const QString &fileId, const std::function<void(Chat_Message &)> &change) {
  const int key = conversationOfFile(fileId);
  if (key < 0) return;
  for (auto &stored : m_conversations[key]) {
    Chat_Message &message = stored.second;
    if (message.chatMessageType != "File" || message.sharedFileID != fileId) continue;
    const int row = key == m_selected ? m_model->rowOfMessage(message) : -1;
    // The row is looked up before the change, which may alter any field. The callback works on the
    // stored message itself and must not remove it, as it is read again afterwards. The map key
    // stays as it is, so a changed time stamp would not move the message.
    change(message);
    if (row >= 0) m_model->setMessageAt(row, message);
    return;
  }
}

// Unlike withdrawFile this does not compare senders.
void ChatConversations::removeFileMessage(const QString &fileId) {
  const int key = conversationOfFile(fileId);
  if (key < 0) return;
  Conversation &conversation = m_conversations[key];
  for (auto it = conversation.begin(); it != conversation.end(); ++it) {
    if (it->second.chatMessageType != "File" || it->second.sharedFileID != fileId) continue;
    const int row = m_model->rowOfMessage(it->second);
    conversation.erase(it);
    // fileId is still read after the message is erased, so it must not refer to a string inside
    // that message.
    m_fileConversation.erase(fileId);
    if (row >= 0 && key == m_selected) {
      m_model->removeMessageAt(row);
      emit sig_chatListIsUpdated(false);
    }
    return;
  }
}

void ChatConversations::setParticipantTyping(bool typing, int participantId) {
  setRowFlag(&Conf_Meeting_Participant::isTyping, typing, participantId);
}

void ChatConversations::setParticipantMsgBubble(bool show, int participantId) {
  setRowFlag(&Conf_Meeting_Participant::showMsgBubble, show, participantId);
}

// The row is found by its meeting id, 0 for "All Participants": that row
// sits below the host's, or at the top while no host is listed.
void ChatConversations::setRowFlag(bool Conf_Meeting_Participant::*flag, bool value, int participantId) {
  if (!m_participants) return;
  const int row = m_participants->rowOfMeetingId(participantId);
  if (row < 0) return;
  Conf_Meeting_Participant marked = m_participants->getParticipantAt(row);
  if (marked.*flag == value) return;
  marked.*flag = value;
  m_participants->updateParticipant(row, marked);
}
