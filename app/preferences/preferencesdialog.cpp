#include "preferences/preferencesdialog.h"

#include <QScreen>

PreferencesDialog::PreferencesDialog(QWidget *parent) : PendingWindow(parent, "PreferencesDialog") {}

void PreferencesDialog::centerOnScreen() {
  if (const QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}
