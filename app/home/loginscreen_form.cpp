// The sign-in window's form: widgets from top to bottom, fonts and looks.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "home/busyanimationlabel.h"
#include "home/formwiring.h"
#include "home/loginscreen.h"
#include "home/programlook.h"

namespace {

// The form has no layout: the rectangles in buildForm() are absolute and drawn for this size. The
// input rows run from x 35 to 415, which leaves 35 pixels on either side of 450, so a new width
// means new rectangles too.
const QSize kWindowSize(450, 444);
// The dot before QFrame matches that exact class. Without it the rule would also take in derived
// classes, and QLabel is one, so a label placed inside the card would get the border as well.
const char kCardStyle[] = ".QFrame{background-color: rgb(255,255,255); border: 1px solid #dbd8e3; border-radius: 0px;}";
const char kFieldStyle[] = "QLineEdit{border:none;background:transparent;color:rgb(51,51,51);}";
const char kErrorStyle[] = "color:rgb(238, 75, 130);background:transparent;";
// link() fills %1 with the text alignment; it is the one placeholder, so a further one would need
// its own argument there.
const char kLinkStyle[] =
    "QPushButton{border:none;background:transparent;color:rgb(61, 216, 218);text-align:%1;}"
    "QPushButton:focus{outline:0.5px solid #A296B7;border-radius:5px;}";
const char kCheckBoxStyle[] =
    "QCheckBox{color:rgb(51,51,51);background:transparent;spacing:8px;}"
    "QCheckBox:focus{outline:0.5px solid #A296B7;}"
    "QCheckBox::indicator{width:18px;height:18px;}"
    "QCheckBox::indicator:unchecked{border:1px solid #564F82;border-radius:3px;background:white;}"
    "QCheckBox::indicator:checked{image:url(:/Images/images/ic_tick.png);}"
    "QCheckBox::indicator:checked:hover{image:url(:/Images/images/ic_tick_hover.png);}"
    "QCheckBox::indicator:checked:pressed{image:url(:/Images/images/ic_tick_press.png);}";
const char kBusyPlateStyle[] = "background-color: rgb(86,79,130); border-radius: 10px;";

QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text = QString()) {
  auto *widget = new QLabel(text, parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  // QLabel otherwise guesses from the content whether a text is rich text. With plain text forced,
  // an error message containing angle brackets is shown as it is instead of being rendered.
  widget->setTextFormat(Qt::PlainText);
  return widget;
}

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &text = QString()) {
  auto *widget = new QPushButton(text, parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  widget->setFlat(true);
  // Push buttons in a QDialog are auto-default from the start and take the default role when they
  // get the focus. Switched off here, the role stays with loginButton, which buildForm() makes the
  // default.
  widget->setAutoDefault(false);
  return widget;
}

QLineEdit *field(QWidget *parent, const char *name, const QRect &geometry, const QString &placeholder) {
  auto *widget = new QLineEdit(parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  widget->setPlaceholderText(placeholder);
  // With this policy the field shows no menu of its own and emits customContextMenuRequested
  // instead, so a right click does nothing until a slot is connected to that signal.
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  widget->setStyleSheet(kFieldStyle);
  return widget;
}

// A text link is a flat button with an underlined font. The alignment places the text within the
// rectangle: with "right", forgotPwdButton's text ends at x 415 (255 + 160), in line with the
// right edge of the input rows.
QPushButton *link(QWidget *parent, const char *name, const QRect &geometry, const QString &text, const char *align) {
  QPushButton *widget = button(parent, name, geometry, text);
  QFont font = ProgramLook::pixelFont("Arial", 14);
  font.setUnderline(true);
  widget->setFont(font);
  widget->setCursor(Qt::PointingHandCursor);
  widget->setStyleSheet(QString(kLinkStyle).arg(align));
  return widget;
}

}  // namespace

// Creates the widgets as children of the dialog, which therefore deletes them. It makes neither
// the background frame nor the colours, so applyLooks() has to follow once both the widgets and
// that frame exist.
void Loginscreen::buildForm() {
  setObjectName("Loginscreen");
  setWindowTitle("Sign In");
  resize(kWindowSize);
  ui.closeButton = button(this, "closeButton", QRect(418, 12, 20, 20));
  ui.closeButton->setToolTip("Close");
  ui.closeButton->setFocusPolicy(Qt::NoFocus);
  ui.loginLbl = label(this, "loginLbl", QRect(35, 34, 380, 36), "Sign In");

  // The row's picture is made before its icon and edit because later siblings stack above earlier
  // ones. In the other order the label would cover the field.
  ui.usernameBGImgLbl = label(this, "usernameBGImgLbl", QRect(35, 90, 380, 46));
  ui.usernameImage = button(this, "usernameImage", QRect(45, 101, 24, 24));
  ui.userNameEdit = field(this, "userNameEdit", QRect(78, 96, 325, 34), "Enter your username");
  // The resting layout has no room for this text: it reaches from y 138 to 156, while the password
  // row begins at 150. The rows below have to move down (shiftRows()) for it to be readable.
  // errorPasswordLbl is in the same position, 208 to 226 against the check box at 220.
  ui.errorNameLbl = label(this, "errorNameLbl", QRect(37, 138, 378, 18), "Please enter your user name/email");

  ui.passwordBGImgLbl = label(this, "passwordBGImgLbl", QRect(35, 150, 380, 46));
  ui.passwordImage = button(this, "passwordImage", QRect(45, 161, 24, 24));
  // 100 pixels narrower than the user name field: it ends at x 303, so the Caps Lock notice fits
  // into the same row from 305 to 405.
  ui.passwordEdit = field(this, "passwordEdit", QRect(78, 156, 225, 34), "Enter your password");
  ui.passwordEdit->setEchoMode(QLineEdit::Password);
  ui.capsLockAlertLbl = label(this, "capsLockAlertLbl", QRect(305, 163, 100, 20), "Caps Lock is ON");
  ui.capsLockAlertLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui.errorPasswordLbl = label(this, "errorPasswordLbl", QRect(37, 208, 378, 18), "Please enter your password");

  ui.rememberMeChkButton = new QCheckBox("Keep me signed in", this);
  ui.rememberMeChkButton->setObjectName("rememberMeChkButton");
  ui.rememberMeChkButton->setGeometry(35, 220, 200, 26);
  ui.forgotPwdButton = link(this, "forgotPwdButton", QRect(255, 220, 160, 26), "Forgot password?", "right");
  ui.cancelButton = button(this, "cancelButton", QRect(35, 266, 160, 46));
  ui.cancelButton->setToolTip("Cancel");
  ui.loginButton = button(this, "loginButton", QRect(255, 266, 160, 46));
  ui.loginButton->setToolTip("Login");
  ui.loginButton->setDefault(true);
  ui.loginWithOctaButton = link(this, "loginWithOctaButton", QRect(135, 330, 180, 26), "Single Sign-On", "center");
  ui.needAccountLabel = label(this, "needAccountLabel", QRect(35, 378, 215, 26), "Don\u2019t have an account?");
  ui.needAccountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The label before it is right-aligned and ends at x 250, and this link starts at 254 with its
  // text to the left, so the two read as one line.
  ui.needAccountButton = link(this, "needAccountButton", QRect(254, 378, 161, 26), "Sign Up Now", "left");

  // Made after the other widgets so that it stacks above them while it is shown. It gets a size
  // here but no position.
  ui.preloaderAnimation = new BusyAnimationLabel(this);
  ui.preloaderAnimation->setObjectName("preloaderAnimation");
  ui.preloaderAnimation->resize(168, 50);
  ui.preloaderAnimation->setAlignment(Qt::AlignCenter);
  ui.preloaderAnimation->setStyleSheet(kBusyPlateStyle);

  // Follows the form from top to bottom. The close button and the two field icons are left out and
  // take no focus at all, so Tab cannot stop on them.
  FormWiring::chainTabOrder({ui.userNameEdit, ui.passwordEdit, ui.rememberMeChkButton, ui.forgotPwdButton,
                             ui.cancelButton, ui.loginButton, ui.loginWithOctaButton, ui.needAccountButton});
}

void Loginscreen::applyLooks() {
  backgroundFrame->setStyleSheet(kCardStyle);
  ui.loginLbl->setFont(ProgramLook::pixelFont("Arial", 24));
  ui.loginLbl->setStyleSheet("color: rgb(75, 63, 145);background:transparent;");
  for (QWidget *widget : std::initializer_list<QWidget *>{ui.userNameEdit, ui.passwordEdit, ui.errorNameLbl,
                                                          ui.errorPasswordLbl, ui.rememberMeChkButton,
                                                          ui.needAccountLabel})
    widget->setFont(ProgramLook::pixelFont("Arial", 14));
  ui.needAccountLabel->setStyleSheet("color:rgb(97, 97, 97);background:transparent;");
  ui.capsLockAlertLbl->setFont(ProgramLook::pixelFont("Arial", 12));
  ui.capsLockAlertLbl->setStyleSheet("color: rgb(97, 97, 97);background:transparent;");
  ui.errorNameLbl->setStyleSheet(kErrorStyle);
  ui.errorPasswordLbl->setStyleSheet(kErrorStyle);
  ui.rememberMeChkButton->setStyleSheet(kCheckBoxStyle);
  // Both rows start with the normal picture; an error later swaps the picture on the same label.
  setFieldBackground(ui.usernameBGImgLbl, false);
  setFieldBackground(ui.passwordBGImgLbl, false);
  ui.usernameImage->setStyleSheet(ProgramLook::iconStyle("ic_login"));
  ui.passwordImage->setStyleSheet(ProgramLook::iconStyle("ic_pass"));
  ui.usernameImage->setFocusPolicy(Qt::NoFocus);
  ui.passwordImage->setFocusPolicy(Qt::NoFocus);
  ui.closeButton->setStyleSheet(
      ProgramLook::imageButtonStyle({"ic_close_login", "ic_close_hover_login", "ic_close_press_login", false}));
  ui.cancelButton->setStyleSheet(ProgramLook::imageButtonStyle({"cancel_default", "cancel_hover1", QString(), true}));
  ui.loginButton->setStyleSheet(ProgramLook::imageButtonStyle({"SignIn", "SignIn_hover", "SignIn_pressed", true}));
}

// The label does not scale its contents, so both pictures have to fit its 380 by 46 pixels; a
// larger one would be cut off.
void Loginscreen::setFieldBackground(QLabel *background, bool error) {
  background->setPixmap(QPixmap(ProgramLook::imagePath(error ? "signin_input_error.png" : "signin_input.png")));
}
