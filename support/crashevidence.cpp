/*
 * Gathers the traces of a crash into one folder, packs that folder and clears up afterwards.
 * collect() must run before pack(), which takes whatever the folder then holds. No state is kept
 * between calls: the log folder path ties them together, and the caller keeps the returned dump
 * paths for a later removeFiles().
 */
#include "support/crashevidence.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "shell/logpackage.h"
#include "shell/messagehandler.h"
#include "shell/writelog.h"

namespace {

// Copies source into the folder under the name, replacing an older copy.
void copyInto(const QString &source, const QString &folder, const QString &name) {
  if (!QFileInfo(source).isFile()) return;
  const QString target = folder + name;
  // QFile::copy() does not overwrite, so an older target has to go first.
  QFile::remove(target);
  if (!QFile::copy(source, target)) TRACE_LOG(LOG_SEVERITY_WARNING, "Copy failed: %s", qPrintable(name));
}

QStringList dumpsNewestFirst(const QString &logFolder) {
  QFileInfoList dumps = QDir(logFolder).entryInfoList({"*.dmp"}, QDir::Files | QDir::Hidden);
  std::sort(dumps.begin(), dumps.end(), [](const QFileInfo &a, const QFileInfo &b) {
    const QDateTime timeA = a.lastModified(), timeB = b.lastModified();
    if (timeA != timeB) return timeA > timeB;
    // Equal times fall back to the name, which keeps the order independent of the directory
    // listing: of b.dmp and A.dmp with one time, A.dmp comes first.
    return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
  });
  QStringList paths;
  for (const QFileInfo &dump : dumps) paths << dump.absoluteFilePath();
  return paths;
}

}  // namespace

namespace CrashEvidence {

QString crashFolder(const QString &logFolder) { return logFolder + "/PlixConferenceCrashLog/"; }

QStringList collect(const QString &logFolder, const QString &configFile, const QDate &today) {
  const QString folder = crashFolder(logFolder);
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Crash folder creation failed");
    // With an empty list, a caller that later removes the reported dumps removes none.
    return {};
  }
  const QString log = dailyLogFileName(logFolder, today);
  copyInto(log, folder, QFileInfo(log).fileName());
  const QStringList dumps = dumpsNewestFirst(logFolder);
  if (!dumps.isEmpty()) copyInto(dumps.first(), folder, "PlixConferenceCrash.dmp");
  copyInto(configFile, folder, "PlixConferenceConfig.xml");
  TRACE_LOG(LOG_SEVERITY_INFO, "Crash files collected, dumps found: %d", int(dumps.size()));
  return dumps;
}

bool pack(const QString &logFolder, QString &archivePath) {
  // The path is set before packing and stays set on failure, so callers must go by the returned
  // value.
  archivePath = logFolder + "/" + logArchiveName(QDateTime::currentDateTime());
  const bool packed = zipFolder(crashFolder(logFolder), archivePath) && QFileInfo::exists(archivePath);
  TRACE_LOG(LOG_SEVERITY_INFO, "Zip File: %s", qPrintable(archivePath));
  return packed;
}

void removeCrashFolder(const QString &logFolder) { QDir(crashFolder(logFolder)).removeRecursively(); }

void removeFiles(const QStringList &files) {
  for (const QString &file : files) QFile::remove(file);
}

}  // namespace CrashEvidence
