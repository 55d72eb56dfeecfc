// The home bar and the chat panel: the chat button, its unread look, the
// chat's start and its failures.

#include "chatwindows/chatdialog.h"
#include "home/alertdialog.h"
#include "home/customizeconfcall.h"
#include "home/meetinginvite.h"
#include "home/plixconferencehomedialog.h"
#include "home/preloaderdialog.h"
#include "shell/writelog.h"

void PlixConferenceHomeDialog::on_ChatButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ChatButton_clicked");
  setChatButtonLook(false);
  if (meetingQuit) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Meeting quit in progress...");
    return;
  }
  toggleChatPanel();
}

void PlixConferenceHomeDialog::on_chatBubble(bool showBubble) { setChatButtonLook(showBubble); }

void PlixConferenceHomeDialog::on_restoreChatButton() { setChatButtonLook(false); }

void PlixConferenceHomeDialog::on_chatHTTPError(QString errorText) {
  auto *alert = new AlertDialog(this, 0, 0);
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
  if (quitAfterChatInit) destroyChatDialog();
  chatInitPending = false;
  quitAfterChatInit = false;
  preloader->hide();
}

// The chat's hide request reaches the invitation and the custom conference-call text too.
void PlixConferenceHomeDialog::on_hideChatDialog(bool hideFlag) {
  for (QWidget *dialog : {static_cast<QWidget *>(meetingInviteDialog), static_cast<QWidget *>(customConfInfoDialog)})
    if (dialog) dialog->setVisible(!hideFlag);
}

void PlixConferenceHomeDialog::on_closeChatDialog() {
  if (chatDialog) chatDialog->hide();
}
