// The chat panel's messages: sending, receiving, history, the conversation
// shown, typing notices and the links of messages. GUI thread.

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "chat/highlighter.h"
#include "chatwindows/chatdialog.h"
#include "chatwindows/customtextedit.h"
#include "session/plixconference.h"
#include "shell/launchmodes.h"
#include "shell/launchwindows.h"
#include "shell/peertext.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

// 100 * 1024 * 1024 bytes. A file of exactly this size is still sent; one byte more is refused.
constexpr qint64 kMaxFileBytes = 104857600;
// Number passed with each request for older messages.
constexpr int kHistoryPage = 25;
// Minimum heights of the chat section in pixels: the first with the input row shown, the second
// for conversations without one.
constexpr int kChatMinimumHeight = 142;
constexpr int kNoInputChatMinimumHeight = 155;

}  // namespace

// Needs the widgets and the controller to exist. Controller signals enter through the panel's
// slots, which pass the data to the conversation store. The store's own signals then go out again
// as panel signals, notices or a header flash.
void ChatDialog::connectMessages() {
  connect(controller, &PlixConference::sig_chatInitCompleted, this, &ChatDialog::on_chatInitCompleted);
  connect(controller, &PlixConference::sig_displayReceivedChatMessages, this,
          &ChatDialog::displayReceivedChatMessage);
  connect(controller, &PlixConference::sig_displayHistoryChatMessages, this,
          &ChatDialog::displayChatHistoryMessages);
  connect(controller, &PlixConference::sig_historyStatusListChange, this, &ChatDialog::historyStatusListChange);
  connect(controller, &PlixConference::sig_statusChangeReceived, this, &ChatDialog::statusChangeReceived);
  connect(&conversations, &ChatConversations::sig_chatListIsUpdated, this, &ChatDialog::sig_chatListIsUpdated);
  connect(&conversations, &ChatConversations::sig_showBubble, this, &ChatDialog::sig_showBubble);
  connect(&conversations, &ChatConversations::sig_toastRequested, this, &ChatDialog::showMessageToast);
  // The store reports the conversation a message was filed under, and the selection is read when
  // the signal fires, so the flash works from what is selected at that moment.
  connect(&conversations, &ChatConversations::sig_receivedMessageFiled, this,
          [this](int key) { flashCollapsedSection(key, conversations.selectedParticipantId()); });
  connect(sendMessageButton, &QPushButton::clicked, this, &ChatDialog::on_sendMessageButton_clicked);
  connect(chatEditBox, &CustomTextEdit::sig_EnterKeyPress, this, &ChatDialog::onEnterKeyPress);
  connect(chatEditBox, &CustomTextEdit::sig_TabKeyPress, this, &ChatDialog::onTabKeyPress);
  connect(chatEditBox, &CustomTextEdit::sig_textChanged, this, &ChatDialog::OnTextEditTextChanged);
  connect(chatConversationCloseButton, &QPushButton::clicked, this, &ChatDialog::on_chatConversationCloseButton_clicked);
  connect(chatEditBox, &CustomTextEdit::textEditHeightChanged, this, &ChatDialog::updateUIOnTextEditHeightChanged);
}

void ChatDialog::on_chatInitCompleted() { TRACE_LOG(LOG_SEVERITY_INFO, "Chat Initialization Complete"); }

// Asks the controller on each call. The property with the similar name returns a stored copy
// instead, which displayChatHistoryMessages refreshes.
int ChatDialog::getCurrentParticipantID() { return controller->getSelfParticipantId(); }

// --- Sending ---------------------------------------------------------------------------------

void ChatDialog::on_sendMessageButton_clicked() {
  // Handles the send button and the Enter key alike. Blank text without a file sends nothing but
  // still runs the closing steps at the end.
  const QString text = chatEditBox->toPlainText().trimmed();
  if (fileAttached && attachment.fileSize > kMaxFileBytes) {
    showAlert("Maximum limit [100 MB] on File size\nexceeded");
    chatEditBox->clear();
  } else if (fileAttached || !text.isEmpty()) {
    // The length limit applies to text sent on its own. Text that is too long stays in the box,
    // since the box is cleared only after a send or an oversized file, so the user can shorten it.
    if (!fileAttached && text.size() > PeerText::kMaxMessageLength) {
      showAlert("Message is too long.\nUnable to send the message");
    } else {
      const int selected = conversations.selectedParticipantId();
      std::list<std::string> recipients;
      // Conversation 0 is the public one. A private message names both sides: with participant 7
      // selected and own id 12, the list is 7 and 12.
      if (selected == 0)
        recipients = {"All"};
      else
        recipients = {std::to_string(selected), std::to_string(getCurrentParticipantID())};
      conversations.setHostParticipantName(roster.hostParticipantName());
      if (fileAttached) {
        // The file goes to the controller under the id made when it was attached. The local row
        // gets the same id through the attachment, which lets later transfer states find it.
        controller->chatFileShare(attachment.fileId, attachment.filePath, recipients);
        conversations.addSentMessage(text.toHtmlEscaped(), recipients, controller->getChatCurrentTimestamp(),
                                     &attachment);
      } else {
        // The controller gets the text as typed, while the local row gets an HTML form of it. The
        // row is added at once, without waiting for the message to come back.
        controller->sendChatMessage(text, recipients);
        conversations.addSentMessage(ChatConversations::toHtml(text, true), recipients,
                                     controller->getChatCurrentTimestamp(), nullptr);
      }
      chatEditBox->clear();
    }
  }
  // These steps run on every path, so a refused file is dropped as well and has to be attached
  // again.
  chatEditBox->setFocus(Qt::OtherFocusReason);
  fileAttached = false;
  highlighter->setSpellCheckEnabled(true);
}

void ChatDialog::onTabKeyPress() { sendMessageButton->setFocus(Qt::OtherFocusReason); }

// A modal notice over the panel, deleted when answered.
void ChatDialog::showAlert(const QString &description) {
  // Without a factory for alerts the text goes to the log only, and the caller carries on as
  // usual.
  const auto &createAlert = LaunchState::instance().windows.createAlert;
  if (!createAlert) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "%s", qPrintable(description));
    return;
  }
  LaunchAlert *alert = createAlert();
  QDialog *box = alert->launchDialog();
  // Passing the flags keeps the box a window of its own; setParent without them would embed it in
  // the panel as a plain child widget.
  box->setParent(this, box->windowFlags());
  alert->setTitle("Error");
  alert->setDisplayImage(AlertImageType::ConnectionError);
  alert->setDescription(description);
  alert->setSingleButtonMode(true);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Deletion waits for the event loop because the signal is emitted from inside the box's own
  // code.
  connect(box, &QDialog::finished, box, &QObject::deleteLater);
  // open() does not block, so the sending code goes on to its closing steps while the alert is
  // still showing.
  box->open();
}

// --- Receiving ---------------------------------------------------------------------------------

bool ChatDialog::panelOnScreen() const {
  // A panel whose parent window is hidden or minimized counts as off screen even if its own flags
  // say it is visible. Without a parent only the panel's own state counts.
  const QWidget *owner = parentWidget();
  return isVisible() && !isMinimized() && (!owner || (owner->isVisible() && !owner->isMinimized()));
}

void ChatDialog::displayReceivedChatMessage(pReceivedMessage message) {
  if (!message) return;
  // The home bar's chat bubble lights with the notices, not for deliveries
  // that raise none (the user's own echo, a withdrawn file).
  if (conversations.receive(*message, panelOnScreen()) > 0) controller->displayChatBubble();
}

void ChatDialog::displayChatHistoryMessages(pHistoryMessageList history, bool /*isHistoryMessage*/) {
  // An empty page means there is nothing older to fetch, so the flag goes down and
  // getHistoryMessages stops asking.
  if (!history || history->messages.empty()) {
    isChatHistoryAvailable = false;
    return;
  }
  isChatHistoryAvailable = true;
  currentParticipantId = getCurrentParticipantID();
  // The status list is the one most recently delivered by its own signal, so it has to arrive
  // before the page it describes. It is null until the first one comes.
  conversations.fileHistoryPage(*history, historyStatusList);
}

void ChatDialog::getHistoryMessages() {
  // The flag starts out false, so scrolling back requests nothing until a page with messages has
  // arrived or the property has been set.
  if (isChatHistoryAvailable) controller->getChatMessageHistory(kHistoryPage);
}

int ChatDialog::getSenderParticipantID(int index) const {
  // Returns 0 for a row outside the model, and also for a sender id that is not a number.
  if (index < 0 || index >= chatMessageModel.rowCount()) return 0;
  return chatMessageModel.getMessageAt(index).senderParticipantID.toInt();
}

bool ChatDialog::isParticipantOnline(int participantId) const {
  const Conf_Meeting_Participant row = participantModel.getParticipantByMeetingId(participantId);
  // The id is compared again because the lookup returns a row even for an unknown participant. A
  // participant with a leave time is offline, and 0 is the public conversation, not a person.
  return row.meetingLeaveTime.isEmpty() && row.meetingParticipantID == participantId && participantId != 0;
}

void ChatDialog::openMessageLink(QString link, bool sentByUser) {
  const QUrl url(link);
  const QString scheme = url.scheme().toLower();
  // A link without a scheme has an empty one here, so it is refused when it comes from someone
  // else.
  if (!sentByUser && scheme != "http" && scheme != "https") {
    TRACE_LOG(LOG_SEVERITY_WARNING, "link of scheme %s not opened", qPrintable(scheme));
    return;
  }
  QDesktopServices::openUrl(url);
}

// --- The conversation shown ---------------------------------------------------------------------

void ChatDialog::initiatePrivateChat(int participantID, QString messageTimeStamp) {
  chatMessageModel.clearMessages();
  // The message is copied before the participant is selected, because the selection loads the
  // private conversation and must find the copy there. With the chat section collapsed to height
  // 0, the copy is made but the view does not switch.
  const QString name = conversations.copyPublicMessageToPrivate(participantID, messageTimeStamp.toLongLong());
  if (chatVerticalFrame->height() != 0) participantDidSelect(participantID, name, true);
}

// Undoes the close button's changes to the layout, except for the input frame. Callers add that
// back themselves, since phone and webcast conversations go without it.
void ChatDialog::openConversationView() {
  conversationClosed = false;
  informationFrame->hide();
  verticalLayout_2->removeWidget(informationFrame);
  chatVerticalFrame->show();
  dividerFrame->show();
}

void ChatDialog::webcastParticipantDidSelect(int participantId, QString participantName) {
  selectParticipantWithoutInput(participantId, participantName, -2);
}

void ChatDialog::phoneParticipantDidSelect(int participantId, QString participantNumber) {
  selectParticipantWithoutInput(participantId, participantNumber, -1);
}

// Webcast (-2) and phone (-1) participants cannot chat: their conversation
// shows without the input frame.
void ChatDialog::selectParticipantWithoutInput(int participantId, const QString &label, int kind) {
  chatMessageModel.clearMessages();
  // After a close the input frame is already hidden and out of the layout, so only an open view
  // has to remove it here.
  if (conversationClosed) {
    openConversationView();
  } else {
    messageFrame->hide();
    verticalLayout_2->removeWidget(messageFrame);
  }
  chatVerticalFrame->setMinimumHeight(kNoInputChatMinimumHeight);
  conversations.setSelectedParticipantId(participantId);
  selectedParticipantName->setText(label);
  // The signal's first argument tells the kinds of selection apart: -2 webcast, -1 phone, 0 a
  // single participant and 1 the public conversation. The last two come from participantDidSelect.
  emit sig_participantSelectionChange(kind, participantId);
}

void ChatDialog::participantDidSelect(int participantId, QString participantName, bool startChat) {
  conversations.setParticipantMsgBubble(false, participantId);
  // Brings the input frame back after a phone or webcast conversation, which had hidden it,
  // together with the smaller minimum height.
  if (messageFrame->isHidden() && startChat) {
    verticalLayout_2->addWidget(messageFrame);
    messageFrame->show();
    chatVerticalFrame->setMinimumHeight(kChatMinimumHeight);
  }
  informationFrame->hide();
  // Read before the new selection is stored, because the idle notice must go to the conversation
  // being left.
  const int previous = conversations.selectedParticipantId();
  if (participantId != previous) {
    // Only a conversation told "typing" is told "idle": a click on a row
    // sends no notice, and none goes to a closed view (-1) or a phone line.
    if (typingNotified) sendPresence("idle", previous);
    typingNotified = false;
  }
  conversations.setSelectedParticipantId(participantId);
  if (participantId != 0) {
    selectedParticipantName->setText(participantName);
    emit sig_participantSelectionChange(0, participantId);
  } else {
    selectedParticipantName->setText("All Participants");
    emit sig_participantSelectionChange(1, 0);
  }
  // Who counts as a visible typist depends on the selected conversation, so this has to follow the
  // change of selection.
  showTypingLine();
  if (startChat) {
    conversations.loadConversation(participantId);
    emit sig_chatListIsUpdated(false);
  }
  chatEditBox->setFocus(Qt::OtherFocusReason);
  // Reopens a closed view. When startChat is false, this is the step that brings the input frame
  // back. When it is true, the frame was already added above, and adding it again merely moves it
  // to the end of the layout, behind the reopened view.
  if (conversationClosed) {
    openConversationView();
    verticalLayout_2->addWidget(messageFrame);
    messageFrame->show();
  }
}

void ChatDialog::on_chatConversationCloseButton_clicked() {
  verticalLayout_2->addWidget(informationFrame);
  informationFrame->show();
  messageFrame->hide();
  verticalLayout_2->removeWidget(messageFrame);
  chatVerticalFrame->hide();
  dividerFrame->hide();
  conversationClosed = true;
  // The idle notice goes out before the selection is replaced, as it needs the old id. The
  // selection then becomes -1 and not 0, because 0 would mean the public conversation is open.
  if (typingNotified) sendPresence("idle", conversations.selectedParticipantId());
  typingNotified = false;
  conversations.setSelectedParticipantId(-1);
  chatMessageModel.clearMessages();
  emit sig_chatViewClosed();
}

void ChatDialog::updateUIOnTextEditHeightChanged(float heightChange) {
  // Conversion to int drops the fraction, so 75.6 becomes 75.
  const auto cut = [](double value) { return int(value); };
  chatViewSplitter->setGeometry(chatViewSplitter->x(), cut(chatViewSplitter->y() + double(heightChange)),
                                chatViewSplitter->width(), cut(chatViewSplitter->height() + double(heightChange)));
  chatVerticalFrame->move(chatVerticalFrame->x(), cut(chatVerticalFrame->y() + double(heightChange)));
  // A growing input box gives a negative change: from 40 to 56 pixels it is -16, and a 60 pixel
  // frame becomes 60 + 16 = 76. Minimum and maximum are both set to that height so that the layout
  // cannot stretch or squeeze the frame.
  for (QWidget *box : {static_cast<QWidget *>(messageFrame), static_cast<QWidget *>(frame)}) {
    const int height = cut(box->height() - double(heightChange));
    box->setMinimumHeight(height);
    box->setMaximumHeight(height);
    box->resize(box->width(), height);
  }
}

// --- Typing --------------------------------------------------------------------------------------

void ChatDialog::sendPresence(const char *status, int conversation) {
  // The conversation travels as text, so the public one is sent as "0".
  controller->setPresenceStatus(status, QString::number(conversation));
}

void ChatDialog::OnTextEditTextChanged() {
  // Emptying the box, as sending does, neither announces typing nor touches the timer. An earlier
  // typing notice then ends when that timer runs out.
  if (chatEditBox->toPlainText().trimmed().isEmpty()) return;
  // Typing is announced once, not for each key. The flag falls when the timer fires or the
  // conversation changes, and the next edit announces it again.
  if (!typingNotified) {
    sendPresence("typing", conversations.selectedParticipantId());
    typingNotified = true;
  }
  // Each edit replaces the timer, so the idle notice comes only after a full pause without edits.
  // Deleting a null pointer on the first edit does nothing.
  delete typingTimer;
  typingTimer = new QTimer(this);
  typingTimer->setSingleShot(true);
  connect(typingTimer, &QTimer::timeout, this, &ChatDialog::onTypingNotifierTimerEvent);
  typingTimer->start(Timings::instance().chatTypingIdleMs);
}

void ChatDialog::onTypingNotifierTimerEvent() {
  sendPresence("idle", conversations.selectedParticipantId());
  typingNotified = false;
}

QString ChatDialog::typingText(const QString &participantId) const {
  const QString suffix = " is typing";
  const QFontMetrics metrics(typingNotifier->font());
  // Only the name is shortened, so the ending stays readable. With a 240 pixel label and an ending
  // 52 pixels wide, the name gets 240 - 52 - 2 = 186 pixels.
  const int room = typingNotifier->width() - metrics.horizontalAdvance(suffix) - 2;
  // A typist the meeting record does not list (a record fetched before the
  // typist joined, say) is named as its own notice names it.
  QString name = controller->getParticipantDisplayName(participantId);
  if (name.isEmpty()) name = typists.noticeName(participantId);
  return metrics.elidedText(PeerText::name(name), Qt::ElideRight, room) + suffix;
}

// The typing line and the typing markers, from the whole set of typists.
void ChatDialog::showTypingLine() {
  const QString own = QString::number(getCurrentParticipantID());
  const int selected = conversations.selectedParticipantId();
  const QStringList shown = typists.visibleTypists(selected, own);
  if (shown.isEmpty())
    typingNotifier->clear();
  else if (shown.size() == 1)
    typingNotifier->setText(typingText(shown.first()));
  else
    typingNotifier->setText(QString::fromUtf8("Two or more attendees are typing\u2026"));
  // Maps each typist to the conversation to mark, 0 being the public one. Private markers are only
  // switched on here; statusChangeReceived switches them off.
  const std::map<QString, int> marked = typists.markedTypists(selected, own);
  bool publicMarker = false;
  for (const auto &mark : marked) {
    if (mark.second == 0) publicMarker = true;
    else conversations.setParticipantTyping(true, mark.second);
  }
  // Set once after the loop, so the public marker also goes out when no public typist is left.
  conversations.setParticipantTyping(publicMarker, 0);
}

void ChatDialog::statusChangeReceived(pParticipantPresenceStatus presence) {
  if (!presence) return;
  const QString own = QString::number(getCurrentParticipantID());
  for (const auto &change : presence->changes) {
    const QString key = QString::fromStdString(change.first);
    const QString status = QString::fromStdString(change.second.statusText);
    if (status.compare("typing", Qt::CaseInsensitive) == 0 || status.compare("idle", Qt::CaseInsensitive) == 0) {
      // Read before the notice is handled, which may end the typing. Comparing the two states
      // shows whose marker has to be switched off.
      const bool wasTyping = typists.isTyping(key);
      typists.handleNotice(key, change.second, own);
      if (wasTyping && !typists.isTyping(key)) conversations.setParticipantTyping(false, key.toInt());
      showTypingLine();
      continue;
    }
    // Any status other than typing, idle or online counts as offline, whatever the case of its
    // letters.
    const bool online = status.compare("Online", Qt::CaseInsensitive) == 0;
    conversations.setSenderOnline(key, online);
    // When the partner of the open private conversation goes offline, the panel returns to the
    // public one: with 7 selected, an offline notice for 7 selects 0. This is skipped when the
    // public conversation is already selected or the chat section has no height.
    if (!online && key.toInt() == conversations.selectedParticipantId() && key.toInt() != 0 &&
        chatVerticalFrame->height() != 0)
      participantDidSelect(0, "All Participant", true);
  }
}
