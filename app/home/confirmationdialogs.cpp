/*
 * Builds two small frameless dialogs from fixed pixel positions and leads their ways of closing to
 * one outcome per dialog. The video access dialog ends in done(1), so an exec() loop returns 1
 * whichever key or button was used. The privacy policy is shown without a result: it announces its
 * closing by signal first and closes afterwards, so that its owner can bring its own window back.
 * Both constructors also hand the close button's slot to WindowManagerClose::route.
 */
#include "home/confirmationdialogs.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include "home/formwiring.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/privacypolicytext.h"
#include "shell/windowmanagerclose.h"

namespace {

QPushButton *pictureButton(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                           const ProgramLook::ImageButtonLook &look) {
  QPushButton *button = DialogForm::button(parent, name, geometry, toolTip);
  button->setStyleSheet(ProgramLook::imageButtonStyle(look));
  return button;
}

}  // namespace

// --- Video access requested -------------------------------------------------------------------

VideoAccessConfirmationDialog::VideoAccessConfirmationDialog(QWidget *parent)
    : FramelessDialog(parent, "VideoAccessConfirmationDialog", QSize(456, 243)) {
  // The icon is drawn by a button's style sheet; without focus, Tab passes over it.
  QPushButton *image = DialogForm::button(this, "displayImage", QRect(24, 23, 50, 50), QString(), Qt::NoFocus);
  image->setStyleSheet(ProgramLook::iconStyle("ic-completed-alert"));
  DialogForm::label(this, "titleLbl", QRect(98, 24, 331, 31), "Video Access Requested", 24,
                    "color: rgb(255, 255, 255);");
  DialogForm::label(this, "descriptionTxtLbl", QRect(98, 62, 331, 81),
                    "Thank you! Your Account will be enabled for video conferencing within 24 hours and confirmed "
                    "by email.",
                    15)
      ->setWordWrap(true);
  DialogForm::label(this, "signTxtLbl", QRect(98, 140, 351, 31), "The Plix Conference Team", 15);
  QPushButton *close = DialogForm::closeButton(this, QRect(432, 10, 20, 20));
  close->setShortcut(QKeySequence(Qt::Key_Escape));
  QPushButton *ok = pictureButton(this, "closeButton1", QRect(328, 179, 104, 40), "OK",
                                  {"close_button_default", "close_button_hover", "close_button_pressed", true});
  using V = VideoAccessConfirmationDialog;
  FormWiring::connectClicks(this, {{close, &V::on_closeButton_clicked}, {ok, &V::on_closeButton1_clicked}});
  WindowManagerClose::route(this, &V::on_closeButton_clicked);
  // With the focus on "OK" the space bar accepts straight away.
  ok->setFocus();
  // Halves of both widths centre the dialog on the bar: a bar at x 100 and 800 wide gives a 456
  // wide dialog x = 100 + 400 - 228 = 272. Frame geometry is in screen coordinates, as move()
  // needs for a window.
  if (parent) {
    const QRect bar = parent->frameGeometry();
    move(bar.left() + bar.width() / 2 - width() / 2, bar.bottom() + 10);
  }
  // The dialog is the connection's receiver, so Qt drops the connection when the dialog is
  // deleted.
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this, &V::on_hotKeyEvent);
}

void VideoAccessConfirmationDialog::on_closeButton_clicked() { done(1); }

void VideoAccessConfirmationDialog::on_closeButton1_clicked() { done(1); }

void VideoAccessConfirmationDialog::on_hotKeyEvent() { done(1); }

// Esc, the close button's key, accepts as the button does.
void VideoAccessConfirmationDialog::keyPressEvent(QKeyEvent *event) {
  // QDialog would answer Esc with reject() and a result of 0; caught here, the result stays 1.
  // Other keys keep QDialog's handling.
  if (event->key() == Qt::Key_Escape) {
    done(1);
    return;
  }
  QDialog::keyPressEvent(event);
}

// --- Privacy policy ----------------------------------------------------------------------------

PrivacyPolicy::PrivacyPolicy(QWidget *parent)
    : FramelessDialog(parent, "PrivacyPolicy", QSize(382, 256), Qt::Dialog | Qt::FramelessWindowHint) {
  setWindowTitle("Form");
  DialogForm::label(this, "privacyPolicyLabel", QRect(20, 15, 150, 20), "Privacy Policy", 18, "color:white");
  QPushButton *close = DialogForm::closeButton(this, QRect(350, 10, 20, 20));
  auto *border = new QFrame(this);
  border->setObjectName("borderFrame");
  border->setGeometry(20, 50, 340, 190);
  // The text is a child of the border frame, so its position counts from the frame's corner: 325
  // by 175 at (7, 7) within 340 by 190 leaves the rounded outline visible around it.
  auto *text = new QTextEdit(border);
  text->setObjectName("textEdit");
  text->setGeometry(7, 7, 325, 175);
  text->setReadOnly(true);
  text->setStyleSheet(
      "QTextEdit{border:none;}QScrollBar:vertical{border: 1px solid white;background: transparent;width: 8px;}"
      "QScrollBar::handle:vertical{background: rgb(86,79,130);min-height: 10px;}"
      "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical{border: 1px solid white;width: 0px;"
      "height: 0px;background: white;}"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{border:1px solid white;background: white;}"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: white;}");
  // The panel's style after the text's: the other way round, the panel's
  // rule left the text's scroll bar rules out.
  border->setStyleSheet("border:1px solid rgb(86,79,130); border-radius:10px;background:white;");
  text->setPlainText(policyText());
  connect(close, &QPushButton::clicked, this, &PrivacyPolicy::on_closeButton_clicked);
  WindowManagerClose::route(this, &PrivacyPolicy::on_closeButton_clicked);
  // The parent may hide itself while the policy is open, as CrashLogReporter does, so the window
  // behind it is the one to centre on. A window of 800 by 600 at (100, 100) has its centre at
  // (499, 399), which puts a 382 by 256 dialog at (308, 271).
  const QWidget *owner = parent ? parent->parentWidget() : nullptr;
  const QRect around = owner ? owner->window()->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
  move(around.center() - QPoint(width() / 2, height() / 2));
}

void PrivacyPolicy::on_closeButton_clicked() {
  // A directly connected slot runs here, before close(), so the owner can react while the policy
  // still exists.
  emit sig_destroyPrivacyScreen();
  close();
}

void PrivacyPolicy::keyPressEvent(QKeyEvent *event) {
  // The key is not passed to QDialog: its reject() would close the policy without the signal, and
  // an owner waiting for it would stay hidden.
  if (event->key() == Qt::Key_Escape) on_closeButton_clicked();
  event->accept();
}

QString PrivacyPolicy::policyText() { return privacyPolicyText(); }
