/*
 * Builds the sign-in dialog, checks what was typed, and hands on the user name with a credential
 * derived from the password. Login runs the input through SignInRules: a problem goes to
 * showError() and the dialog stays open, otherwise the dialog is accepted and sig_signIn follows.
 * Cancel, the close button and Esc share on_cancelButton_clicked(). The error look is entered
 * once, by the first showError(), and stays for the rest of the dialog's life.
 */
#include "support/signinprompt.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/signinrules.h"
#include "shell/utilities.h"
#include "support/supportforms.h"

namespace {

// Gives a label one image for normal display and one for hovering. The error state passes the same
// name twice, so hovering changes nothing there.
QString fieldStyle(const char *normal, const char *hover) {
  return QString("QLabel{border-image:url(:/Images/images/%1);}QLabel:hover{border-image:url(:/Images/images/%2);}")
      .arg(normal, hover);
}

QLineEdit *addField(QWidget *parent, const char *name, const QRect &geometry, const QString &placeholder) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->setFrame(false);
  edit->setAcceptDrops(false);
  edit->setFont(SupportForms::arial(15));
  edit->setStyleSheet("background-color: white;");
  edit->setPlaceholderText(placeholder);
  return edit;
}

}  // namespace

SignInPrompt::SignInPrompt(QWidget *parent, const QString &userName, const QString &reason) : QDialog(parent) {
  setObjectName("SignInPrompt");
  setWindowTitle("Sign In");
  setFixedSize(530, 345);
  SupportForms::addBackground(this);

  QPushButton *closeButton = SupportForms::addCloseButton(this, QRect(500, 10, 20, 20));
  auto *title = new QLabel("Sign In", this);
  title->setObjectName("loginLbl");
  title->setGeometry(35, 20, 300, 30);
  title->setFont(SupportForms::arial(24));
  title->setStyleSheet("color: white;");
  auto *description = new QLabel("Sign in to send the crash report.", this);
  description->setObjectName("descriptionLbl");
  description->setGeometry(35, 58, 460, 24);
  description->setFont(SupportForms::arial(15));
  description->setStyleSheet("color: white;");

  errorBannerLbl = new QLabel(this);
  errorBannerLbl->setObjectName("errorBannerLbl");
  errorBannerLbl->setGeometry(40, 92, 460, 30);
  // The text may be an answer from the service; as plain text it is shown literally, with no
  // markup interpreted.
  errorBannerLbl->setTextFormat(Qt::PlainText);
  errorBannerLbl->setFont(SupportForms::arial(15));
  errorBannerLbl->setStyleSheet(
      "QLabel{background-color: rgb(236, 171, 182);color: rgb(189, 84, 101);border-radius: 5px;"
      "padding-left: 40px;background-image: url(:/Images/images/ic_validation_error.png);"
      "background-repeat: no-repeat;background-position: left center;}");
  // Hidden explicitly, so that showing the dialog does not bring it up. showError() reads this
  // state as "no error shown yet".
  errorBannerLbl->hide();

  // The image label is created before its edit field, so the field lies on top. The field starts
  // at x 90 and the image at 35, which leaves the image's first 55 pixels uncovered.
  usernameBGImgLbl = new QLabel(this);
  usernameBGImgLbl->setObjectName("usernameBGImgLbl");
  usernameBGImgLbl->setGeometry(35, 132, 470, 50);
  userNameEdit = addField(this, "userNameEdit", QRect(90, 142, 410, 30), "Enter your username");
  userNameEdit->setText(userName);
  passwordBGImgLbl = new QLabel(this);
  passwordBGImgLbl->setObjectName("passwordBGImgLbl");
  passwordBGImgLbl->setGeometry(35, 192, 470, 50);
  passwordEdit = addField(this, "passwordEdit", QRect(90, 202, 410, 30), "Enter your password");
  passwordEdit->setEchoMode(QLineEdit::Password);
  // Styles both labels, so it can be called only once both exist.
  setFieldBackgrounds(false);

  loginButton = SupportForms::addImageButton(this, "loginButton", QRect(35, 265, 160, 46), "Login",
                                             "login_default.png", "login_hover.png");
  // As the default button it is pressed by Enter, through the QDialog key handling that
  // keyPressEvent() passes other keys to.
  loginButton->setDefault(true);
  cancelButton = SupportForms::addImageButton(this, "cancelButton", QRect(210, 265, 160, 46), "Cancel",
                                              "cancel_default.png", "cancel_hover.png");

  connect(closeButton, &QPushButton::clicked, this, &SignInPrompt::on_cancelButton_clicked);
  connect(loginButton, &QPushButton::clicked, this, &SignInPrompt::on_loginButton_clicked);
  connect(cancelButton, &QPushButton::clicked, this, &SignInPrompt::on_cancelButton_clicked);
  setTabOrder(userNameEdit, passwordEdit);
  setTabOrder(passwordEdit, loginButton);
  setTabOrder(loginButton, cancelButton);
  Utilities::getInstance()->centerDialog(this);
  // Comes after the widgets are built, because showError() changes the banner and both field
  // images.
  if (!reason.isEmpty()) showError(reason);
  (userName.isEmpty() ? userNameEdit : passwordEdit)->setFocus();
}

void SignInPrompt::setFieldBackgrounds(bool error) {
  usernameBGImgLbl->setStyleSheet(error ? fieldStyle("username_input_error.png", "username_input_error.png")
                                        : fieldStyle("username_input_default.png", "username_input_focus.png"));
  passwordBGImgLbl->setStyleSheet(error ? fieldStyle("password_input_error.png", "password_input_error.png")
                                        : fieldStyle("password_input_default.png", "password_input_focus.png"));
}

void SignInPrompt::showError(const QString &text) {
  errorBannerLbl->setText(text);
  // isHidden() is used rather than isVisible(), since the constructor can get here before the
  // dialog is on screen, when isVisible() is false even after show(). A further error only
  // replaces the text.
  if (!errorBannerLbl->isHidden()) return;
  errorBannerLbl->show();
  setFieldBackgrounds(true);
}

void SignInPrompt::on_loginButton_clicked() {
  // " User1 " becomes "user1". The password keeps its case but also loses spaces at both ends, so
  // the check and the credential both work on the trimmed form.
  const QString userName = userNameEdit->text().toLower().trimmed();
  QString password = passwordEdit->text().trimmed();
  const SignInRules::Problem problem = SignInRules::check(userName, password);
  // An empty text means the input passed. On a problem the fields keep their contents, so the user
  // can correct them.
  if (!problem.text.isEmpty()) {
    showError(problem.text);
    return;
  }
  const QString credential = SignInRules::credential(userName, password);
  // Must follow the derivation of the credential, which needs the real characters. The signal
  // below uses only the local user name and credential, so clearing the field does not affect it.
  password.fill(QChar(0));
  passwordEdit->clear();
  // The dialog is closed and its result set before receivers of the signal run; cancelling keeps
  // the same order.
  accept();
  emit sig_signIn(userName, credential);
}

void SignInPrompt::on_cancelButton_clicked() {
  reject();
  emit sig_cancelled();
}

void SignInPrompt::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    // Left to QDialog, Esc would call reject() alone and sig_cancelled would not be sent.
    on_cancelButton_clicked();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SignInPrompt::mousePressEvent(QMouseEvent *event) { m_drag.press(this, event); }

void SignInPrompt::mouseMoveEvent(QMouseEvent *event) { m_drag.move(this, event); }
