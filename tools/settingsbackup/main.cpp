#include <QCoreApplication>

#include "settingsbackup.h"

// Settings backup tool, run by the installer: no arguments, no output,
// always exit code 0.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  SettingsBackup::backupSettingsForUpdate();
  return 0;
}
