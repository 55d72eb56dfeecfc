// The chat panel's meeting notices while the panel is away: chat messages,
// files, joins and raised hands, stacked at the bottom right of the screen;
// a click on one opens the panel on the notice's conversation. GUI thread.

#include <QFont>
#include <QFontMetrics>
#include <QFrame>

#include "chatwindows/chatdialog.h"
#include "chatwindows/toaststack.h"
#include "session/plixconference.h"
#include "shell/writelog.h"

namespace {

constexpr int kJoinToastHeight = 36;
constexpr int kFileToastHeight = 52;

}  // namespace

void ChatDialog::setToastFactory(ToastStack::Factory factory) {
  delete toastStack;
  toastStack = new ToastStack(std::move(factory), this);
  connect(toastStack, &ToastStack::sig_displayChatWithMessageType, this,
          &ChatDialog::on_destroyChatToastAndDisplayChat);
}

int ChatDialog::chatToastHeightFor(int textWidth, int lineFeeds) {
  if (textWidth > 320 || lineFeeds >= 2) return 70;
  if (lineFeeds == 1) return 61;
  return textWidth <= 160 ? 52 : 61;
}

int ChatDialog::chatToastHeight(const QString &messageText) {
  QFont font("ArialMT");
  font.setItalic(true);
  const int height =
      chatToastHeightFor(QFontMetrics(font).horizontalAdvance(messageText), messageText.count('\n'));
  TRACE_LOG(LOG_SEVERITY_INFO, "Height of Chat Toast %d ", height);
  return height;
}

void ChatDialog::showToast(int height, int type, const QString &name, int count, const QString &text,
                           bool isPrivate, const QString &senderId) {
  if (!toastStack) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "no notice windows: toast of kind %d not shown", type);
    return;
  }
  toastStack->show(height, type, name, count, text, isPrivate, senderId);
}

void ChatDialog::displayChatMessageToast(QString messageText, QString senderName, bool isPrivate, QString senderId) {
  showToast(chatToastHeight(messageText), ChatMessage, senderName, 0, messageText, isPrivate, senderId);
}

void ChatDialog::displayFileMessageToast(QString fileName, bool isPrivate, QString senderId) {
  showToast(kFileToastHeight, FileReceived, fileName, 0, QString(), isPrivate, senderId);
}

void ChatDialog::displayHandRaiseToast(QString participantName) {
  showToast(kJoinToastHeight, HandRaised, participantName, 0, QString(), false, QString());
}

// A join notice on screen takes the next join in and counts the joins;
// with four join or hand notices on screen a new one counts too.
void ChatDialog::displayParticipantToast(QString participantName, int participantCount) {
  if (!toastStack) return;
  const bool severalForm = toastStack->count({ParticipantJoined, ParticipantsJoined, HandRaised}) == 4;
  for (ChatToast *toast : toastStack->toasts()) {
    if (toast->getToastType() != ParticipantJoined && toast->getToastType() != ParticipantsJoined) continue;
    toast->setToastType(ParticipantsJoined, participantName, participantCount + 1, QString(), false, QString());
    return;
  }
  if (severalForm)
    showToast(kJoinToastHeight, ParticipantsJoined, participantName, participantCount + 1, QString(), false, QString());
  else
    showToast(kJoinToastHeight, ParticipantJoined, participantName, participantCount, QString(), false, QString());
}

void ChatDialog::showMessageToast(const Chat_Message &message) {
  if (message.chatMessageType == "Text")
    displayChatMessageToast(message.messageText, message.senderParticipantName, message.isPrivate,
                            message.senderParticipantID);
  else if (message.chatMessageType == "File")
    displayFileMessageToast(message.sharedFileName, message.isPrivate, message.senderParticipantID);
}

void ChatDialog::on_destroyAllToastMessages() {
  if (toastStack) toastStack->closeAll();
}

void ChatDialog::on_destroyChatToastAndDisplayChat(QString partID, bool privateID) {
  show();
  raise();
  if (QWidget *owner = parentWidget()) {
    // A maximised video window keeps its size; only a minimised one comes back.
    if (owner->isMinimized()) owner->showNormal();
    owner->show();
  }
  const int id = privateID ? partID.toInt() : 0;
  if (chatVerticalFrame->height() != 0)
    participantDidSelect(id, id != 0 ? controller->getParticipantDisplayName(partID) : QString(), true);
  emit sig_chatBubble(false);
}
