#include "shell/logpackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include "shell/opensslthreadstate.h"
#include "shell/writelog.h"

namespace {

const char kReportFolder[] = "/PlixConferenceLog/";

// Adds the file under its own name; false when libzip refuses it.
bool addFile(zip_t *archive, const QFileInfo &file) {
  const QByteArray path = QFile::encodeName(file.absoluteFilePath());
  zip_source_t *source = zip_source_file(archive, path.constData(), 0, -1);
  if (!source) return false;
  if (zip_file_add(archive, file.fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
    zip_source_free(source);
    return false;
  }
  return true;
}

}  // namespace

QString logArchiveName(const QDateTime &localTime) {
  const QDate date = localTime.date();
  const QTime time = localTime.time();
  return QString::asprintf("PlixConference_Log_%02d_%02d_%04d_%02d_%02d_%02d.zip", date.month(), date.day(),
                           date.year(), time.hour(), time.minute(), time.second());
}

void createLogZip(QString &archivePath, QString logFolder) {
  const QString path = logFolder + "/" + logArchiveName(QDateTime::currentDateTime());
  zipFolder(logFolder + kReportFolder, path);
  archivePath = path;
}

bool zipFolder(QString folder, QString archivePath) {
  if (QFileInfo::exists(archivePath)) QFile::remove(archivePath);
  const QDir dir(folder);
  if (!dir.exists() || !dir.isReadable()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "cannot read the folder %s", qUtf8Printable(folder));
    return false;
  }
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "cannot create the archive %s (libzip error %d)", qUtf8Printable(archivePath),
              error);
    return false;
  }
  // Only files that can be opened now are handed over: libzip reads them
  // when the archive is closed, and one unreadable file would lose all.
  for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    QFile probe(file.absoluteFilePath());
    if (!probe.open(QIODevice::ReadOnly) || !addFile(archive, file))
      TRACE_LOG(LOG_SEVERITY_WARNING, "left out of the archive: %s", qUtf8Printable(file.fileName()));
  }
  const int closed = zip_close(archive);
  // libzip names its temporary file with OpenSSL's random numbers, on this
  // pool thread, which may end with the process.
  OpenSslThreadState::release();
  if (closed < 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "cannot write the archive %s: %s", qUtf8Printable(archivePath),
              zip_strerror(archive));
    zip_discard(archive);
    QFile::remove(archivePath);
    return false;
  }
  return true;
}
