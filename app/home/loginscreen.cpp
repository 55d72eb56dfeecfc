/*
 * Signs the user in and hands over to the dialogs for password recovery and single sign-on. A
 * login click checks the fields, picks the credential, links the two result signals and calls
 * login(); on_loginComplete() or on_loginError() takes the answer and first drops both links.
 * userNameError and passwordError, set by the check or by a failed login, decide which fields get
 * marked. userName and credential hold the attempt's values until on_loginComplete() saves them.
 * Cancelling, closing and success all run restoreLogin() before sig_destroyLoginWindow() is
 * emitted.
 */
#include "home/loginscreen.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

#include "home/alertdialog.h"
#include "home/busyanimationlabel.h"
#include "home/forgotdialog.h"
#include "home/formwiring.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "home/ssoemaildialog.h"
#include "session/plixconference.h"
#include "session/signinarea.h"
#include "shell/capslock.h"
#include "shell/configfileparser.h"
#include "shell/settingsstores.h"
#include "shell/signinrules.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"
#include "shell/windowteardown.h"
#include "shell/writelog.h"

namespace {

// Pixels the card grows for the error texts; the password row moves down by the same amount and
// the rows below it by twice as much.
const int kErrorRowShift = 10;
using SignInRules::kEmptyFields;
using SignInRules::kInvalidCredentials;
using SignInRules::kMaxPasswordLength;
// Reads the stored setting, not the check box. A value that was never stored reads as false.
bool rememberMe() { return SettingsStores::open(SettingsStores::kUserStore)->value("RememberMe").toBool(); }

// The text under one field for a message about it.
QString fieldText(const QString &message, const char *emptyText, const char *invalidText) {
  // Only the two general messages are reworded for the field. Any other message is returned as it
  // is, so with both fields marked it appears under both.
  if (message == QLatin1String(kEmptyFields)) return emptyText;
  if (message == QLatin1String(kInvalidCredentials)) return invalidText;
  return message;
}

}  // namespace

Loginscreen::Loginscreen(QWidget *parent)
    : QDialog(parent), conference(PlixConference::getInstance()), preloader(PreloaderDialog::getInstance()) {
  ProgramLook::loadImages();
  // Must come before the rest, which works on the ui widgets.
  buildForm();
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(rect());
  backgroundFrame->lower();
  // The card's height without errors. expandForError() and collapseErrors() compare against it to
  // tell whether the rows are shifted.
  baseFrameHeight = backgroundFrame->height();
  Utilities::getInstance()->placeDialog(this);
  applyLooks();
  ui.errorNameLbl->hide();
  ui.errorPasswordLbl->hide();
  ui.capsLockAlertLbl->hide();
  ui.preloaderAnimation->hide();

  connect(ui.userNameEdit, &QWidget::customContextMenuRequested, this, &Loginscreen::showContextMenu);
  connect(ui.passwordEdit, &QWidget::customContextMenuRequested, this, &Loginscreen::showContextMenu);
  // editingFinished() comes when the field loses the focus, but also on Enter.
  connect(ui.passwordEdit, &QLineEdit::editingFinished, this, &Loginscreen::passwordEditFocusOut);
  connect(ui.passwordEdit, &QLineEdit::textChanged, this, &Loginscreen::on_passwordTextChanged);
  connect(conference, &PlixConference::sig_escapeKeyPressed, this, &Loginscreen::on_hotKeyEvent);
  connectButtons();

  const QRect frame = frameGeometry();
  preloader->placeNearRect(true, frame.x(), frame.y(), frame.width(), frame.height());
  // The check box is already connected, so a change made by setChecked() is written back to the
  // store. It does not empty the fields, as that hangs on clicked(), which setChecked() does not
  // emit.
  if (rememberMe()) {
    ui.rememberMeChkButton->setChecked(true);
    fillRememberedProfile();
  } else {
    ui.rememberMeChkButton->setChecked(false);
  }
  ui.userNameEdit->setFocusPolicy(Qt::StrongFocus);
}

// The child widgets are deleted only in ~QWidget(), when the Loginscreen part is already gone, so
// by then their signals must no longer lead to slots here.
Loginscreen::~Loginscreen() { disconnectChildrenFrom(this); }

void Loginscreen::connectButtons() {
  FormWiring::connectClicks(this, {{ui.closeButton, &Loginscreen::on_closeButton_clicked},
                                  {ui.loginButton, &Loginscreen::on_loginButton_clicked},
                                  {ui.cancelButton, &Loginscreen::on_cancelButton_clicked},
                                  {ui.forgotPwdButton, &Loginscreen::on_forgotPwdButton_clicked},
                                  {ui.needAccountButton, &Loginscreen::on_needAccountButton_clicked},
                                  {ui.loginWithOctaButton, &Loginscreen::on_loginWithOctaButton_clicked}});
  WindowManagerClose::route(this, &Loginscreen::on_closeButton_clicked);
  // stateChanged() also reports changes made by code, which keeps the stored setting in step with
  // the box; clicked() reports only the user's own clicks.
  connect(ui.rememberMeChkButton, &QCheckBox::stateChanged, this, &Loginscreen::on_rememberMeChkButton_stateChanged);
  connect(ui.rememberMeChkButton, &QCheckBox::clicked, this, &Loginscreen::on_rememberMeChkButton_clicked);
}

// The password field of a remembered profile holds the first characters of
// the remembered credential, never a password.
void Loginscreen::fillRememberedProfile() {
  QString rememberedUser, rememberedCredential;
  Utilities::getInstance()->readProfileCredentials(rememberedUser, rememberedCredential);
  ui.userNameEdit->setText(rememberedUser);
  // credentialFor() recognises an untouched field by cutting the remembered credential in the same
  // way, so both places must use the same length.
  ui.passwordEdit->setText(rememberedCredential.left(kMaxPasswordLength));
}

// --- Signing in ----------------------------------------------------------------------------

void Loginscreen::on_loginButton_clicked() {
  clearLoginErrors();
  const QString typedUser = ui.userNameEdit->text();
  // Case and outer blanks do not count in the name: " Ann " is sent as "ann". The password loses
  // only its outer blanks.
  const QString name = typedUser.toLower().trimmed();
  const QString password = ui.passwordEdit->text().trimmed();
  const SignInRules::Problem problem = SignInRules::check(name, password);
  // Set after clearLoginErrors(), because collapseErrors() resets both flags when the card is
  // expanded.
  userNameError = problem.userName;
  passwordError = problem.password;
  if (!problem.text.isEmpty()) {
    showLoginError(problem.text);
    return;
  }

  // Kept as typed; on_loginComplete() lowers and trims it before saving.
  userName = typedUser;
  credential = credentialFor(name, password);
  // Linked before the request goes out, so its answer cannot come too early to be heard.
  connectResultSignals(true);
  conference->login(name, credential, QString(), false);
  setLoginControlsVisible(false);
  ui.preloaderAnimation->move(width() / 2 - ui.preloaderAnimation->width() / 2,
                              height() / 2 - ui.preloaderAnimation->height() / 2);
  ui.preloaderAnimation->show();
}

// Chooses between the remembered credential and one made from the typed password. The field shows
// only the start of a remembered credential, so when the name matches and the text equals that
// start, the whole credential is returned. If the limit were 4, a remembered "abcdefgh" would show
// as "abcd": leaving it returns "abcdefgh", while "abcx" is treated as a newly typed password.
// With nothing remembered, the typed password is used.
QString Loginscreen::credentialFor(const QString &name, const QString &password) {
  QString rememberedUser, rememberedCredential;
  Utilities::getInstance()->readProfileCredentials(rememberedUser, rememberedCredential);
  if (!rememberedCredential.isEmpty() && rememberedUser.compare(name, Qt::CaseInsensitive) == 0 &&
      rememberedCredential.left(kMaxPasswordLength) == password)
    return rememberedCredential;
  return SignInRules::credential(name, password);
}

// Both results are taken once per attempt, whichever comes.
void Loginscreen::connectResultSignals(bool connectThem) {
  using C = PlixConference;
  // Qt::UniqueConnection keeps a repeated call from linking a slot twice, which would handle one
  // answer twice.
  if (connectThem) {
    connect(conference, &C::sig_getAccountsSuccess, this, &Loginscreen::on_loginComplete, Qt::UniqueConnection);
    connect(conference, &C::sig_getAccountsError, this, &Loginscreen::on_loginError, Qt::UniqueConnection);
  } else {
    disconnect(conference, &C::sig_getAccountsSuccess, this, &Loginscreen::on_loginComplete);
    disconnect(conference, &C::sig_getAccountsError, this, &Loginscreen::on_loginError);
  }
}

// The profile is remembered in the keyring: the credential only when the
// user asked for it, the user name always (the crash report program and My
// Profile name the user with it). The name is kept as the sign-in sent it,
// without blanks around it: kept with them, the next sign-in from the
// remembered profile would not recognise it and send a wrong credential.
void Loginscreen::on_loginComplete(QString) {
  connectResultSignals(false);
  // Saved before restoreLogin(), which refills the fields from the stored profile and would
  // otherwise bring back the previous one. With the box off, an empty credential replaces the one
  // stored earlier.
  Utilities::getInstance()->saveProfileCredentials(userName.toLower().trimmed(),
                                                   ui.rememberMeChkButton->isChecked() ? credential : QString());
  ui.preloaderAnimation->hide();
  restoreLogin();
  emit sig_destroyLoginWindow();
  close();
}

void Loginscreen::on_loginError(QString message) {
  connectResultSignals(false);
  preloader->hide();
  ui.preloaderAnimation->hide();
  // The window may be hidden by now. For the single sign-on message showLoginError() hides it
  // again.
  show();
  setLoginControlsVisible(true);
  // A failed login marks both fields, whatever the message says.
  userNameError = passwordError = true;
  showLoginError(message);
  ui.passwordEdit->setFocus();
}

// --- Errors --------------------------------------------------------------------------------

void Loginscreen::showNoAnswerAlert(const QString &message) {
  if (noAnswerAlert) return;  // the bar and this window both hand on the failure
  auto *alert = new AlertDialog(this, 0, 0);
  noAnswerAlert = alert;
  alert->setTitle("No answer from the server");
  alert->setDisplayImage(AlertImageType::Warning);
  alert->setDescription(message);
  alert->setSingleButtonMode(true);
  // The alert disposes of itself after it ends, and only once control is back in the event loop,
  // not inside its own signal.
  connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
  alert->show();
}

// Sorts a message by its text: no answer opens an alert, a missing single sign-on account leads to
// the e-mail dialog, and anything else is shown on the card. An empty message does nothing.
void Loginscreen::showLoginError(QString message) {
  if (message.isEmpty()) return;
  if (message == QLatin1String(SignInArea::kNoAnswerText)) {
    showNoAnswerAlert(message);
    return;
  }
  if (message == QLatin1String(kNoAccountForSingleSignOn)) {
    hide();
    // Noted before replaceBy() fills the pointer, so that only a dialog created by this call is
    // given the message.
    const bool created = !ssoEmailDialog;
    replaceBy(ssoEmailDialog);
    if (created) ssoEmailDialog->showError(message);
    return;
  }
  expandForError();
  showFieldErrors(message);
}

void Loginscreen::showFieldErrors(const QString &message) {
  ui.errorPasswordLbl->setVisible(passwordError);
  if (passwordError) {
    ui.errorPasswordLbl->setText(fieldText(message, "Password cannot be Empty", "Invalid Password"));
    setFieldBackground(ui.passwordBGImgLbl, true);
  }
  ui.errorNameLbl->setVisible(userNameError);
  if (userNameError) {
    ui.errorNameLbl->setText(fieldText(message, "Username cannot be Empty", "Invalid Username"));
    setFieldBackground(ui.usernameBGImgLbl, true);
  }
  // A message that blames neither field goes under the user name. The label was hidden a few lines
  // above, hence the show().
  if (!userNameError && !passwordError) {
    ui.errorNameLbl->setText(message);
    ui.errorNameLbl->show();
    setFieldBackground(ui.usernameBGImgLbl, true);
  }
}

// The window follows the card's height in both directions.
void Loginscreen::expandForError() {
  // Grows from the base height only, so a second error while the first is showing does not move
  // the rows again.
  if (backgroundFrame->height() != baseFrameHeight) return;
  backgroundFrame->resize(backgroundFrame->width(), baseFrameHeight + kErrorRowShift);
  windowHeight.ask(backgroundFrame->height());
  shiftRows(kErrorRowShift, 2 * kErrorRowShift);
}

// Undoes expandForError(). The shifts must be its exact negatives, or the rows would drift with
// each error: a button at y 200 goes to 220 and back to 200. On a card that is not expanded it
// returns at once and leaves the flags and labels alone.
void Loginscreen::collapseErrors() {
  if (backgroundFrame->height() <= baseFrameHeight) return;
  backgroundFrame->resize(backgroundFrame->width(), baseFrameHeight);
  userNameError = passwordError = false;
  ui.errorNameLbl->hide();
  ui.errorPasswordLbl->hide();
  windowHeight.ask(backgroundFrame->height());
  shiftRows(-kErrorRowShift, -2 * kErrorRowShift);
}

// Moves relative to the current position, so the callers must keep calls in pairs, which they do
// by testing the card's height first.
void Loginscreen::shiftRows(int passwordRow, int belowPassword) {
  for (QWidget *widget : std::initializer_list<QWidget *>{ui.passwordBGImgLbl, ui.passwordEdit, ui.passwordImage,
                                                          ui.capsLockAlertLbl, ui.errorPasswordLbl})
    widget->move(widget->x(), widget->y() + passwordRow);
  for (QWidget *widget : std::initializer_list<QWidget *>{ui.rememberMeChkButton, ui.forgotPwdButton,
                                                          ui.cancelButton, ui.loginButton, ui.loginWithOctaButton,
                                                          ui.needAccountLabel, ui.needAccountButton})
    widget->move(widget->x(), widget->y() + belowPassword);
}

void Loginscreen::clearLoginErrors() {
  if (ui.errorNameLbl->isVisible()) ui.errorNameLbl->hide();
  setFieldBackground(ui.usernameBGImgLbl, false);
  // Tests the label while it can still be visible; collapseErrors() below hides it, so the order
  // matters.
  if (ui.errorPasswordLbl->isVisible()) setFieldBackground(ui.passwordBGImgLbl, false);
  collapseErrors();
}

// --- State -----------------------------------------------------------------------------------

void Loginscreen::setLoginControlsVisible(bool visible) {
  // The close button is not in the list, so the user can still leave while the answer is awaited.
  // The error labels are missing as well, which is why a login attempt clears them beforehand.
  for (QWidget *widget : std::initializer_list<QWidget *>{
           ui.cancelButton, ui.loginButton, ui.forgotPwdButton, ui.needAccountButton, ui.passwordEdit,
           ui.passwordBGImgLbl, ui.userNameEdit, ui.usernameBGImgLbl, ui.rememberMeChkButton,
           ui.loginWithOctaButton, ui.usernameImage, ui.passwordImage, ui.needAccountLabel})
    widget->setVisible(visible);
}

void Loginscreen::restoreLogin() {
  TRACE_LOG(LOG_SEVERITY_WARNING, "restoreLogin");
  clearLoginErrors();
  // Refills only if both the box and the stored setting say so; otherwise the fields are emptied.
  if (ui.rememberMeChkButton->isChecked() && rememberMe()) {
    fillRememberedProfile();
  } else {
    ui.userNameEdit->clear();
    ui.passwordEdit->clear();
    // If the box was ticked, this also stores 0 through on_rememberMeChkButton_stateChanged().
    ui.rememberMeChkButton->setChecked(false);
  }
  ui.userNameEdit->setFocusPolicy(Qt::StrongFocus);
  ui.userNameEdit->clearFocus();
}

void Loginscreen::on_rememberMeChkButton_stateChanged(int state) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // Anything but a full tick is stored as 0, and sync() writes it out at once instead of at some
  // later time.
  store->setValue("RememberMe", state == Qt::Checked ? 1 : 0);
  store->sync();
}

void Loginscreen::on_rememberMeChkButton_clicked() {
  // Ticking the box keeps what was typed; unticking it empties both fields, so no remembered
  // credential stays on show.
  if (ui.rememberMeChkButton->isChecked()) return;
  ui.userNameEdit->clear();
  ui.passwordEdit->clear();
}

// --- Leaving the window ------------------------------------------------------------------------

void Loginscreen::on_cancelButton_clicked() {
  // Unlike on_closeButton_clicked(), this does not call close(); what happens to the window is up
  // to the receiver of the signal.
  restoreLogin();
  emit sig_destroyLoginWindow();
}

void Loginscreen::on_closeButton_clicked() {
  restoreLogin();
  emit sig_destroyLoginWindow();
  close();
}

void Loginscreen::on_hotKeyEvent() { on_closeButton_clicked(); }

// Hides this window and opens a Child in its place, unless one already exists. Child needs a
// constructor taking the parent and a sig_showLoginWnd() signal, which brings this window back.
template <class Child>
void Loginscreen::replaceBy(QPointer<Child> &child) {
  hide();
  if (child) return;
  child = new Child(this);
  // Has to be set before show(), as a change of modality has no effect on a visible window.
  child->setAttribute(Qt::WA_ShowModal);
  child->show();
  connect(child, &Child::sig_showLoginWnd, this, &Loginscreen::on_showLoginWnd);
}

void Loginscreen::on_forgotPwdButton_clicked() {
  ui.userNameEdit->setFocus();
  replaceBy(forgotDialog);
}

void Loginscreen::on_loginWithOctaButton_clicked() { replaceBy(ssoEmailDialog); }

void Loginscreen::on_showLoginWnd() {
  // Disposes of whichever side dialog exists. This slot normally runs inside a signal of one of
  // them, so deletion is deferred. The pointers are cleared at once, so that replaceBy() builds a
  // new dialog even if the old one is not deleted yet.
  for (QDialog *child : std::initializer_list<QDialog *>{forgotDialog, ssoEmailDialog}) {
    if (!child) continue;
    disconnect(child, nullptr, this, nullptr);  // its sig_showLoginWnd() link
    child->hide();
    child->deleteLater();
  }
  forgotDialog.clear();
  ssoEmailDialog.clear();
  show();
}

// The provider's sign-up page lies on the web host of the meeting service.
void Loginscreen::on_needAccountButton_clicked() {
  const QUrl service(ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "WebConferenceURL"));
  QUrl page;
  // Only the scheme and host of the configured address are used; its path and query are dropped.
  // Without a scheme, https is taken.
  page.setScheme(service.scheme().isEmpty() ? "https" : service.scheme());
  page.setHost(service.host());
  page.setPath("/pricing.html");
  QDesktopServices::openUrl(page);
}

// --- Input ---------------------------------------------------------------------------------------

void Loginscreen::showContextMenu(const QPoint &pos) {
  // The focus decides which field the menu edits.
  QLineEdit *edit = ui.passwordEdit->hasFocus() ? ui.passwordEdit : ui.userNameEdit;
  QMenu *menu = edit->createStandardContextMenu();
  menu->setStyleSheet(kEditMenuStyle);
  // pos is in the coordinates of the field that sent the signal, hence sender(). The slot
  // therefore works only when run by a signal, not when called directly. exec() returns after the
  // menu has closed, and the menu is the caller's to delete.
  menu->exec(qobject_cast<QWidget *>(sender())->mapToGlobal(pos));
  delete menu;
}

void Loginscreen::passwordEditFocusOut() { ui.capsLockAlertLbl->hide(); }

void Loginscreen::on_passwordTextChanged(QString text) {
  ui.capsLockAlertLbl->setVisible(capsLockOn(text, ui.capsLockAlertLbl->isVisible()));
}

void Loginscreen::keyPressEvent(QKeyEvent *event) {
  // Flips the warning instead of reading the state of the lock; on_passwordTextChanged() sets it
  // anew with the next change of the text.
  if (event->key() == Qt::Key_CapsLock && ui.passwordEdit->hasFocus())
    ui.capsLockAlertLbl->setVisible(!ui.capsLockAlertLbl->isVisible());
  // Handled here because QDialog would only reject the dialog, hiding it without restoreLogin()
  // and without sig_destroyLoginWindow().
  if (event->key() == Qt::Key_Escape) {
    on_closeButton_clicked();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Loginscreen::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void Loginscreen::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
