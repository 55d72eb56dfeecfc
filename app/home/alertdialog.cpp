/*
 * Shows a message window whose buttons end it with result 1 for OK or the centre button, and 0 for
 * Cancel or a plain close. The constructor builds one form, puts the panel behind it and shifts
 * widgets for two known widths; the owner then sets texts and image and picks the buttons. The
 * button setters only hide, so a mode is chosen once per alert. Esc is merely signalled and close
 * events are refused, which leaves both to the owner.
 */
#include "home/alertdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <iterator>

#include "home/busyanimationlabel.h"
#include "home/programlook.h"
#include "home/shareddialogservices.h"
#include "shell/windowmanagerclose.h"

namespace {

const QSize kFormSize(387, 198);
const char kTextStyle[] = "color:white;background:transparent;";

QPushButton *flatButton(QWidget *parent, const char *name, const QRect &geometry, Qt::FocusPolicy focus) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setFocusPolicy(focus);
  return button;
}

// Titles and descriptions are shown literally, markup included.
QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(kTextStyle);
  return label;
}

}  // namespace

AlertDialog::AlertDialog(QWidget *parent, int height, int width) : QDialog(parent) {
  ProgramLook::loadImages();
  // Comes first because the rest of the constructor works on the widgets and the size set there.
  buildForm();
  // A dialog window, not a popup: a popup would grab the pointer and the
  // keyboard of the whole desktop while it is shown.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);

  // A zero keeps the form's own measure: height 150 with width 0 gives a panel of 387 by 150.
  const QSize panel(width ? width : this->width(), height ? height : this->height());
  if (height) resize(panel);
  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(QRect(QPoint(0, 0), panel));
  // The frame is created after the form's widgets and would cover them if it were not lowered.
  backgroundFrame->lower();
  backgroundFrame->setStyleSheet(ProgramLook::panelStyle(12));
  setAttribute(Qt::WA_TranslucentBackground);
  // The colours of the window below stay outside: a style sheet there that
  // colours every widget under that window (the preferences' background)
  // would paint its colour behind the alert's image, texts and buttons.
  setStyleSheet(
      "#alertDialog, #alertTitle, #description, #displayImage, #closeButton, #okButton, #cancelButton, "
      "#centerButton {background-color:transparent;}");
  setAttribute(Qt::WA_AlwaysShowToolTips);
  SharedDialogServices::instance().place(this);
  // The window manager's close is the close button's, and refused while a
  // notice shows no close button.
  WindowManagerClose::pressButton(this, {closeButton});

  titleLabel->setFont(ProgramLook::pixelFont("Arial", 24));
  description->setFont(ProgramLook::pixelFont("Arial", 15));
  closeButton->setStyleSheet(ProgramLook::imageButtonStyle({"close", "close_hover", QString(), false}));
  const ProgramLook::ImageButtonLook okLook{"ok_default", "ok_hover", QString(), true};
  okButton->setStyleSheet(ProgramLook::imageButtonStyle(okLook));
  centerButton->setStyleSheet(ProgramLook::imageButtonStyle(okLook));
  cancelButton->setStyleSheet(ProgramLook::imageButtonStyle({"cancel", "cancel_hover", QString(), true}));
  okButton->setFocus();
  progressBar->hide();
  // Runs last, so its positions replace those of the form.
  applyWideLayout(width);
}

void AlertDialog::buildForm() {
  setObjectName("alertDialog");
  setWindowTitle("Form");
  resize(kFormSize);
  titleLabel = whiteLabel(this, "alertTitle", QRect(88, 27, 281, 35), "End this meeting?");
  closeButton = flatButton(this, "closeButton", QRect(360, 10, 16, 16), Qt::NoFocus);
  closeButton->setFixedSize(16, 16);
  closeButton->setToolTip("Close");
  displayImage = flatButton(this, "displayImage", QRect(25, 39, 51, 51), Qt::NoFocus);
  description = whiteLabel(this, "description", QRect(88, 63, 281, 100),
                           "You are about to end this meeting for all attendees");
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  okButton = flatButton(this, "okButton", QRect(35, 130, 160, 46), Qt::StrongFocus);
  okButton->setToolTip("OK");
  // Enter presses a focused push button that is the default or auto-default one. OK is the
  // default, and Cancel keeps the auto-default a dialog gives its buttons, so both answer Enter.
  okButton->setAutoDefault(false);
  okButton->setDefault(true);
  cancelButton = flatButton(this, "cancelButton", QRect(205, 130, 160, 46), Qt::StrongFocus);
  cancelButton->setToolTip("Cancel");
  centerButton = flatButton(this, "centerButton", QRect(88, 130, 160, 46), Qt::StrongFocus);
  centerButton->setAutoDefault(false);
  progressBar = new BusyAnimationLabel(this);
  progressBar->setObjectName("progressBar");
  progressBar->setGeometry(130, 143, 128, 30);
  progressBar->setEnabled(false);
  progressBar->setStyleSheet("background:transparent;");
  progressBar->setToolTip("Ok");
  // The three calls form a loop. Hidden buttons are skipped, so the same order serves the
  // one-button and two-button modes.
  setTabOrder(okButton, centerButton);
  setTabOrder(centerButton, cancelButton);
  setTabOrder(cancelButton, okButton);
  // Connects the on_..._clicked slots by object name. It must follow the creation of the buttons,
  // and renaming a button without its slot silently cuts the connection. The constructor's style
  // sheet relies on the same names.
  QMetaObject::connectSlotsByName(this);
}

// Just the widths 530 and 456 have places of their own; others keep the form's. At 530 the centre
// button runs from 350 to 510, which leaves 20 pixels to the panel's edge.
void AlertDialog::applyWideLayout(int width) {
  if (width == 530) {
    description->resize(415, 18);
    description->move(98, 75);
    titleLabel->move(98, 36);
    closeButton->move(505, 13);
    centerButton->move(350, 114);
  } else if (width == 456) {
    description->resize(334, 40);
    description->move(98, 62);
    titleLabel->move(98, 24);
    closeButton->move(432, 13);
    okButton->move(99, 126);
    cancelButton->move(330, 126);
  }
}

void AlertDialog::setTitle(QString title) {
  // Without a title the text moves up into the free space, from 63 to 43 in the form's layout.
  if (title.isEmpty()) description->move(description->x(), description->y() - 20);
  titleLabel->setText(title);
  setWindowTitle(title);
}

void AlertDialog::setDescription(QString text) { description->setText(text); }

void AlertDialog::setDisplayImage(AlertImageType imageType) {
  // The order must match the values of AlertImageType, which serve as the index. A value outside
  // the table leaves the image as it was.
  static const char *const images[] = {"ic_info",             "ic_warning",          "ic_connection_error",
                                       "ic_presenter_return_alert", "ic_presenting_alert", "ic_presenter_alert"};
  const int index = int(imageType);
  if (index < 0 || index >= int(std::size(images))) return;
  displayImage->setStyleSheet(ProgramLook::iconStyle(images[index]));
}

void AlertDialog::setSingleButtonMode(bool single) {
  // The buttons not needed are hidden and the others left alone, so a later call with the other
  // value does not bring back what an earlier one hid.
  if (single) {
    okButton->hide();
    cancelButton->hide();
  } else {
    centerButton->hide();
  }
  // A dialog has one default button: the one Enter presses while focused.
  (single ? centerButton : okButton)->setDefault(true);
}

void AlertDialog::hideAllButtons(bool hide) {
  // False changes nothing; it does not show the buttons again.
  if (!hide) return;
  centerButton->hide();
  cancelButton->hide();
  okButton->hide();
}

// The animation takes the place of the buttons. With the close button hidden too, the user has no
// button left, and the owner must end the alert.
void AlertDialog::showPreloader(bool keepCloseButton) {
  okButton->hide();
  cancelButton->hide();
  centerButton->hide();
  if (!keepCloseButton) closeButton->hide();
  progressBar->show();
}

void AlertDialog::centerOnRect(bool enable, int x, int y, int width, int height) {
  if (!enable) return;
  // Centres the alert on the rectangle, given by its top left corner and size. For 100, 100, 800
  // by 600 and an alert of 387 by 198 the result is 307, 301, as the halves are rounded down.
  move(x + width / 2 - this->width() / 2, y + height / 2 - this->height() / 2);
  // isHidden() also works before the alert is shown, when isVisible() would still be false.
  if (!centerButton->isHidden()) centerButton->setFocus();
}

void AlertDialog::on_closeButton_clicked() {
  // With the flag set the close button acts like Esc: the alert stays open and the owner decides.
  // Otherwise it ends as Cancel does.
  if (closeEmitsEscape)
    emit sig_handleEscKeyOnAlert();
  else
    done(0);
}

void AlertDialog::on_okButton_clicked() { done(1); }

void AlertDialog::on_cancelButton_clicked() { done(0); }

void AlertDialog::on_centerButton_clicked() { done(1); }

void AlertDialog::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void AlertDialog::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }

void AlertDialog::keyPressEvent(QKeyEvent *event) {
  // Enter and Esc never reach the default dialog handling: a focused button
  // answers its own keys, and Esc is left to the owner.
  if (event->key() == Qt::Key_Escape) emit sig_handleEscKeyOnAlert();
  event->accept();
}

// A close request does not end the alert; the buttons do so through done().
void AlertDialog::closeEvent(QCloseEvent *event) { event->ignore(); }

void AlertDialog::setVisible(bool visible) {
  // Read before hiding, since a hidden window is no longer the active one. Focus is handed back
  // only if the alert held it, so that hiding it does not pull the user out of another window.
  const bool handsBack = !visible && isVisible() && QApplication::activeWindow() == this;
  QDialog::setVisible(visible);
  QWidget *origin = parentWidget() ? parentWidget()->window() : nullptr;
  // A hidden or minimized origin is left alone.
  if (handsBack && origin && origin->isVisible() && !origin->isMinimized()) origin->activateWindow();
}

// Zero and negative heights are ignored. The width and the places of the texts and buttons stay as
// they are; the background follows the new size.
void AlertDialog::setPanelHeight(int height) {
  if (height <= 0) return;
  resize(width(), height);
  backgroundFrame->setGeometry(rect());
}
