#include "settingsbackup.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include "fileversion.h"

namespace SettingsBackup {

namespace {

bool storeExists(const QSettings &store) { return QFile::exists(store.fileName()); }

// Every key of the source; keys only the temporary store has stay.
void copyStore(const QSettings &source, QSettings &target) {
  for (const QString &key : source.allKeys()) target.setValue(key, source.value(key));
  target.sync();
  if (!storeExists(target)) {  // a source without keys still leaves the store made
    QFile file(target.fileName());
    file.open(QIODevice::WriteOnly);
  }
}

}  // namespace

QString mainProgramPath() { return QCoreApplication::applicationDirPath() + "/PlixConference"; }

void backupSettingsForUpdate() {
  QSettings source(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
  source.setFallbacksEnabled(false);
  QSettings temporary(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kTemporaryStore);
  temporary.setFallbacksEnabled(false);
  if (storeExists(source)) copyStore(source, temporary);

  // A store an earlier release left readable by others is narrowed too.
  if (storeExists(temporary)) QFile::setPermissions(temporary.fileName(), QFile::ReadOwner | QFile::WriteOwner);

  const QString version = readFileVersion(mainProgramPath());
  if (version.isEmpty() || !storeExists(temporary)) return;
  temporary.setValue(kVersionKey, version);
  temporary.sync();
}

}  // namespace SettingsBackup
