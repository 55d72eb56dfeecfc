/*
 * Builds a frameless login form in code and turns its answer into stored proxy credentials or a
 * rejection. The constructor lays out the widgets through buildForm, connects their signals,
 * places the window and hides the banner and the Caps Lock notice. Login validates the two fields,
 * shows a problem in the banner, or stores the credentials and accepts. The close button goes
 * through a modal warning whose answer arrives later by signal. The hidden state of the banner and
 * of the Caps Lock label is itself the state that later calls test.
 */
#include "shell/proxyscreen.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "shell/capslock.h"
#include "shell/launchmodes.h"
#include "shell/networkinterface.h"
#include "shell/utilities.h"
#include "shell/windowteardown.h"

namespace {

const char kImages[] = ":/Images/images/";

// A style-sheet rule that shows one of the program's images; nothing while
// the image is not part of the resources.
QString imageRule(const char *property, const char *name) {
  // For "background-image" and "close.png" the result is "background-image:
  // url(:/Images/images/close.png);". An empty result simply drops out of the style sheet it is
  // inserted in, and styleImageButton also uses it as the sign that the image is missing.
  const QString path = QString(kImages) + name;
  return QFile::exists(path) ? QString("%1: url(%2);").arg(property, path) : QString();
}

// A flat image button: the image centred, another one under the pointer, a
// thin focus outline. Without its image the button shows its tool tip as
// text, so that it can still be found.
void styleImageButton(QPushButton *button, const char *normal, const char *hover, int radius) {
  button->setFlat(true);
  // The two rules fill %1 and %2 in one call, and the second call then fills %3 with the radius.
  button->setStyleSheet(QString("QPushButton{%1background-repeat: no-repeat;background-position: center center;"
                                "border: none;border-radius: %3px;}"
                                "QPushButton:hover{%2}"
                                "QPushButton:focus{outline: 0.5px solid #A296B7;}"
                                "QToolTip{background: white;color: black;}")
                            .arg(imageRule("background-image", normal), imageRule("background-image", hover))
                            .arg(radius));
  // Copies the tool tip, so the tool tip must be set before this function is called.
  if (imageRule("background-image", normal).isEmpty()) button->setText(button->toolTip());
}

QString fieldStyle(const char *normal, const char *hover) {
  // border-image stretches the picture to the label's size, unlike the centred background-image of
  // the buttons. Passing the same name twice makes the label look the same under the pointer.
  return QString("QLabel{%1}QLabel:hover{%2}").arg(imageRule("border-image", normal), imageRule("border-image", hover));
}

// The menu is a child of the line edit and would otherwise take on the style sheets of the edit
// and the dialog, so its colours are spelled out for normal, selected and disabled entries.
const char kContextMenuStyle[] =
    "QMenu {background-color: rgb(255, 255, 255);border: 1px solid black;}"
    "QMenu::item{background-color: rgb(255, 255, 255);color: rgb(0, 0, 0);}"
    "QMenu::item:selected{background-color: rgb(128, 128, 128);color: rgb(0, 0, 0);}"
    "QMenu::item:disabled{background-color: rgb(255, 255, 255);color: rgb(128, 128, 128);}";

}  // namespace

Proxyscreen::Proxyscreen(QWidget *parent, Behaviour behaviour) : QDialog(parent), m_behaviour(behaviour) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  // Lets tool tips appear while another window is the active one.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  buildForm();

  // The slots follow Qt's on_<object>_<signal> naming, but these explicit connections are what
  // binds them. Adding a connectSlotsByName call would run the button slots twice for each click.
  connect(closeButton, &QPushButton::clicked, this, &Proxyscreen::on_closeButton_clicked);
  connect(loginButton, &QPushButton::clicked, this, &Proxyscreen::on_loginButton_clicked);
  connect(cancelButton, &QPushButton::clicked, this, &Proxyscreen::on_cancelButton_clicked);
  for (QLineEdit *edit : {userNameEdit, passwordEdit}) {
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, &Proxyscreen::showContextMenu);
  }
  // editingFinished comes when the field loses focus or Return is pressed; the Caps Lock notice
  // goes away in both cases.
  connect(passwordEdit, &QLineEdit::editingFinished, this, &Proxyscreen::passwordEditFocusOut);
  connect(passwordEdit, &QLineEdit::textChanged, this, &Proxyscreen::on_passwordTextChanged);
  // Pressing Caps Lock changes no text, so textChanged cannot report it; the event filter watches
  // for the key itself.
  passwordEdit->installEventFilter(this);

  // Done after buildForm, when the dialog has its size of 530 by 345.
  if (m_behaviour.placement == Behaviour::Placement::CentredOnParent)
    Utilities::getInstance()->centerDialog(this);
  else
    Utilities::getInstance()->placeDialog(this);
  // An explicit hide makes isHidden() true even before the dialog is shown. showError relies on
  // that to recognise the first error.
  errorBannerLbl->hide();
  capsLockAlertLbl->hide();
  userNameEdit->setFocus();
}

// The child widgets are destroyed only in the base class destructor, when the members of this
// class are already gone. Cutting their connections here keeps a late signal, such as
// editingFinished on losing focus, from reaching a slot of a half-destroyed dialog.
Proxyscreen::~Proxyscreen() { disconnectChildrenFrom(this); }

// Positions are fixed pixel values without a layout. Siblings created later lie on top of earlier
// ones, so the creation order matters: the frame first, and each field's background label before
// its edit.
void Proxyscreen::buildForm() {
  setObjectName("Proxyscreen");
  setWindowTitle("Dialog");
  resize(530, 345);
  setStyleSheet("background-color:rgb(86,79,130);");
  QFont arial("Arial");
  QFont textFont(arial);
  // Zero has to be skipped, because QFont does not accept a pixel size of 0; the font then keeps
  // its default size.
  if (m_behaviour.textPixelSize > 0) textFont.setPixelSize(m_behaviour.textPixelSize);

  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(0, 0, 530, 345);
  // The leading dot limits the rule to QFrame itself, leaving out derived classes such as QLabel.
  backgroundFrame->setStyleSheet(
      ".QFrame{background-color: rgb(86,79,130); border: 2px solid rgb(86,79,130); border-radius: 12px;}");

  closeButton = new QPushButton(this);
  closeButton->setObjectName("closeButton");
  closeButton->setGeometry(500, 10, 20, 20);
  closeButton->setToolTip("Close");
  styleImageButton(closeButton, "close.png", "close_hover.png", 0);

  loginLbl = new QLabel("Proxy Screen", this);
  loginLbl->setObjectName("loginLbl");
  loginLbl->setGeometry(35, 20, 181, 30);
  QFont titleFont(arial);
  titleFont.setPixelSize(24);
  loginLbl->setFont(titleFont);
  loginLbl->setStyleSheet("color: white;");

  errorBannerLbl = new QLabel(this);
  errorBannerLbl->setObjectName("errorBannerLbl");
  errorBannerLbl->setGeometry(40, 60, 460, 30);
  // Plain text keeps QLabel from reading markup in a message.
  errorBannerLbl->setTextFormat(Qt::PlainText);
  errorBannerLbl->setFont(textFont);
  errorBannerLbl->setStyleSheet(QString("QLabel{background-color: rgb(236, 171, 182);color: rgb(189, 84, 101);"
                                        "border-radius: 5px;padding-left: 40px;%1background-repeat: no-repeat;"
                                        "background-position: left center;}")
                                    .arg(imageRule("background-image", "ic_validation_error.png")));

  usernameBGImgLbl = new QLabel(this);
  usernameBGImgLbl->setObjectName("usernameBGImgLbl");
  usernameBGImgLbl->setGeometry(35, 100, 470, 50);
  userNameEdit = new QLineEdit(this);
  userNameEdit->setObjectName("userNameEdit");
  // Lies inside the background label at 35,100 of size 470 by 50. That leaves 55 pixels on the
  // left, 5 on the right and 10 above and below in which the label's image stays visible.
  userNameEdit->setGeometry(90, 110, 410, 30);
  userNameEdit->setPlaceholderText("Enter your Username");

  passwordBGImgLbl = new QLabel(this);
  passwordBGImgLbl->setObjectName("passwordBGImgLbl");
  passwordBGImgLbl->setGeometry(35, 160, 470, 50);
  passwordEdit = new QLineEdit(this);
  passwordEdit->setObjectName("passwordEdit");
  passwordEdit->setGeometry(90, 170, 410, 30);
  passwordEdit->setEchoMode(QLineEdit::Password);
  passwordEdit->setPlaceholderText("Enter your Password");
  for (QLineEdit *edit : {userNameEdit, passwordEdit}) {
    edit->setFrame(false);
    edit->setAcceptDrops(false);
    edit->setFont(textFont);
    edit->setStyleSheet("background-color: white;");
  }
  // Both background labels must exist by now, since the call sets their style sheets.
  setFieldBackgrounds(false);

  capsLockAlertLbl = new QLabel("CAPS Lock is ON", this);
  capsLockAlertLbl->setObjectName("capsLockAlertLbl");
  // The right edge, 385 + 120 = 505, lines up with that of the field backgrounds, 35 + 470.
  capsLockAlertLbl->setGeometry(385, 210, 120, 20);
  capsLockAlertLbl->setFont(arial);
  capsLockAlertLbl->setStyleSheet("color: white;");

  QFont buttonFont(arial);
  buttonFont.setPointSize(11);
  loginButton = new QPushButton(this);
  loginButton->setObjectName("loginButton");
  loginButton->setGeometry(35, 250, 160, m_behaviour.buttonHeight);
  loginButton->setToolTip("Login");
  // As the default button it is pressed by Return in either field.
  loginButton->setDefault(true);
  loginButton->setFont(buttonFont);
  styleImageButton(loginButton, "login_default.png", "login_hover.png", 5);

  cancelButton = new QPushButton(this);
  cancelButton->setObjectName("cancelButton");
  cancelButton->setGeometry(210, 250, 160, m_behaviour.buttonHeight);
  cancelButton->setToolTip("Cancel");
  cancelButton->setFont(buttonFont);
  styleImageButton(cancelButton, "cancel_default.png", m_behaviour.cancelHover, 5);

  // Each call continues the chain where the one before ended. The close button comes last,
  // although it was created first and would otherwise lead the order.
  setTabOrder(userNameEdit, passwordEdit);
  setTabOrder(passwordEdit, loginButton);
  setTabOrder(loginButton, cancelButton);
  setTabOrder(cancelButton, closeButton);
}

// Both fields switch together, whichever of them caused the error.
void Proxyscreen::setFieldBackgrounds(bool error) {
  usernameBGImgLbl->setStyleSheet(error ? fieldStyle("username_input_error.png", "username_input_error.png")
                                        : fieldStyle("username_input_default.png", "username_input_focus.png"));
  passwordBGImgLbl->setStyleSheet(error ? fieldStyle("password_input_error.png", "password_input_error.png")
                                        : fieldStyle("password_input_default.png", "password_input_focus.png"));
}

void Proxyscreen::showError(const QString &text) {
  errorBannerLbl->setText(text);
  // The fields change only when the banner goes from hidden to shown; a further error just
  // replaces the text. The login handler undoes both together, so the banner's state and the field
  // images stay in step.
  if (errorBannerLbl->isHidden()) {
    errorBannerLbl->show();
    setFieldBackgrounds(true);
  }
}

void Proxyscreen::on_loginButton_clicked() {
  // Blanks around both texts are dropped, in the password too, and the lengths below count what
  // remains. An input of blanks alone is thus reported as empty.
  const QString userName = userNameEdit->text().trimmed();
  const QString password = passwordEdit->text().trimmed();
  if (userName.isEmpty() || password.isEmpty()) {
    showError("Username and/or Password cannot be Empty");
  } else if (userName.size() > kMaxUserNameLength) {
    showError("User Name maximum character limit exceeded [max 320 char].");
  } else if (password.size() > kMaxPasswordLength) {
    showError("Password maximum character limit exceeded [max 20 char]. ");
  } else {
    if (!errorBannerLbl->isHidden()) {
      errorBannerLbl->hide();
      setFieldBackgrounds(false);
    }
    // Stored before accept(), so the credentials are in place when the caller learns that the
    // dialog was accepted.
    NetworkInterface::getInstance()->setProxyCredentials(userName, password);
    accept();
  }
}

void Proxyscreen::on_cancelButton_clicked() { reject(); }

// OK only acknowledges the warning. No credentials were given, so the dialog is rejected here as
// well.
void Proxyscreen::errorOKButton() { reject(); }

void Proxyscreen::errorCancelButton() { reject(); }

// Warns that proxy authentication is required. A closing answer closes
// this dialog without storing anything; with OkOrCancel, Cancel leaves the
// user in this dialog with what was typed. Without the shared alert box the
// dialog closes at once.
void Proxyscreen::on_closeButton_clicked() {
  const auto &createAlert = LaunchState::instance().windows.createAlert;
  if (!createAlert) {
    errorCancelButton();
    return;
  }
  LaunchAlert *alert = createAlert();
  QDialog *box = alert->launchDialog();
  // The flags are passed along because setParent with a parent alone would clear them and embed
  // the box in this dialog instead of leaving it a window.
  box->setParent(this, box->windowFlags());
  alert->setTitle("Warning");
  alert->setDisplayImage(AlertImageType::Warning);
  alert->setDescription("Proxy Authentication is required");
  alert->setSingleButtonMode(m_behaviour.closeWarning == Behaviour::CloseWarning::OneAnswer);
  box->setModal(true);
  connect(box, &QDialog::accepted, this, &Proxyscreen::errorOKButton);
  // The lambda is needed to hand over the alert, which knows how it was ended. Using this dialog
  // as context drops the connection if the dialog is destroyed first.
  connect(box, &QDialog::rejected, this, [this, alert] { onWarningRejected(alert); });
  // deleteLater waits for the event loop, so the box is still there while the accepted and
  // rejected handlers run.
  connect(box, &QDialog::finished, box, &QObject::deleteLater);
  // The size must be settled before the move, which centres by it. With this dialog at 100,100 its
  // centre is 364,272; a box of 300 by 200 has its own centre at 149,99 and goes to 215,173.
  box->adjustSize();
  box->move(frameGeometry().center() - box->rect().center());
  // Returns at once even though the box is modal; the answer comes through the connections above.
  box->show();
}

void Proxyscreen::onWarningRejected(const LaunchAlert *warning) {
  // Only a plain Cancel in the OkOrCancel mode keeps the dialog open. In the OneAnswer mode each
  // rejection of the warning falls through and closes it.
  if (m_behaviour.closeWarning == Behaviour::CloseWarning::OkOrCancel && !warning->endedByCloseButton()) {
    activateWindow();
    return;
  }
  errorCancelButton();
}

void Proxyscreen::on_passwordTextChanged(QString text) {
  // The label's present state goes in as the second argument, so the label doubles as the
  // remembered Caps Lock state.
  capsLockAlertLbl->setVisible(capsLockOn(text, capsLockAlertLbl->isVisible()));
}

bool Proxyscreen::eventFilter(QObject *watched, QEvent *event) {
  if (watched == passwordEdit && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_CapsLock)
    capsLockAlertLbl->setVisible(capsLockAlertLbl->isHidden());
  // The key press is not consumed and still reaches the field.
  return QDialog::eventFilter(watched, event);
}

void Proxyscreen::mousePressEvent(QMouseEvent *event) { m_drag.press(this, event); }

void Proxyscreen::mouseMoveEvent(QMouseEvent *event) { m_drag.move(this, event); }

void Proxyscreen::passwordEditFocusOut() { capsLockAlertLbl->hide(); }

void Proxyscreen::showContextMenu(QPoint pt) {
  // One slot serves both edits, so the focused one is taken as the target. With the focus
  // elsewhere no menu appears.
  QLineEdit *edit = passwordEdit->hasFocus() ? passwordEdit : userNameEdit->hasFocus() ? userNameEdit : nullptr;
  if (!edit) return;
  QMenu *menu = edit->createStandardContextMenu();
  menu->setStyleSheet(kContextMenuStyle);
  menu->exec(edit->mapToGlobal(pt));
  // exec() has returned and the menu is closed by now. createStandardContextMenu leaves its
  // deletion to the caller.
  delete menu;
}
