// The home bar and the chat panel: the chat button, its unread look, the
// chat's start and its failures.

#include "chatwindows/chatdialog.h"
#include "home/alertdialog.h"
#include "home/customizeconfcall.h"
#include "home/meetinginvite.h"
#include "home/plixconferencehomedialog.h"
#include "home/preloaderdialog.h"
#include "shell/writelog.h"
#include "videowindows/videodialog.h"

void PlixConferenceHomeDialog::on_ChatButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ChatButton_clicked");
  closeMeetingDropDowns();
  resetChatButton();
  if (!meetingControlsUsable("Meeting quit in progress...")) return;
  refreshShareButton();
  refreshChatButton();
  toggleChatPanel();
}

// An unread message lights the chat buttons of the bar and of the video window.
void PlixConferenceHomeDialog::on_chatBubble(bool showBubble) {
  if (videoDialog) videoDialog->on_chatBubble(showBubble);
  setChatButtonLook(showBubble);
}

// The chat button's look again after another button was used; the video
// window's bubble comes back with an unread message.
void PlixConferenceHomeDialog::refreshChatButton() {
  if (chatUnread && videoDialog) videoDialog->on_chatBubble(true);
  setChatButtonLook(chatUnread);
}

void PlixConferenceHomeDialog::resetChatButton() { setChatButtonLook(false); }

void PlixConferenceHomeDialog::on_restoreChatButton() { resetChatButton(); }

void PlixConferenceHomeDialog::on_chatHTTPError(QString errorText) {
  auto *alert = new AlertDialog(popupParent(), 0, 0);
  alert->setTitle("Warning");
  alert->setDisplayImage(AlertImageType::Warning);
  alert->setDescription(errorText);
  alert->setSingleButtonMode(true);
  alert->exec();
  alert->deleteLater();
}

void PlixConferenceHomeDialog::on_chatHistoryFetchCompleted() { chatInitState = true; }

// Chat is up; a leave that waited for it tears the chat panel down now.
void PlixConferenceHomeDialog::on_chatInitCompleted() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_chatInitCompleted");
  chatStart = ChatStart::Up;
  chatStartEnded();
  preloader->hide();
}

// The meeting goes on without chat; a leave that waited for the start goes on.
void PlixConferenceHomeDialog::on_chatInitFailed() {
  TRACE_LOG(LOG_SEVERITY_ERROR, "on_chatInitFailed: the meeting goes on without chat");
  chatStart = ChatStart::Failed;
  chatStartEnded();
}

// The chat's hide request reaches the invitation and the custom conference-call text too.
void PlixConferenceHomeDialog::on_hideChatDialog(bool hideFlag) {
  for (QWidget *dialog : {static_cast<QWidget *>(meetingInviteDialog), static_cast<QWidget *>(customConfInfoDialog)})
    if (dialog) dialog->setVisible(!hideFlag);
}

void PlixConferenceHomeDialog::on_closeChatDialog() {
  if (chatDialog) chatDialog->hide();
}
