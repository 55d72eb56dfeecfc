#include "shell/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QString &programFolderOverride() {
  static QString folder;
  return folder;
}

const char kProductFolder[] = "PlixConference";

}  // namespace

namespace AppPaths {

QString programFolder() {
  if (!programFolderOverride().isEmpty()) return programFolderOverride();
  return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder) { programFolderOverride() = folder; }

bool makePrivateFolder(const QString &folder) {
  QDir dir(folder);
  if (dir.exists()) return true;
  if (!QDir().mkpath(folder)) return false;
  return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

QString userDataFolder() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + kProductFolder;
  makePrivateFolder(folder);
  return folder;
}

QString userConfigFolder() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + kProductFolder;
  makePrivateFolder(folder);
  return folder;
}

QString downloadedInstallerPath() { return userDataFolder() + "/PlixConferenceSetup.exe"; }

}  // namespace AppPaths
