/*
 * Offers the choices for ending a call and passes the pick on as a signal. Each button slot hides
 * the menu before it emits, so the menu is off the screen when the receiver starts to act. The
 * constructor picks the place by whether a video call is active, and positionDropDownDialog() can
 * be called again when that changes.
 */
#include "home/hangupcall.h"

#include <QKeyEvent>
#include <QPushButton>

#include "home/formwiring.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"

namespace {

const char kMenuStyle[] =
    ".QFrame{background-image: url(:/Images/images/bg_menu_medium2.png); background-color: transparent; "
    "border: transparent; border-radius: 12px;}";

// One base name yields three pictures: "bt_hang_up" also gives "bt_hang_up_hover" and
// "bt_hang_up_pressed".
QPushButton *choice(QWidget *parent, const char *name, int y, const QString &image, const QString &toolTip) {
  QPushButton *button = DialogForm::button(parent, name, QRect(16, y, 202, 30), toolTip);
  button->setStyleSheet(ProgramLook::imageButtonStyle({image, image + "_hover", image + "_pressed", true}));
  return button;
}

}  // namespace

HangupCall::HangupCall(QWidget *parent)
    : FramelessDialog(parent, "HangupCall", QSize(229, 122)), conference(PlixConference::getInstance()) {
  setPanelStyle(kMenuStyle);
  hangupMyCallButton = choice(this, "hangupMyCallButton", 16, "bt_hang_up", "Hangup My Call");
  // DialogForm::button() switches auto-default off, so Enter would do nothing on a focused button.
  // As the default button this one answers to it, and it gets the focus at the end of the
  // constructor.
  hangupMyCallButton->setDefault(true);
  endMyMeetingButton = choice(this, "endMyMeetingButton", 51, "bt_end_meeting", "End Entire Meeting");
  cancelButton = choice(this, "cancelButton", 85, "bt_cancel_hang_up", "Cancel");
  // The first button is repeated at the end so that Tab goes round from Cancel to the top.
  FormWiring::chainTabOrder({hangupMyCallButton, endMyMeetingButton, cancelButton, hangupMyCallButton});
  FormWiring::connectClicks(this, {{hangupMyCallButton, &HangupCall::on_hangupMyCallButton_clicked},
                                   {endMyMeetingButton, &HangupCall::on_endMyMeetingButton_clicked},
                                   {cancelButton, &HangupCall::on_cancelButton_clicked}});
  WindowManagerClose::route(this, &HangupCall::on_cancelButton_clicked);
  positionDropDownDialog();
  hangupMyCallButton->setFocus();
}

void HangupCall::positionDropDownDialog() {
  if (conference->isVideoCallActive())
    Utilities::getInstance()->placeOverVideoDialog(this);
  else
    Utilities::getInstance()->placeBelowParentRightAligned(this);
}

void HangupCall::on_hangupMyCallButton_clicked() {
  hide();
  emit sig_endCall();
}

void HangupCall::on_endMyMeetingButton_clicked() {
  hide();
  emit sig_endConfLogout();
}

void HangupCall::on_cancelButton_clicked() {
  hide();
  emit sig_closeHangupCall();
}

// A drop-down stays where it was placed.
void HangupCall::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

// The base class is not called, so QDialog's own Escape and Enter handling does not run. Keys that
// a focused button uses itself, such as Space, do not get this far.
void HangupCall::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    emit sig_closeHangupCall();
    close();
  }
  event->accept();
}
