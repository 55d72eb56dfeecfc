#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "chat/chatmessagemodel.h"
#include "chat/participantlistmodel.h"
#include "records/chatrecords.h"

// Every conversation of the meeting, kept by the chat panel independently
// of the one its chat view shows: key 0 is the public conversation, any
// other key the participant id of a private one. Files the user's own
// messages and every received or history message, merges consecutive texts
// of one sender into one bubble, withdraws unshared files, and mirrors the
// shown conversation into the chat model. Engine records are copied when
// handed in, never kept. GUI thread.
class ChatConversations : public QObject {
  Q_OBJECT
 public:
  // Texts of one sender closer than this are joined into one bubble.
  static constexpr qint64 kMergeWindowMs = 240000;
  // A bubble grows by joined texts only up to this much HTML; a longer one
  // would take the view long to lay out (one long word costs the most), so
  // the next text starts a bubble.
  static constexpr int kMaxBubbleHtmlLength = 32768;

  // Messages are ordered by time stamp; the sequence keeps two messages of
  // the same millisecond apart.
  struct MessageKey {
    qint64 timeStamp = 0;
    quint64 sequence = 0;
    bool operator<(const MessageKey &o) const {
      return timeStamp != o.timeStamp ? timeStamp < o.timeStamp : sequence < o.sequence;
    }
  };
  using Conversation = std::map<MessageKey, Chat_Message>;

  // The file waiting in the input box when a message is sent.
  struct Attachment {
    QString fileId;
    QString filePath;
    QString fileName;
    qint64 fileSize = 0;
  };

  // selfId gives the user's own participant id, asked on every use.
  ChatConversations(ChatMessageModel *model, ParticipantListModel *participants, std::function<int()> selfId,
                    QObject *parent = nullptr);

  // Plain text to the HTML kept in a message: fully escaped, line breaks
  // and tabs kept, links made clickable (sent picks the link colour).
  static QString toHtml(const QString &plain, bool sent);
  // Anchors for the links of the first rule that finds any; the address
  // inside the attribute is escaped.
  static QString makeLinksClickable(const QString &text, bool sent);
  // A received file name reduced to a plain base name: no folders, no
  // control characters or direction overrides, no leading dots, so never
  // hidden, "." or ".." ("file" when nothing is left).
  static QString safeFileName(const QString &name);
  // Whether a shared file may be downloaded from fileUrl: https on the host
  // of the meeting service (serviceUrl), compared without regard to case.
  static bool isMeetingFileAddress(const QString &fileUrl, const QString &serviceUrl);
  // The conversation a received entry belongs to: its first recipient as a
  // number, 0 for "All", an empty list or any other non-number.
  static int conversationKeyOf(const std::list<std::string> &recipients);

  int selectedParticipantId() const { return m_selected; }
  void setSelectedParticipantId(int id) { m_selected = id; }
  void setHostParticipantName(const QString &name) { m_hostName = name; }

  // Files the user's own text (attachment null) or file into the shown
  // conversation at time stamp ts.
  void addSentMessage(const QString &html, const std::list<std::string> &recipients, qint64 ts,
                      const Attachment *attachment);
  // Files one received or history entry (plain text) under the key; an
  // entry filed before (the same delivery again) is left out.
  void addReceivedMessage(int conversationKey, bool senderOnline, const ChatMessageEntry &entry, bool isHistoryMessage);
  // A live delivery: the entries of other participants, in list order.
  // Entries that need a toast are reported with sig_toastRequested when
  // panelShown is false; returns how many were.
  int receive(const ReceivedMessage &message, bool panelShown);
  // A history page, in any order: shown in time order above the messages
  // shown before it. Returns false for an empty page (the history ends).
  bool fileHistoryPage(const HistoryMessageList &page, const HistoryStatusList *statuses);

  // Model = the conversation's messages in time order; an absent key leaves
  // it empty.
  void loadConversation(int conversationKey);
  // The first file message of the conversation with that id, or a default.
  Chat_Message getMessageByFileId(int conversationKey, const QString &fileId) const;
  // The key of the conversation holding a file message, -1 when none does.
  int conversationOfFile(const QString &fileId) const;
  // Copies the public message at ts into the private conversation of the
  // participant (once); returns its sender's name, empty when there is none.
  QString copyPublicMessageToPrivate(int participantId, qint64 ts);
  // The public messages of the sender follow its online state.
  void setSenderOnline(const QString &senderId, bool online);
  // Writes a file message back (progress, local path), store and row.
  void updateFileMessage(const QString &fileId, const std::function<void(Chat_Message &)> &change);
  // Removes the file message of that id from its conversation and the view.
  void removeFileMessage(const QString &fileId);

  const std::map<int, Conversation> &conversations() const { return m_conversations; }

  // Row markers of the participant list: id 0 is the all-participants row.
  void setParticipantTyping(bool typing, int participantId);
  void setParticipantMsgBubble(bool show, int participantId);

 signals:
  void sig_chatListIsUpdated(bool isHistoryMessage);
  void sig_showBubble(int senderParticipantID);
  // A message the user cannot see while the panel is away.
  void sig_toastRequested(Chat_Message message);
  // A received or history message is being filed into that conversation.
  void sig_receivedMessageFiled(int conversationKey);

 private:
  static bool isText(const QString &type) { return type.compare("text", Qt::CaseInsensitive) == 0; }
  static bool mergeable(const Chat_Message &older, const QString &newType, qint64 ts, int newHtmlLength);
  MessageKey nextKey(qint64 ts) { return MessageKey{ts, ++m_sequence}; }
  void raiseBubble(int conversationKey, int senderId);
  bool withdrawFile(const Chat_Message &notice, bool isHistoryMessage);
  void setRowFlag(bool Conf_Meeting_Participant::*flag, bool value, int participantId);
  static Chat_Message fromEntry(const ChatMessageEntry &entry, bool senderOnline);
  // A delivered message as the service told it: conversation, sender, time
  // stamp, type, file id and text. A history page may hold what came live,
  // or what an earlier page held.
  using Delivery = std::tuple<int, std::string, qint64, std::string, std::string, std::string>;
  static Delivery deliveryOf(int conversationKey, const ChatMessageEntry &entry);
  bool holds(int conversationKey, const ChatMessageEntry &entry) const;

  ChatMessageModel *m_model;
  ParticipantListModel *m_participants;
  std::function<int()> m_selfId;
  std::map<int, Conversation> m_conversations;
  std::map<QString, int> m_fileConversation;  // file id -> conversation key
  QStringList m_unsharedFileIds;              // withdrawn in a history page
  std::set<Delivery> m_filed;                 // every received or history entry filed
  quint64 m_sequence = 0;
  int m_selected = 0;
  QString m_hostName;
};
