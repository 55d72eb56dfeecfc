#include "shell/configfileparser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/apppaths.h"
#include "shell/configdocument.h"
#include "shell/writelog.h"

namespace {

const char kConfigRelativePath[] = "/configuration/PlixConferenceConfig.xml";
// What tells one version of a file from another: device, inode, size and
// the times of the last change of the content and of the entry.
using FileStamp = std::array<qint64, 5>;

// The overlay holds a handful of written keys; the shipped file with every
// key is 2 KB. A file far larger is not one the program wrote.
const qint64 kMaxOverlaySize = 1024 * 1024;

FileStamp stampOf(const struct stat &info) {
  return {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
          qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

// Reads a small regular file whole. A file that is not a regular one (a
// FIFO, a link to a device, a folder) is not opened, one above the size limit
// not read: both are refused, with the reason in why.
enum class FileRead { Read, Refused, NotOpened };
FileRead readSmallRegularFile(const QByteArray &path, const struct stat &info, QByteArray &bytes, FileStamp &stamp,
                              QString &why) {
  const QString notRegular = QStringLiteral("it is not a regular file");
  const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(kMaxOverlaySize);
  why = !S_ISREG(info.st_mode) ? notRegular : info.st_size > kMaxOverlaySize ? tooLarge : QString();
  if (!why.isEmpty()) return FileRead::Refused;
  // Not blocking: the file may have been replaced by a FIFO since.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FileRead::NotOpened;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    why = notRegular;
  } else {
    bytes.resize(int(kMaxOverlaySize) + 1);
    qint64 size = 0;
    for (ssize_t count; size < bytes.size(); size += count) {
      count = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
      if (count < 0 && errno == EINTR) count = 0;
      else if (count <= 0) break;
    }
    bytes.resize(int(size));
    if (size > kMaxOverlaySize) why = tooLarge;
    stamp = stampOf(opened);
  }
  ::close(fd);
  return why.isEmpty() ? FileRead::Read : FileRead::Refused;
}

// Logs where a file stopped parsing, so that a broken file is found by name.
void logFault(const QString &path, const ConfigDocument &document) {
  if (document.fault().isEmpty()) return;
  TRACE_LOG(LOG_SEVERITY_ERROR, "Parsing error");
  TRACE_LOG(LOG_SEVERITY_ERROR, "Configuration file %s is broken: %s", path.toUtf8().constData(),
            document.fault().toUtf8().constData());
}

// Why the writer cannot take over a document.
QString brokenBecause(const ConfigDocument &document) {
  return document.rootIsOurs() ? document.fault() : QStringLiteral("its root element is not root");
}

// Moves an overlay that cannot be taken over to "<name>.broken-<time>",
// where the user can still find it. False when it could not be moved.
bool keepAside(const QString &path, const QString &why) {
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = path + ".broken-" + stamp;
  const auto taken = [](const QString &name) {
    struct stat info {};
    return lstat(QFile::encodeName(name).constData(), &info) == 0;
  };
  for (int n = 2; taken(aside); ++n) aside = path + ".broken-" + stamp + "-" + QString::number(n);
  if (!QFile::rename(path, aside)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Configuration overlay %s cannot be read (%s) nor moved aside; not written",
              path.toUtf8().constData(), why.toUtf8().constData());
    return false;
  }
  TRACE_LOG(LOG_SEVERITY_ERROR, "Configuration overlay %s cannot be read (%s); kept as %s",
            path.toUtf8().constData(), why.toUtf8().constData(), aside.toUtf8().constData());
  return true;
}

}  // namespace

ConfigFileParser *ConfigFileParser::getInstance() {
  static ConfigFileParser *instance = new ConfigFileParser();
  return instance;
}

QString ConfigFileParser::configFilePath() { return AppPaths::programFolder() + kConfigRelativePath; }

QString ConfigFileParser::overlayFilePath() {
  return AppPaths::userConfigFolder() + kConfigRelativePath;
}

const ConfigDocument &ConfigFileParser::overlay() {
  const QString path = overlayFilePath();
  const QByteArray encoded = QFile::encodeName(path);
  struct stat info {};
  if (::stat(encoded.constData(), &info) != 0) {
    m_overlay = ConfigDocument();
    m_overlayRead = false;
    return m_overlay;
  }
  if (m_overlayRead && stampOf(info) == m_overlayStamp) return m_overlay;

  QByteArray bytes;
  FileStamp stamp = stampOf(info);
  QString why;
  const FileRead read = readSmallRegularFile(encoded, info, bytes, stamp, why);
  m_overlay = ConfigDocument();
  m_overlayRead = false;
  if (read == FileRead::Read) {
    m_overlay = ConfigDocument::parse(bytes);
    logFault(path, m_overlay);
  } else if (read == FileRead::NotOpened || keepAside(path, why)) {
    // Tried again at the next read.
    return m_overlay;
  }
  // Read, or refused and left where it is: not read again until it changes.
  m_overlayStamp = stamp;
  m_overlayRead = true;
  return m_overlay;
}

QString ConfigFileParser::getConfigElementsValue(QString section, QString key) {
  if (const ConfigDocument::Entry *entry = overlay().find(section, key)) return entry->value;

  QFile file(configFilePath());
  if (!file.open(QIODevice::ReadOnly)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "XML file open failed - %s [File - %s & Working Dir - %s]",
              file.errorString().toUtf8().constData(), file.fileName().toUtf8().constData(),
              QDir::currentPath().toUtf8().constData());
    return QString();
  }
  const ConfigDocument document = ConfigDocument::parse(file.readAll());
  logFault(file.fileName(), document);
  if (const ConfigDocument::Entry *entry = document.find(section, key)) return entry->value;
  TRACE_LOG(LOG_SEVERITY_ERROR, "Element not found - %s [%s]", section.toUtf8().constData(), key.toUtf8().constData());
  return QString();
}

void ConfigFileParser::setConfigElementsValue(QString section, QString key, QString value) {
  QFile shippedFile(configFilePath());
  const ConfigDocument shipped =
      ConfigDocument::parse(shippedFile.open(QIODevice::ReadOnly) ? shippedFile.readAll() : QByteArray());
  if (!shipped.isWhole()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to open PlixConferenceConfig.xml");
    return;
  }
  const ConfigDocument::Entry *shippedKey = shipped.find(section, key);
  if (!shippedKey || shippedKey->value.isEmpty()) return;

  const QString path = overlayFilePath();
  ConfigDocument written = overlay();
  // Keys read before the fault are carried over; the file itself is kept.
  if (!written.isWhole() && !keepAside(path, brokenBecause(written))) return;
  written.set(section, key, value);
  m_overlayRead = false;

  AppPaths::makePrivateFolder(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to open PlixConferenceConfig.xml");
    return;
  }
  file.write(written.serialise());
  if (!file.commit())
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to write PlixConferenceConfig.xml");
}
