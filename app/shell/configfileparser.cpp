#include "shell/configfileparser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "shell/apppaths.h"
#include "shell/configdocument.h"
#include "shell/writelog.h"

namespace {

const char kConfigRelativePath[] = "/configuration/PlixConferenceConfig.xml";

// Logs where a file stopped parsing, so that a broken file is found by name.
void logFault(const QFile &file, const ConfigDocument &document) {
  if (document.fault().isEmpty()) return;
  TRACE_LOG(LOG_SEVERITY_ERROR, "Parsing error");
  TRACE_LOG(LOG_SEVERITY_ERROR, "Configuration file %s is broken: %s", file.fileName().toUtf8().constData(),
            document.fault().toUtf8().constData());
}

// Moves a file that the writer cannot take over to "<name>.broken-<time>",
// where the user can still find it. False when it could not be moved.
bool keepAside(const QString &path, const ConfigDocument &document) {
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = path + ".broken-" + stamp;
  for (int n = 2; QFile::exists(aside); ++n) aside = path + ".broken-" + stamp + "-" + QString::number(n);
  const QString why = document.rootIsOurs() ? document.fault() : QStringLiteral("its root element is not root");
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

QString ConfigFileParser::getConfigElementsValue(QString section, QString key) {
  QFile overlay(overlayFilePath());
  if (overlay.exists() && overlay.open(QIODevice::ReadOnly)) {
    const ConfigDocument document = ConfigDocument::parse(overlay.readAll());
    logFault(overlay, document);
    if (const ConfigDocument::Entry *entry = document.find(section, key)) return entry->value;
  }

  QFile file(configFilePath());
  if (!file.open(QIODevice::ReadOnly)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "XML file open failed - %s [File - %s & Working Dir - %s]",
              file.errorString().toUtf8().constData(), file.fileName().toUtf8().constData(),
              QDir::currentPath().toUtf8().constData());
    return QString();
  }
  const ConfigDocument document = ConfigDocument::parse(file.readAll());
  logFault(file, document);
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
  ConfigDocument overlay;
  QFile existing(path);
  if (existing.exists()) {
    overlay = ConfigDocument::parse(existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray());
    // Keys read before the fault are carried over; the file itself is kept.
    if (!overlay.isWhole() && !keepAside(path, overlay)) return;
  }
  overlay.set(section, key, value);

  AppPaths::makePrivateFolder(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to open PlixConferenceConfig.xml");
    return;
  }
  file.write(overlay.serialise());
  if (!file.commit())
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to write PlixConferenceConfig.xml");
}
