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
  ok->setFocus();
  if (parent) {
    const QRect bar = parent->frameGeometry();
    move(bar.left() + bar.width() / 2 - width() / 2, bar.bottom() + 10);
  }
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this, &V::on_hotKeyEvent);
}

void VideoAccessConfirmationDialog::on_closeButton_clicked() { done(1); }

void VideoAccessConfirmationDialog::on_closeButton1_clicked() { done(1); }

void VideoAccessConfirmationDialog::on_hotKeyEvent() { done(1); }

// Esc, the close button's key, accepts as the button does.
void VideoAccessConfirmationDialog::keyPressEvent(QKeyEvent *event) {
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
  border->setStyleSheet("border:1px solid rgb(86,79,130); border-radius:10px;background:white;");
  auto *text = new QTextEdit(border);
  text->setObjectName("textEdit");
  text->setGeometry(7, 7, 325, 175);
  text->setReadOnly(true);
  text->setStyleSheet(
      "QTextEdit{border:none;}QScrollBar:vertical{border: 1px solid white;background: transparent;width: 8px;}"
      "QScrollBar::handle:vertical{background: rgb(86,79,130);min-height: 10px;}"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{border:1px solid white;background: white;}"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: white;}");
  text->setPlainText(policyText());
  connect(close, &QPushButton::clicked, this, &PrivacyPolicy::on_closeButton_clicked);
  const QWidget *owner = parent ? parent->parentWidget() : nullptr;
  const QRect around = owner ? owner->window()->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
  move(around.center() - QPoint(width() / 2, height() / 2));
}

void PrivacyPolicy::on_closeButton_clicked() {
  emit sig_destroyPrivacyScreen();
  close();
}

void PrivacyPolicy::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) on_closeButton_clicked();
  event->accept();
}

QString PrivacyPolicy::policyText() {
  return QStringLiteral(
      "Privacy Policy\n\n"
      "Plix Communications respects your privacy. This policy explains which personal information the Plix "
      "Conference client and the meeting service collect, how that information is used, and the choices you have. "
      "By using the client you agree to the practices described here.\n\n"
      "Use of Personal Information\n\n"
      "We collect the information you give us when you create an account or join a meeting: your name, your work "
      "e-mail address, your user name and the settings of your meetings. While you take part in a meeting the "
      "service processes the audio, video, chat messages, shared screens and files that you choose to send, in "
      "order to deliver them to the other participants. We also record technical information such as the version "
      "of the client, the operating system, the network address of your computer and the quality of your "
      "connection, so that we can run the service, find faults and improve it. Meeting recordings are made only "
      "when the meeting's host starts them, and every participant sees that a recording is running. We use your "
      "information to provide the service you asked for, to answer your requests for support, to send you notices "
      "about your account, and to meet our legal duties. We do not sell your personal information, and we share it "
      "with other companies only where they process it on our behalf under a written agreement that binds them to "
      "this policy, or where the law requires it.\n\n"
      "Cookies\n\n"
      "The web pages of the meeting service and the single sign-on page use cookies to keep you signed in, to "
      "remember the company your account belongs to and to measure how the pages are used. The client itself "
      "keeps only the cookie that names your company, and only when it comes from the meeting service's own site. "
      "You can remove cookies in your browser at any time; some pages may then ask you to sign in again.\n\n"
      "Security\n\n"
      "We protect your information with technical and organisational measures suited to the risk. The client "
      "talks to the meeting service and to the audio bridge only over encrypted connections, and it checks the "
      "identity of the servers it connects to. Remembered credentials are kept in the protected store of your "
      "desktop, never in plain files, and the client never writes your password or your tokens to its logs. No "
      "method of transmission or storage is completely secure, so we cannot promise absolute security, but we "
      "review our measures regularly and correct weaknesses as soon as we learn of them.\n\n"
      "Legal Disclosure\n\n"
      "We may disclose your information where we believe in good faith that the law requires it, for example to "
      "answer a court order or a lawful request of a public authority, to protect the rights, property or safety "
      "of Plix Communications, our customers or others, or in connection with a merger, acquisition or sale of "
      "assets, in which case we will tell you before your information becomes subject to a different policy.\n\n"
      "Complaints\n\n"
      "If you believe that we have not handled your personal information in line with this policy or with the law, "
      "please write to our privacy officer at Plix Communications. We will acknowledge your complaint promptly, "
      "investigate it and tell you what we have done. You also have the right to complain to the data protection "
      "authority of the country in which you live or work.\n\n"
      "Modifications\n\n"
      "We may change this policy from time to time. When we make a material change we will tell you in the client "
      "or by e-mail before the change takes effect, and the date at the top of the policy will show when it was "
      "last revised. Your continued use of the client after a change means that you accept the revised policy.\n");
}
