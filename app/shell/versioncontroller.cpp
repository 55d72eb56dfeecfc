#include "shell/versioncontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/filedownloader.h"
#include "shell/writelog.h"

namespace {

// The local name of the version file: the URL's last path segment.
QString versionFileName(const QString &url) {
  const QString name = QUrl(url).fileName(QUrl::FullyDecoded);
  return name.isEmpty() ? QStringLiteral("versioninfo.xml") : name;
}

}  // namespace

VersionController::VersionController(QObject *parent, FileDownloader *downloader)
    : QObject(parent), m_downloader(downloader) {}

void VersionController::checkVersion() {
  const QString url = ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "XMLURL");
  m_localPath = AppPaths::newDownloadFile(versionFileName(url));
  // Once, however often the check is started: one download, one answer.
  connect(m_downloader->downloadNotifier(), &DownloadNotices::sig_versionFileDownloaded, this,
          &VersionController::on_xmlFileDownloadComplete, Qt::UniqueConnection);
  // An earlier installer download must not take this completion.
  m_downloader->setSetupDownloadFlag(false);
  m_downloader->fileDownload(url, m_localPath);
}

void VersionController::on_xmlFileDownloadComplete(int httpStatus) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_xmlFileDownloadComplete");
  disconnect(m_downloader->downloadNotifier(), &DownloadNotices::sig_versionFileDownloaded, this,
             &VersionController::on_xmlFileDownloadComplete);
  if (httpStatus != 200 && httpStatus != 204) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "versioninfo.xml download failed");
    QFile::remove(m_localPath);
    emit sig_VersionCheckFailed(httpStatus);
    return;
  }
  if (!isUpdatePresent()) {
    m_updateUrl.clear();
    m_mandatory = false;
    m_installerDigest.clear();
  }
  emit sig_VersionCheck(m_updateUrl, m_mandatory);
}

bool VersionController::isUpdatePresent() {
  getLatestVersion();
  const bool present = isNewerVersion(m_latestVersion, QCoreApplication::applicationVersion());
  TRACE_LOG(LOG_SEVERITY_INFO, "Update present[%d]", present ? 1 : 0);
  return present;
}

bool VersionController::isNewerVersion(const QString &version, const QString &running) {
  const QStringList latest = version.split('.');
  const QStringList current = running.split('.');
  for (int i = 0; i < std::min(latest.size(), current.size()); ++i) {
    const int latestPart = latest.at(i).toInt();
    const int currentPart = current.at(i).toInt();
    if (latestPart != currentPart) return latestPart > currentPart;
  }
  return false;
}

QString VersionController::getLatestVersion() {
  return parseVersionXMLFile(m_localPath) ? m_latestVersion : QString();
}

bool VersionController::parseVersionXMLFile(QString path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Unable to open versioninfo.xml");
    return false;
  }
  QXmlStreamReader reader(&file);
  bool inSection = false, mandatory = false;
  QString version, url, digest;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringRef name = reader.name();
    if (name == QLatin1String("windows")) {
      inSection = true;
    } else if (!inSection) {
      continue;
    } else if (name == QLatin1String("version")) {
      mandatory = reader.attributes().value("mandatory") == QLatin1String("true");
      version = reader.attributes().value("name").toString();
    } else if (name == QLatin1String("updateurl")) {
      url = reader.attributes().value("name").toString();
      digest = reader.attributes().value("sha256").toString().trimmed().toLower();
      inSection = false;
    }
  }
  file.close();
  QFile::remove(path);
  if (reader.hasError()) return false;
  m_latestVersion = version;
  m_updateUrl = url;
  m_mandatory = mandatory;
  m_installerDigest = digest;
  return true;
}
