// The Screen Sharing page: share quality and hiding the desktop background.

#include <QCheckBox>
#include <QRadioButton>

#include "preferences/preferencesdialog.h"
#include "shell/settingsstores.h"

// Mirrors two stored booleans in the widgets and tracks whether the widgets have moved away from
// them. Loading derives both radio buttons from the one quality value, and each click or toggle
// ends in checkScreenSharingSettingsChanged, which reads the store again and sets
// screenSharingChanged. Setting the check box while loading can already emit stateChanged, so the
// comparison does nothing until initialized is set.
void PreferencesDialog::loadScreenSharingTab() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  const bool highDefinition = store->value("ScreenShareVideoQuality").toBool();
  ui->displayHDQualityRadioBtn->setChecked(highDefinition);
  ui->displayGoodQualityRadioBtn->setChecked(!highDefinition);
  ui->displayDisableDesktopBGChk->setChecked(store->value("DisableDesktopBackground").toBool());
}

void PreferencesDialog::on_displayGoodQualityRadioBtn_clicked() {
  ui->displayHDQualityRadioBtn->setChecked(!ui->displayGoodQualityRadioBtn->isChecked());
  checkScreenSharingSettingsChanged();
}

void PreferencesDialog::on_displayHDQualityRadioBtn_clicked() {
  ui->displayGoodQualityRadioBtn->setChecked(!ui->displayHDQualityRadioBtn->isChecked());
  checkScreenSharingSettingsChanged();
}

void PreferencesDialog::on_displayDisableDesktopBGChk_stateChanged(int) { checkScreenSharingSettingsChanged(); }

// Compares with the stored values rather than counting clicks, so undoing a choice clears the
// flag: with HD stored as false, clicking HD sets it and clicking Good resets it.
void PreferencesDialog::checkScreenSharingSettingsChanged() {
  if (!initialized) return;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  if (ui->displayDisableDesktopBGChk->isChecked() == store->value("DisableDesktopBackground").toBool() &&
      ui->displayHDQualityRadioBtn->isChecked() == store->value("ScreenShareVideoQuality").toBool()) {
    screenSharingChanged = false;
    return;
  }
  showPendingLook();
  screenSharingChanged = true;
}

// Only the HD button is written, since loading derives the Good button as its opposite.
void PreferencesDialog::saveScreenSharingTab() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("ScreenShareVideoQuality", ui->displayHDQualityRadioBtn->isChecked());
  store->setValue("DisableDesktopBackground", ui->displayDisableDesktopBGChk->isChecked());
  store->sync();
}
