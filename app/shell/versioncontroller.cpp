/*
 * Runs one update check from download to answer. checkVersion() starts the download and remembers
 * its local path; the completion slot parses that file through isUpdatePresent(), which fills the
 * version, link, mandatory flag and digest fields, then tests the link's address and emits the
 * result. The parse consumes the file, so the fields, not the file, carry the answer afterwards.
 */
#include "shell/versioncontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/filedownloader.h"
#include "shell/writelog.h"

namespace {

// The most of a refused text from the version file that goes to the log.
constexpr int kLoggedTextLength = 200;

// The local name of the version file: the URL's last path segment.
QString versionFileName(const QString &url) {
  // A path ending in "/dl/info.xml" gives "info.xml"; one that ends in a slash has no last segment
  // and takes the fixed name.
  const QString name = QUrl(url).fileName(QUrl::FullyDecoded);
  return name.isEmpty() ? QStringLiteral("versioninfo.xml") : name;
}

QString versionFileUrl() {
  return ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "XMLURL");
}

// Compares two runs of decimal digits of any length as numbers.
int compareNumbers(QStringRef a, QStringRef b) {
  auto withoutLeadingZeros = [](QStringRef digits) {
    // Stops before the last digit, so "007" becomes "7" and "000" becomes "0", not an empty text.
    int first = 0;
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0')) ++first;
    return digits.mid(first);
  };
  a = withoutLeadingZeros(a);
  b = withoutLeadingZeros(b);
  // Without leading zeros the longer run is the larger number: "10" beats "9". Runs of equal
  // length order as text just as they do as numbers, so nothing is converted and no length can
  // overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

VersionController::VersionController(QObject *parent, FileDownloader *downloader)
    : QObject(parent), m_downloader(downloader) {}

void VersionController::checkVersion() {
  const QString url = versionFileUrl();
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
  // The downloader serves other downloads too; after this, a later version file notice no longer
  // reaches this object.
  disconnect(m_downloader->downloadNotifier(), &DownloadNotices::sig_versionFileDownloaded, this,
             &VersionController::on_xmlFileDownloadComplete);
  // A 204 goes on to the parse as well; on a fresh object, a file that is absent or empty then
  // leaves the version empty, which means no update.
  if (httpStatus != 200 && httpStatus != 204) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "versioninfo.xml download failed");
    QFile::remove(m_localPath);
    emit sig_VersionCheckFailed(httpStatus);
    return;
  }
  bool present = isUpdatePresent();
  // The installer runs once downloaded: it comes only over https from the
  // meeting service that published the version file.
  if (present && !isUpdateAddress(m_updateUrl, versionFileUrl())) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Update address refused: %s", qUtf8Printable(m_updateUrl.left(kLoggedTextLength)));
    present = false;
  }
  // The parse fills the fields whether or not the version is newer. Clearing them makes the
  // emitted link empty, the sign for no update, and keeps getInstallerDigest() from giving a
  // digest for an installer that will not be fetched.
  if (!present) {
    m_updateUrl.clear();
    m_mandatory = false;
    m_installerDigest.clear();
  }
  emit sig_VersionCheck(m_updateUrl, m_mandatory);
}

bool VersionController::isUpdatePresent() {
  // Called for its effect on m_latestVersion. A failed parse leaves that field as it was, which is
  // empty on a fresh object.
  getLatestVersion();
  bool present = false;
  if (isVersionText(m_latestVersion))
    present = isNewerVersion(m_latestVersion, QCoreApplication::applicationVersion());
  else if (!m_latestVersion.isEmpty())
    TRACE_LOG(LOG_SEVERITY_WARNING, "Version refused: \"%s\" is not made of decimal numbers",
              qUtf8Printable(m_latestVersion.left(kLoggedTextLength)));
  TRACE_LOG(LOG_SEVERITY_INFO, "Update present[%d]", present ? 1 : 0);
  return present;
}

bool VersionController::isVersionText(const QString &version) {
  // The anchored pattern must cover the whole text, so "10.0." and "10.0-beta" are refused.
  static const QRegularExpression dottedDecimal(QRegularExpression::anchoredPattern("[0-9]+(\\.[0-9]+)*"));
  return dottedDecimal.match(version).hasMatch();
}

bool VersionController::isNewerVersion(const QString &version, const QString &running) {
  if (!isVersionText(version) || !isVersionText(running)) return false;
  const QVector<QStringRef> latest = version.splitRef('.');
  const QVector<QStringRef> current = running.splitRef('.');
  // The first part that differs decides: 10.1 is newer than 10.0.121 because 1 exceeds 0. With no
  // difference in the shared parts the answer is no, so 10.0.1 does not count as newer than 10.0.
  for (int i = 0; i < std::min(latest.size(), current.size()); ++i) {
    const int order = compareNumbers(latest.at(i), current.at(i));
    if (order != 0) return order > 0;
  }
  return false;
}

bool VersionController::isUpdateAddress(const QString &address, const QString &versionFileAddress) {
  const QUrl url(address, QUrl::StrictMode);
  const QString serviceHost = QUrl(versionFileAddress).host();
  // The host must be non-empty on its own account: otherwise a version file address without a host
  // would match an installer address without one.
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
         url.host().compare(serviceHost, Qt::CaseInsensitive) == 0;
}

QString VersionController::getLatestVersion() {
  // Parsing removes the file, so a second call for the same download finds nothing to open and
  // returns an empty text.
  return parseVersionXMLFile(m_localPath) ? m_latestVersion : QString();
}

bool VersionController::parseVersionXMLFile(QString path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Unable to open versioninfo.xml");
    return false;
  }
  QXmlStreamReader reader(&file);
  // Results gather in locals and reach the fields only after the whole file has been read without
  // error, so a broken file cannot leave a mix of old and new values.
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
      // Elements after this are ignored until another "windows" opens; a later section would
      // overwrite the values of an earlier one.
      inSection = false;
    }
  }
  file.close();
  QFile::remove(path);
  // An XML error anywhere, even behind a complete section, rejects the file; by then it is already
  // removed.
  if (reader.hasError()) return false;
  m_latestVersion = version;
  m_updateUrl = url;
  m_mandatory = mandatory;
  m_installerDigest = digest;
  return true;
}
