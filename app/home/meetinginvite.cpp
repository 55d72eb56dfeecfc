/*
 * Offers two texts for copying and asks its owner to remove it afterwards. The owner passes the
 * texts through setInvitationTexts() before the user clicks, as both are empty until then. A click
 * hands one of them to a toast, and the toast's closing signal leads to the same
 * sig_destroyMeetingInvite() that the close button and the escape key emit.
 */
#include "home/meetinginvite.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "home/formwiring.h"
#include "home/programlook.h"
#include "home/toastmessage.h"
#include "session/plixconference.h"
#include "shell/windowmanagerclose.h"

namespace {

// One base name gives three pictures: "bt_meeting_link" also needs "bt_meeting_link_hover" and
// "bt_meeting_link_press". At x 16 and 135 the 114 pixel wide buttons stand 5 pixels apart.
QPushButton *copyButton(QWidget *parent, const char *name, int x, const QString &image, const QString &toolTip) {
  QPushButton *button = DialogForm::button(parent, name, QRect(x, 40, 114, 44), toolTip);
  button->setStyleSheet(ProgramLook::imageButtonStyle({image, image + "_hover", image + "_press", true}));
  return button;
}

}  // namespace

MeetingInvite::MeetingInvite(QWidget *parent) : FramelessDialog(parent, "MeetingInvite", QSize(261, 96)) {
  QLabel *text = DialogForm::label(this, "textLabel", QRect(24, 14, 213, 20), "Copy one to your clipboard.", 12);
  text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  text->setWordWrap(true);
  QPushButton *link = copyButton(this, "meetingLinkButton", 16, "bt_meeting_link", "Meeting Link Only");
  QPushButton *full = copyButton(this, "fullInviteButton", 135, "bt_invite_template", "Full Invite Template");
  full->setMouseTracking(true);
  QPushButton *close = DialogForm::closeButton(this, QRect(237, 6, 20, 20));
  close->setObjectName("closeInvite");
  FormWiring::chainTabOrder({link, full, link});
  FormWiring::connectClicks(this, {{link, &MeetingInvite::on_meetingLinkButton_clicked},
                                   {full, &MeetingInvite::on_fullInviteButton_clicked},
                                   {close, &MeetingInvite::on_closeInvite_clicked}});
  link->setFocus();
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this, &MeetingInvite::on_hotKeyEvent);
  WindowManagerClose::route(this, &MeetingInvite::on_closeInvite_clicked);
}

void MeetingInvite::setInvitationTexts(const QString &link, const QString &invitation) {
  meetingLink = link;
  fullInvitation = invitation;
}

void MeetingInvite::copy(int kind, const QString &text) {
  auto *toast = new ToastMessage(this, kind, text);
  toast->show();
  // Queued, so the owner is asked only after the toast's own emit has returned. The owner may then
  // delete this dialog, and the toast with it, without destroying an object that is still
  // emitting.
  connect(toast, &ToastMessage::sig_closeUpdateDialog, this, &MeetingInvite::on_closeMeetingInvite,
          Qt::QueuedConnection);
}

void MeetingInvite::on_meetingLinkButton_clicked() { copy(1, meetingLink); }

void MeetingInvite::on_fullInviteButton_clicked() { copy(0, fullInvitation); }

void MeetingInvite::on_closeInvite_clicked() { emit sig_destroyMeetingInvite(); }

void MeetingInvite::on_closeMeetingInvite() { emit sig_destroyMeetingInvite(); }

void MeetingInvite::on_hotKeyEvent() {
  // The controller's signal also arrives while the dialog is hidden, when there is nothing to
  // dismiss.
  if (!isHidden()) emit sig_destroyMeetingInvite();
}

void MeetingInvite::keyPressEvent(QKeyEvent *event) {
  // QDialog would answer Esc with reject(), which hides the dialog without telling the owner.
  if (event->key() == Qt::Key_Escape) {
    emit sig_destroyMeetingInvite();
    return;
  }
  QDialog::keyPressEvent(event);
}
