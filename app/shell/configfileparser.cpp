#include "shell/configfileparser.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

#include "shell/apppaths.h"
#include "shell/writelog.h"

namespace {

const char kConfigRelativePath[] = "/configuration/PlixConferenceConfig.xml";

enum class Lookup { Found, NotFound, ParseError };

// Walks root -> section -> key as direct children only; a section given twice
// is searched in each occurrence.
Lookup findValue(QIODevice *device, const QString &section, const QString &key, QString *value) {
  QXmlStreamReader reader(device);
  if (!reader.readNextStartElement() || reader.name() != QLatin1String("root"))
    return reader.hasError() ? Lookup::ParseError : Lookup::NotFound;

  while (reader.readNextStartElement()) {
    if (reader.name() != section) {
      reader.skipCurrentElement();
      continue;
    }
    while (reader.readNextStartElement()) {
      if (reader.name() != key) {
        reader.skipCurrentElement();
        continue;
      }
      reader.readNext();
      *value = reader.isCharacters() ? reader.text().toString() : QString();
      return Lookup::Found;
    }
  }
  return reader.hasError() ? Lookup::ParseError : Lookup::NotFound;
}

QDomElement firstChild(const QDomNode &parent, const QString &name) {
  return parent.firstChildElement(name);
}

QDomElement childOrNew(QDomDocument &doc, QDomNode parent, const QString &name) {
  QDomElement element = parent.firstChildElement(name);
  if (element.isNull()) element = parent.appendChild(doc.createElement(name)).toElement();
  return element;
}

bool loadDocument(const QString &path, QDomDocument *doc) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return doc->setContent(&file);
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
  QString value;
  QFile overlay(overlayFilePath());
  if (overlay.exists() && overlay.open(QIODevice::ReadOnly) &&
      findValue(&overlay, section, key, &value) == Lookup::Found)
    return value;

  QFile file(configFilePath());
  if (!file.open(QIODevice::ReadOnly)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "XML file open failed - %s [File - %s & Working Dir - %s]",
              file.errorString().toUtf8().constData(), file.fileName().toUtf8().constData(),
              QDir::currentPath().toUtf8().constData());
    return QString();
  }
  const Lookup result = findValue(&file, section, key, &value);
  if (result == Lookup::Found) return value;
  if (result == Lookup::ParseError)
    TRACE_LOG(LOG_SEVERITY_ERROR, "Parsing error");
  TRACE_LOG(LOG_SEVERITY_ERROR, "Element not found - %s [%s]", section.toUtf8().constData(), key.toUtf8().constData());
  return QString();
}

void ConfigFileParser::setConfigElementsValue(QString section, QString key, QString value) {
  QDomDocument shipped;
  if (!loadDocument(configFilePath(), &shipped)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to open PlixConferenceConfig.xml");
    return;
  }
  const QDomElement shippedKey = firstChild(firstChild(firstChild(shipped, "root"), section), key);
  if (shippedKey.isNull() || shippedKey.firstChild().isNull()) return;

  QDomDocument overlay;
  if (!loadDocument(overlayFilePath(), &overlay)) {
    overlay = QDomDocument();
    overlay.appendChild(overlay.createProcessingInstruction(
        "xml", "version='1.0' encoding='UTF-8'"));
  }
  QDomElement keyElement = childOrNew(overlay, childOrNew(overlay, childOrNew(overlay, overlay, "root"), section), key);
  while (keyElement.hasChildNodes()) keyElement.removeChild(keyElement.firstChild());
  keyElement.appendChild(overlay.createTextNode(value));

  const QString path = overlayFilePath();
  AppPaths::makePrivateFolder(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to open PlixConferenceConfig.xml");
    return;
  }
  QTextStream stream(&file);
  overlay.save(stream, 4);
  stream.flush();
  if (!file.commit())
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to write PlixConferenceConfig.xml");
}
