/*
 * Builds the program's read and write locations. The write folders are made on each request, so
 * callers need no setup step. A failure to make one is not reported here: the path comes back
 * regardless, and shows up later when a file cannot be opened.
 */
#include "shell/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString &programFolderOverride() {
  static QString folder;
  return folder;
}

const char kProductFolder[] = "PlixConference";

}  // namespace

namespace AppPaths {

QString programFolder() {
  // An empty override means none is set, so setProgramFolder with empty text restores the
  // application directory.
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

QString downloadFolder() {
  // Going through userDataFolder() first makes the parent owner-only too; makePrivateFolder
  // restricts just the leaf it creates.
  const QString folder = userDataFolder() + "/downloads";
  makePrivateFolder(folder);
  return folder;
}

QString newDownloadFile(const QString &fileName) {
  const QFileInfo name(fileName);
  // Splits at the first dot: "a.tar.gz" gives "a-XXXXXXXX.tar.gz", where QTemporaryFile replaces
  // the X's.
  const QString suffix = name.completeSuffix().isEmpty() ? QString() : "." + name.completeSuffix();
  QTemporaryFile file(downloadFolder() + "/" + name.baseName() + "-XXXXXXXX" + suffix);
  // Otherwise the file would be deleted when this local object goes out of scope.
  file.setAutoRemove(false);
  return file.open() ? file.fileName() : QString();
}

void removeDownloads() {
  QDir folder(downloadFolder());
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) folder.remove(name);
}

}  // namespace AppPaths
