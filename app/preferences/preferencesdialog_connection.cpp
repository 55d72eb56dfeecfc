// The Connection page: the proxy type, host and port, and the proxy
// credentials, which live in the keyring.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include "home/fieldlimit.h"
#include "preferences/preferencesdialog.h"
#include "preferences/proxyhostcheck.h"
#include "shell/capslock.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

// Also the first entry applyLooks puts into the list. proxyTypeOfCaption gives 0 for it, as for
// any text other than the two proxy names.
const char kAutomatic[] = "Automatic Proxy Detection";
const int kMaxHostLength = 255;
// This limit and the next are tested on saving, not while typing. The user name is measured after
// its spaces are removed.
const int kMaxUserLength = 320;
const int kMaxProxyPasswordLength = 20;

// While typed, a host keeps no blank and one character beyond its limit
// (which the message then names).
const FieldLimit::Rule kHostTypingRule{kMaxHostLength + 1, FieldLimit::isBlank, {}};

// A port number in decimal digits, 1 to 65535 (zeros in front do no harm).
bool isProxyPortNumber(const QString &digits) {
  // An empty field passes, so the user can delete the number and type another.
  // saveConnectionTabData refuses an empty port.
  if (digits.isEmpty()) return true;
  int significant = 0;
  while (significant < digits.size() && digits.at(significant) == QLatin1Char('0')) ++significant;
  // At most five digits after the leading zeros keeps the number well inside an int. "00080"
  // leaves "80" and passes, "123456" fails here, and "70000" fails the range test below.
  if (digits.size() - significant > 5) return false;
  bool number = false;
  // For "000" nothing is left after the zeros, the conversion fails and the text is refused.
  const int port = digits.midRef(significant).toInt(&number);
  return number && port > 0 && port <= 65535;
}

// The numbers are the ones stored as ProxyType, and they index the log texts in
// saveConnectionTabData. A new type needs a change there and in loadConnectionTab too.
int proxyTypeOfCaption(const QString &caption) {
  if (caption == "HTTP") return 1;
  if (caption == "SOCKS") return 2;
  return 0;
}

}  // namespace

// Type, host and port come from the user's settings store, the credentials from utilities. The
// stored type decides which fields are open.
void PreferencesDialog::loadConnectionTab() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  const int type = store->value("ProxyType").toInt();
  QString user, password;
  utilities->readProxyCredentials(user, password);
  // A user name without a password, or the reverse, is treated as no credentials at all.
  const bool credentials = !user.isEmpty() && !password.isEmpty();
  QLineEdit *const fields[] = {ui->connectionHostEdit, ui->connectionPortEdit, ui->connectionUserNameEdit,
                               ui->connectionPwdEdit};
  if (type == 0) {
    ui->connectionSelect->setText(kAutomatic);
    for (QLineEdit *field : fields) {
      field->clear();
      field->setPlaceholderText(QString());
      // Closing the host field matters beyond its look: saveConnectionTabData demands a host and
      // port when that field is enabled.
      field->setEnabled(false);
    }
    ui->connectionProxyAuthenticationChk->setEnabled(false);
  } else {
    if (type == 1) ui->connectionSelect->setText("HTTP");
    if (type == 2) ui->connectionSelect->setText("SOCKS");
    ui->connectionHostEdit->setPlaceholderText("Enter Host Name");
    ui->connectionPortEdit->setPlaceholderText("Enter Port");
    ui->connectionHostEdit->setText(store->value("ProxyHost").toString());
    ui->connectionHostEdit->setEnabled(true);
    ui->connectionPortEdit->setEnabled(true);
    ui->connectionPortEdit->setText(QString::number(store->value("ProxyPort").toInt()));
    ui->connectionProxyAuthenticationChk->setEnabled(true);
  }
  if (credentials && type != 0) {
    ui->connectionUserNameEdit->setText(user);
    ui->connectionPwdEdit->setText(password);
    ui->connectionProxyAuthenticationChk->setChecked(true);
    // setChecked emits stateChanged only when the state really changes. The direct call opens the
    // two credential fields even if the box was already ticked.
    on_connectionProxyAuthenticationChk_stateChanged(Qt::Checked);
    // Set after the call above, because that slot puts in its own placeholder texts.
    ui->connectionUserNameEdit->setPlaceholderText("Enter Username");
    ui->connectionPwdEdit->setPlaceholderText("Enter Password");
  } else {
    ui->connectionProxyAuthenticationChk->setChecked(false);
    ui->connectionUserNameEdit->setPlaceholderText(QString());
    ui->connectionPwdEdit->setPlaceholderText(QString());
  }
  ui->connectionListWidget->hide();
}

// Host, port and the check box open for a proxy; automatic detection
// empties and closes every field.
void PreferencesDialog::setProxyFieldsForType(bool proxyChosen) {
  ui->connectionHostEdit->setEnabled(proxyChosen);
  ui->connectionPortEdit->setEnabled(proxyChosen);
  ui->connectionProxyAuthenticationChk->setEnabled(proxyChosen);
  // Closed for a proxy as well. The caller opens them again if the authentication box is still
  // ticked.
  ui->connectionUserNameEdit->setEnabled(false);
  ui->connectionPwdEdit->setEnabled(false);
  ui->connectionUserNameEdit->setPlaceholderText(QString());
  ui->connectionPwdEdit->setPlaceholderText(QString());
  if (proxyChosen) {
    ui->connectionHostEdit->setPlaceholderText("Enter Host Name");
    ui->connectionPortEdit->setPlaceholderText("Enter Port");
    // Leaving here keeps the typed host, port and credentials, so changing from HTTP to SOCKS
    // loses no input.
    return;
  }
  ui->connectionHostEdit->clear();
  ui->connectionPortEdit->clear();
  ui->connectionProxyAuthenticationChk->setChecked(false);
  ui->connectionUserNameEdit->clear();
  ui->connectionPwdEdit->clear();
  ui->connectionHostEdit->setPlaceholderText(QString());
  ui->connectionPortEdit->setPlaceholderText(QString());
}

void PreferencesDialog::on_connectionListWidget_itemClicked(QListWidgetItem *item) {
  // The caption comes first because checkConnectionSettingsChanged reads the chosen type from it.
  ui->connectionSelect->setText(item->text());
  setProxyFieldsForType(proxyTypeOfCaption(item->text()) != 0);
  // For automatic detection setProxyFieldsForType has unticked the box by now, so the credential
  // fields stay closed.
  if (ui->connectionProxyAuthenticationChk->isChecked()) {
    ui->connectionUserNameEdit->setEnabled(true);
    ui->connectionPwdEdit->setEnabled(true);
  }
  checkConnectionSettingsChanged();
  ui->connectionListWidget->hide();
}

// Unticking empties both credential fields; ticking opens them and keeps their text, which
// loadConnectionTab relies on when it fills them first.
void PreferencesDialog::on_connectionProxyAuthenticationChk_stateChanged(int state) {
  const bool on = state > 0;
  if (!on) {
    for (QLineEdit *field : {ui->connectionUserNameEdit, ui->connectionPwdEdit}) {
      field->setPlaceholderText(QString());
      field->clear();
    }
    ui->connectionCapsLockLbl->hide();
  } else {
    ui->connectionUserNameEdit->setPlaceholderText("Enter username");
    ui->connectionPwdEdit->setPlaceholderText("Enter password");
    ui->connectionCapsLockLbl->setVisible(capsLockOn(QString(), false));
  }
  ui->connectionUserNameEdit->setEnabled(on);
  ui->connectionPwdEdit->setEnabled(on);
  checkConnectionSettingsChanged();
}

// The page has a single error text, so a later message replaces an earlier one, while the flag
// passed in marks the field at fault.
void PreferencesDialog::setConnectionFieldError(bool &flag, const QString &message) {
  flag = true;
  connectionErrorText = message;
  updateSaveState();
}

// An old error is dropped before the new text is judged, so a corrected host clears its message
// with the next keystroke.
void PreferencesDialog::connectionHostTextChanged(QString text) {
  connectionErrorText.clear();
  hostError = false;
  updateSaveState();
  if (text.contains(' ')) {
    // The error is set after takeBack. If that call edits the field, textChanged can run this
    // method again, and its first lines would wipe an error set earlier.
    FieldLimit::takeBack(ui->connectionHostEdit, kHostTypingRule);
    setConnectionFieldError(hostError, "Invalid Host Name.");
  } else if (text.size() > kMaxHostLength) {
    // The typing rule allows 256 characters, one more than the limit. A text left at 256 is still
    // over 255, so the message stays until the user deletes something.
    FieldLimit::takeBack(ui->connectionHostEdit, kHostTypingRule);
    setConnectionFieldError(hostError, "Host Name maximum character limit exceeded [max 255 char].");
  }
  checkConnectionSettingsChanged();
}

void PreferencesDialog::connectionPortTextChanged(QString text) {
  connectionErrorText.clear();
  portError = false;
  updateSaveState();
  // Digits are required, and isProxyPortNumber then judges the whole text. "80a" fails on the
  // letter, "65536" on the range.
  const FieldLimit::Rule portRule{-1, FieldLimit::isNotDigit, isProxyPortNumber};
  if (!FieldLimit::keeps(text, portRule)) {
    FieldLimit::takeBack(ui->connectionPortEdit, portRule);
    setConnectionFieldError(portError, "Invalid Port Number [Range 1 to 65535]. ");
  }
  checkConnectionSettingsChanged();
}

void PreferencesDialog::connectionPwdEditFocusOut() { ui->connectionCapsLockLbl->hide(); }

// The page counts as unchanged only when the stored type and the chosen type are both automatic.
// With a proxy on either side it is marked changed, without comparing host, port or credentials.
void PreferencesDialog::checkConnectionSettingsChanged() {
  if (!initialized) return;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  const int savedType = store->value("ProxyType").toInt();
  const int pageType = proxyTypeOfCaption(ui->connectionSelect->text());
  if (savedType == 0 && pageType == 0) {
    connectionChanged = false;
    connectionErrorText.clear();
    hostError = portError = userNameError = passwordError = false;
    updateSaveState();
    return;
  }
  showPendingLook();
  connectionChanged = true;
}

// The proxy password is kept exactly as typed; only the user name is
// trimmed, freed of spaces and put in lower case.
bool PreferencesDialog::saveConnectionTabData() {
  connectionErrorText.clear();
  hostError = portError = userNameError = passwordError = false;
  hideErrorBanner();
  const QString host = ui->connectionHostEdit->text().trimmed();
  const QString port = ui->connectionPortEdit->text().trimmed();
  QString user = ui->connectionUserNameEdit->text().trimmed().toLower();
  QString password = ui->connectionPwdEdit->text();

  // The enabled host field stands for "a proxy is chosen"; automatic detection closes it and may
  // leave host and port empty.
  if (ui->connectionHostEdit->isEnabled() && (host.isEmpty() || port.isEmpty())) {
    hostError = portError = true;
    connectionErrorText = "Host and/or Port cannot be Empty";
    updateSaveState();
    return false;
  }
  if (ui->connectionProxyAuthenticationChk->isChecked()) {
    // Spaces inside the name go too, so " Jo Ann" is saved as "joann". This has to come before the
    // tests, since a name made only of spaces must count as empty.
    user.remove(' ');
    QString failure;
    // The first failing test gives the message. The pattern comes last and allows letters, digits,
    // underscore, hyphen, full stop, backquote and apostrophe; a name with "@" or a backslash is
    // refused.
    if (user.isEmpty() || password.isEmpty())
      failure = "Username and/or Password cannot be Empty";
    else if (user.size() > kMaxUserLength)
      failure = "User Name maximum character limit exceeded [max 320 char].";
    else if (password.size() > kMaxProxyPasswordLength)
      failure = "Password maximum character limit exceeded [max 20 char]. ";
    else if (!QRegularExpression("^([A-Za-z0-9_\\-\\.\\`\\'])+$").match(user).hasMatch())
      failure = "Invalid Username and/or Password";
    if (!failure.isEmpty()) {
      userNameError = passwordError = true;
      connectionErrorText = failure;
      updateSaveState();
      return false;
    }
  } else {
    // With authentication off, two empty texts are handed to saveProxyCredentials below.
    user.clear();
    password.clear();
  }
  const int type = proxyTypeOfCaption(ui->connectionSelect->text());
  // Skipped for automatic detection, which has no host to check.
  if (type != 0 && !ProxyHostCheck::isValidProxyHost(ui->connectionHostEdit->text())) {
    setConnectionFieldError(hostError, "Invalid Host Name.");
    return false;
  }

  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // Indexed by the type, so the order has to follow proxyTypeOfCaption: 0 automatic, 1 HTTP, 2
  // SOCKS.
  static const char *const typeLogs[] = {"Proxy Type - Automatic Proxy Detection", "Proxy Type - HTTP",
                                         "Proxy Type - SOCKS"};
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", typeLogs[type]);
  // All checks are done by now. A failed one returns earlier, so neither the settings nor the
  // credentials are changed by a refused save.
  store->setValue("ProxyType", type);
  store->setValue("ProxyHost", ui->connectionHostEdit->text());
  // Stored as a number, so zeros in front disappear: "00080" comes back as 80 on the next load.
  store->setValue("ProxyPort", ui->connectionPortEdit->text().toInt());
  store->sync();
  utilities->saveProxyCredentials(user, password);

  ui->connectionListWidget->hide();
  // Sent after the settings are synced and the credentials handed over, so that a receiver reading
  // them finds the new values.
  emit sig_updateConnectionSettings();
  connectionErrorText.clear();
  hostError = portError = userNameError = passwordError = false;
  updateSaveState();
  return true;
}
