#pragma once

#include <QObject>
#include <QString>

class FileDownloader;

// Asks whether a newer release exists: downloads the version file named by
// the configuration key "XMLURL" into the user's private download folder,
// reads this platform's section of it and compares its version with the
// running one. One check per object; the owner connects the two signals,
// calls checkVersion() and deletes the object when the answer has come.
//
// The version file: inside an element "windows", "version" (attributes
// "name", and "mandatory", which only the exact text "true" sets) and
// "updateurl" (attributes "name" and "sha256", the installer's SHA-256 in
// hexadecimal), which also ends the section. GUI thread.
class VersionController : public QObject {
  Q_OBJECT
 public:
  VersionController(QObject *parent, FileDownloader *downloader);

  // Starts the download; one of the two signals follows, on the GUI thread.
  void checkVersion();
  // The parse of the version file; the file is removed afterwards unless it
  // could not be opened. False (fields unchanged) when it cannot be read.
  bool parseVersionXMLFile(QString path);
  // Whether the parsed version is newer than the running one, part by part
  // up to the shorter of the two. A version that is not made of decimal
  // numbers is refused (logged): no update.
  bool isUpdatePresent();
  // The version the downloaded file names; empty when it cannot be read.
  QString getLatestVersion();
  // The digest the version file gives for the installer (lower-case hex),
  // empty when it gives none or no update is due.
  QString getInstallerDigest() const { return m_installerDigest; }

  // Whether version is newer than running: dotted parts compared as decimal
  // numbers of any length up to the shorter list. Never when either is not
  // a version text.
  static bool isNewerVersion(const QString &version, const QString &running);
  // Decimal numbers joined by single dots ("10.0.121"); nothing else.
  static bool isVersionText(const QString &version);
  // Whether an update's installer may be fetched from address: an https
  // address on the host of the version file's address. Any other update
  // is refused (logged) and reported as none.
  static bool isUpdateAddress(const QString &address, const QString &versionFileAddress);

 signals:
  // An empty link: no update is due.
  void sig_VersionCheck(QString latestVersionLink, bool isUpdateMandatory);
  // The download failed with this HTTP status (0: no answer).
  void sig_VersionCheckFailed(int httpStatus);

 public slots:
  void on_xmlFileDownloadComplete(int httpStatus);

 private:
  FileDownloader *m_downloader;
  QString m_localPath;
  QString m_latestVersion;
  QString m_updateUrl;
  bool m_mandatory = false;
  QString m_installerDigest;
};
