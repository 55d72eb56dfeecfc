// The My Profile page: the signed-in account and three start-up options,
// with the quick tour.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "home/quicktourdialog.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"

namespace {

// Ties a settings key to its check box through a pointer to member, so load, compare and save can
// share one table. An option added to the table is covered by all three, but its box still needs a
// clicked slot that calls checkProfileSettingsChanged.
struct ProfileOption {
  const char *key;
  QCheckBox *PreferencesForm::*box;
};
const ProfileOption kProfileOptions[] = {
    {"ShowQuickTourOnStart", &PreferencesForm::profileShowQuickTourOnStartupChk},
    {"ShowEndMeetingDialog", &PreferencesForm::profileShowEndMeetingConfirmationChk},
    {"OverrideHighDPIScale", &PreferencesForm::profileHighDPIScaleChk}};

}  // namespace

void PreferencesDialog::loadProfileTab() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  if (meeting.inMeeting) {
    ui->profileUserNameLbl->setText(store->value("ProfileFullUserName").toString());
    QString userName, credential;
    utilities->readProfileCredentials(userName, credential);
    // Only the user name is displayed, so the credential that came with it is overwritten before
    // it goes out of scope.
    credential.fill(QChar(0));
    ui->emailValue->setText(userName);
    ui->accountValue->setText(QString::number(store->value("ProfileAccountID").toInt()));
  } else {
    ui->profileUserNameLbl->clear();
    ui->emailValue->clear();
    ui->accountValue->clear();
  }
  // The options load whether or not a meeting is on. setChecked does not emit clicked, so filling
  // the boxes here does not run the change check.
  for (const ProfileOption &option : kProfileOptions) (ui->*option.box)->setChecked(store->value(option.key).toBool());
}

// Compares the boxes with the stored values, not with the last click, so ticking a box and
// unticking it again ends with profileChanged false.
void PreferencesDialog::checkProfileSettingsChanged() {
  if (!initialized) return;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  bool same = true;
  for (const ProfileOption &option : kProfileOptions)
    same = same && (ui->*option.box)->isChecked() == store->value(option.key).toBool();
  if (same) {
    profileChanged = false;
    return;
  }
  showPendingLook();
  profileChanged = true;
}

// Writes every option, changed or not. There is nothing to validate, so the result is always true,
// unlike saveSecurityTab, which can refuse.
bool PreferencesDialog::saveProfileTab() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  for (const ProfileOption &option : kProfileOptions) store->setValue(option.key, (ui->*option.box)->isChecked());
  store->sync();
  return true;
}

void PreferencesDialog::on_profileShowEndMeetingConfirmationChk_clicked() { checkProfileSettingsChanged(); }
void PreferencesDialog::on_profileShowQuickTourOnStartupChk_clicked() { checkProfileSettingsChanged(); }
void PreferencesDialog::on_profileHighDPIScaleChk_clicked() { checkProfileSettingsChanged(); }

void PreferencesDialog::on_quickTourShowNow_clicked() {
  if (quickTourDialog) return;
  quickTourDialog = new QuickTourDialog(this);
  // Modality has to be set before show, since Qt does not apply it to a window that is already
  // visible.
  quickTourDialog->setModal(true);
  quickTourDialog->show();
  connect(quickTourDialog, &QuickTourDialog::sig_updateQuickTourSetting, this,
          &PreferencesDialog::on_updatedQuickTourSetting);
  connect(quickTourDialog, &QuickTourDialog::sig_closeQuickTourDialog, this,
          &PreferencesDialog::on_closeQuickTourDialog);
  quickTourDialog->setShowMessageOnStartChecked(ui->profileShowQuickTourOnStartupChk->isChecked());
}

void PreferencesDialog::on_updatedQuickTourSetting(bool checked) {
  ui->profileShowQuickTourOnStartupChk->setChecked(checked);
}
