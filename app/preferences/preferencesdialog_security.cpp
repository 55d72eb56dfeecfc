// The Security page: the password attendees must give to join the meeting.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/capslock.h"

namespace {

const char kPasswordRuleText[] = "Incorrect Password [4-12 characters and alphanumeric values only]";
const int kMinPasswordLength = 4;
const int kMaxPasswordLength = 12;

QString visibilityStyle(const char *image) {
  return QString("QPushButton {border: none;background-image: url(:/Images/images/%1);background-repeat: "
                 "no-repeat;background-position: center center;}")
      .arg(image);
}

// True if the text holds anything but ASCII letters, digits or whitespace: "ab-1" is refused,
// while "ab 1" passes. Callers therefore test for a space separately.
bool hasRefusedCharacter(const QString &text) {
  static const QRegularExpression refused("[^a-zA-Z\\d\\s]");
  return refused.match(text).hasMatch();
}

}  // namespace

void PreferencesDialog::loadSecurityTab() {
  const ConferenceCallDetails &info = meetingCustomInfo;
  if (meeting.inMeeting) {
    const bool required = !info.password.isEmpty();
    ui->requiredPasswordCheckBox->setChecked(required);
    ui->securityPasswordEdit->setText(info.password);
    if (!required) ui->securityPasswordEdit->setPlaceholderText(QString());
  } else if (!ui->requiredPasswordCheckBox->isChecked()) {
    ui->securityPasswordEdit->setPlaceholderText(QString());
  }
  // Set explicitly because stateChanged fires only when the box really changes, so the slot may
  // not have run during this load.
  ui->securityPasswordEdit->setEnabled(ui->requiredPasswordCheckBox->isChecked());
  ui->capsLockSecurity->hide();
}

// Unticking also clears the field, so a typed password is lost and ticking again starts from an
// empty one.
void PreferencesDialog::on_requiredPasswordCheckBox_stateChanged(int state) {
  securityErrorText.clear();
  updateSaveState();
  if (state != 0) {
    ui->securityPasswordEdit->setEnabled(true);
    ui->securityPasswordEdit->setPlaceholderText("Enter password");
    ui->securityVisibilityButton->setStyleSheet(visibilityStyle("visibility_off.png"));
    ui->securityVisibilityButton->show();
  } else {
    ui->securityPasswordEdit->setEnabled(false);
    ui->securityPasswordEdit->clear();
    ui->securityPasswordEdit->setPlaceholderText(QString());
    ui->capsLockSecurity->hide();
    ui->securityVisibilityButton->hide();
  }
  checkSecuritySettingsChanged();
}

// Runs twice for each change: directly, and queued with the text of that
// change, when the field may already hold a later one.
void PreferencesDialog::on_securityPasswordEdit_textChanged(QString text) {
  securityErrorText.clear();
  updateSaveState();
  ui->capsLockSecurity->setVisible(capsLockOn(text, ui->capsLockSecurity->isVisible()));
  QString message;
  // This tests the live field, whereas the length and space tests below use the text passed in,
  // which may be older. A password that is too short gets no message here; saveSecurityTab reports
  // it.
  if (hasRefusedCharacter(ui->securityPasswordEdit->text())) {
    message = kPasswordRuleText;
  } else if (text.size() <= kMaxPasswordLength) {
    if (text.contains(' ')) message = kPasswordRuleText;
  } else {
    // The field may hold 13 characters, one over the limit, so that the message stays up. A 14th
    // is removed again. The live size is checked because the queued run still carries the
    // 14-character text: by then the field is back to 13, and a second character is not deleted.
    if (ui->securityPasswordEdit->text().size() == kMaxPasswordLength + 2) ui->securityPasswordEdit->backspace();
    message = "Password maximum character limit exceeded [max 12 char].";
  }
  if (!message.isEmpty()) {
    securityErrorText = message;
    updateSaveState();
  }
  checkSecuritySettingsChanged();
}

void PreferencesDialog::on_securityVisibilityButton_clicked() {
  const bool masked = ui->securityPasswordEdit->echoMode() == QLineEdit::Password;
  ui->securityPasswordEdit->setEchoMode(masked ? QLineEdit::Normal : QLineEdit::Password);
  ui->securityVisibilityButton->setStyleSheet(visibilityStyle(masked ? "visibility.png" : "visibility_off.png"));
}

// Does nothing until initialized is set, so filling the fields before then does not mark the page
// as changed.
void PreferencesDialog::checkSecuritySettingsChanged() {
  if (!initialized) return;
  const QString saved = meetingCustomInfo.password;
  const bool required = ui->requiredPasswordCheckBox->isChecked();
  // The text counts only while the box is ticked. The second half catches a switch of the box
  // itself: with "abcd" saved, unticking is a change, and with nothing saved, ticking is one even
  // before any text is typed.
  const bool changed = (required && ui->securityPasswordEdit->text() != saved) || (!saved.isEmpty() != required);
  if (!changed) {
    securityChanged = false;
    // A field back at its saved value needs no message, so this also removes one that the text
    // slot has just set.
    securityErrorText.clear();
    updateSaveState();
    return;
  }
  showPendingLook();
  securityChanged = true;
}

// Returns false with securityErrorText set and meetingCustomInfo untouched when the password is
// refused. An unticked box always succeeds and clears the stored password.
bool PreferencesDialog::saveSecurityTab() {
  securityErrorText.clear();
  updateSaveState();
  if (ui->requiredPasswordCheckBox->isChecked()) {
    const QString password = ui->securityPasswordEdit->text();
    if (password.isEmpty() || password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength ||
        password.contains(' ') || hasRefusedCharacter(password)) {
      securityErrorText = password.isEmpty() ? "Password cannot be empty" : kPasswordRuleText;
      updateSaveState();
      return false;
    }
    meetingCustomInfo.passwordFlag = 1;
    // Stored in lower case, so "Room12" is kept as "room12".
    meetingCustomInfo.password = password.toLower();
    meetingCustomInfo.customInfoFlag = 1;
  } else {
    meetingCustomInfo.passwordFlag = 0;
    meetingCustomInfo.password.clear();
    meetingCustomInfo.customInfoFlag = 0;
  }
  ui->capsLockSecurity->hide();
  securityErrorText.clear();
  updateSaveState();
  return true;
}
