// The zipped log package: its name from the local time, the plain files of
// the report folder packed whole (not its subfolders), an older archive of
// the same name replaced, no archive for an empty folder, and failures that
// end at once and leave nothing behind; the packing thread is left with no
// OpenSSL state.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include "shell/logpackage.h"
#include "opensslthreadwatch.h"
#include "testsupport.h"
#include "ziparchive.h"

namespace {

void writeFile(const QString &path, const QByteArray &content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

}  // namespace

class LogPackageTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_logs{TestSupport::sandbox() + "/logs-XXXXXX"};
  QString reportFolder() const { return m_logs.path() + "/PlixConferenceLog/"; }

 private slots:
  void initTestCase() { QVERIFY2(OpenSslThreadWatch::install(), "OpenSSL allocated before the test"); }

  void init() {
    QDir(m_logs.path()).removeRecursively();
    QVERIFY(QDir().mkpath(reportFolder()));
  }

  void archiveName_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");
    QTest::newRow("padded") << QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7)) << "PlixConference_Log_03_03_2025_09_05_07.zip";
    QTest::newRow("widest") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                            << "PlixConference_Log_12_31_2025_23_59_59.zip";
  }
  void archiveName() {
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(logArchiveName(time), name);
  }

  void packsThePlainFilesOfTheReportFolder() {
    const QByteArray big(3 * 1024 * 1024, 'x');
    writeFile(reportFolder() + "PlixConference_3_1_2025.log", "first\n");
    writeFile(reportFolder() + "PlixConference_3_2_2025.log", big);
    writeFile(reportFolder() + "Grüße.log", "third\n");
    QVERIFY(QDir().mkpath(reportFolder() + "nested"));
    writeFile(reportFolder() + "nested/inner.log", "not packed\n");

    QString archivePath;
    createLogZip(archivePath, m_logs.path());
    QCOMPARE(QFileInfo(archivePath).absolutePath(), m_logs.path());
    QVERIFY(QRegularExpression("^PlixConference_Log_\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d\\.zip$")
                .match(QFileInfo(archivePath).fileName())
                .hasMatch());
    const QMap<QString, QByteArray> entries = TestSupport::zipEntries(archivePath);
    QCOMPARE(entries.keys(), QStringList({"Grüße.log", "PlixConference_3_1_2025.log", "PlixConference_3_2_2025.log"}));
    QCOMPARE(entries["PlixConference_3_1_2025.log"], QByteArray("first\n"));
    QCOMPARE(entries["PlixConference_3_2_2025.log"], big);
  }

  void replacesAnOlderArchive() {
    const QString archivePath = m_logs.path() + "/package.zip";
    writeFile(archivePath, "not a zip archive at all");
    writeFile(reportFolder() + "a.log", "a\n");
    QVERIFY(zipFolder(reportFolder(), archivePath));
    QCOMPARE(TestSupport::zipEntries(archivePath).keys(), QStringList{"a.log"});
  }

  void emptyFolderMakesNoArchive() {
    const QString stale = m_logs.path() + "/package.zip";
    writeFile(stale, "old");
    QVERIFY(zipFolder(reportFolder(), stale));
    QVERIFY(!QFile::exists(stale));

    QString archivePath;
    createLogZip(archivePath, m_logs.path());
    QVERIFY(archivePath.startsWith(m_logs.path() + "/PlixConference_Log_"));
    QVERIFY(!QFile::exists(archivePath));
  }

  void failuresEndAtOnce_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("archive");
    QTest::newRow("no such folder") << "/missing-folder/" << "/package.zip";
    QTest::newRow("archive folder missing") << "/PlixConferenceLog/" << "/missing/package.zip";
  }
  void failuresEndAtOnce() {
    QFETCH(QString, folder);
    QFETCH(QString, archive);
    writeFile(reportFolder() + "a.log", "a\n");
    QVERIFY(!zipFolder(m_logs.path() + folder, m_logs.path() + archive));
    QVERIFY(!QFile::exists(m_logs.path() + archive));
  }

  // libzip names its temporary file with OpenSSL's random numbers, which
  // leaves OpenSSL state on the packing thread, a pool thread that may end
  // with the process. The packing releases it: the thread's end frees
  // nothing of OpenSSL's (see OpenSslThreadState).
  void packingThreadKeepsNoOpenSslState() {
    writeFile(reportFolder() + "a.log", "a\n");
    const QString archivePath = m_logs.path() + "/package.zip";
    bool packed = false;
    std::thread packer([&] {
      OpenSslThreadWatch::watchThisThread();
      packed = zipFolder(reportFolder(), archivePath);
    });
    const int frees = OpenSslThreadWatch::freesAtTheEnd();
    packer.join();
    QVERIFY(packed);
    QCOMPARE(frees, 0);
  }
};

QTEST_GUILESS_MAIN(LogPackageTest)
#include "tst_logpackage.moc"
