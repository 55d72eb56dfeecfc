#include <sys/stat.h>

#include <QCoreApplication>

#include "settingsbackup.h"

// Settings backup tool, run by the installer: no arguments, no output,
// always exit code 0.
int main(int argc, char **argv) {
  // The stores hold the user's preferences and ciphered credentials: what
  // the tool creates (the temporary store, its folder) is the user's alone,
  // as the main program makes them.
  umask(S_IRWXG | S_IRWXO);
  QCoreApplication app(argc, argv);
  SettingsBackup::backupSettingsForUpdate();
  return 0;
}
