// The evidence of a crash: what goes into the crash folder, which dump is
// sent, that dumps stay in the log folder, and the package made of it.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "supporttesting.h"
#include "support/crashevidence.h"
#include "testsupport.h"
#include "ziparchive.h"

using namespace SupportTesting;

// Each test starts from a fresh log folder in the sandbox, lets CrashEvidence work on it for a
// fixed day, and checks the files left behind.
class CrashEvidenceTest : public QObject {
  Q_OBJECT

  QString m_logs;
  QString m_config;
  // Fixed so that the expected log name is known: month, day and year without leading zeros, here
  // 3_7_2023.
  const QDate m_today{2023, 3, 7};

  // A missing crash folder gives an empty list. Sorted, because the callers compare it with a
  // sorted expectation.
  QStringList crashFolderFiles() const {
    QStringList files = QDir(CrashEvidence::crashFolder(m_logs)).entryList(QDir::Files);
    files.sort();
    return files;
  }
  // A file that cannot be opened reads as empty, which is what the "no dump" row expects of
  // PlixConferenceCrash.dmp. The folder path ends in a slash, so the name is appended directly.
  QByteArray crashFolderFile(const QString &name) const {
    QFile file(CrashEvidence::crashFolder(m_logs) + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private slots:
  // Qt Test runs this before each test function and each data row. The configuration is written
  // anew because aLeftOverCrashFolderIsRefilled deletes it.
  void init() {
    m_logs = TestSupport::sandbox() + "/logs";
    QDir(m_logs).removeRecursively();
    QVERIFY(QDir().mkpath(m_logs));
    m_config = TestSupport::sandbox() + "/PlixConferenceConfig.xml";
    QVERIFY(writeFile(m_config, "<root/>"));
  }

  // Today's log under its own name, the newest dump and the configuration.
  void collectsTheEvidence_data() {
    QTest::addColumn<QStringList>("dumps");  // name:age in seconds
    QTest::addColumn<QByteArray>("sentDump");
    QTest::newRow("one dump") << QStringList{"PlixConference_1_2_0.dmp:5"} << QByteArray("PlixConference_1_2_0.dmp");
    QTest::newRow("the newest of three") << QStringList{"a.dmp:300", "C.dmp:10", "b.dmp:60"} << QByteArray("C.dmp");
    // All three are 30 seconds old, so the name decides. The upper-case suffix of c.DMP must still
    // count as a dump, since the test expects it in the returned list.
    QTest::newRow("same time: the first name, case ignored")
        << QStringList{"b.dmp:30", "A.dmp:30", "c.DMP:30"} << QByteArray("A.dmp");
    QTest::newRow("no dump") << QStringList{} << QByteArray();
  }
  void collectsTheEvidence() {
    QFETCH(QStringList, dumps);
    QFETCH(QByteArray, sentDump);
    // Taken once for all dumps, so that equal ages give exactly equal modification times.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList dumpPaths;
    for (const QString &dump : dumps) {
      const QString name = dump.section(':', 0, 0);
      // Each dump contains its own name, which later shows which one was copied: "C.dmp:10"
      // becomes a file C.dmp with the text "C.dmp", dated 10 seconds back.
      QVERIFY(writeFile(m_logs + "/" + name, name.toUtf8(), now.addSecs(-dump.section(':', 1).toInt())));
      dumpPaths << m_logs + "/" + name;
    }
    QVERIFY(writeFile(m_logs + "/PlixConference_3_7_2023.log", "today"));
    // Yesterday's log and the support program's own log are decoys: neither may reach the crash
    // folder.
    QVERIFY(writeFile(m_logs + "/PlixConference_3_6_2023.log", "yesterday"));
    QVERIFY(writeFile(m_logs + "/PlixConferenceSupport_3_7_2023.log", "support"));

    const QStringList found = CrashEvidence::collect(m_logs, m_config, m_today);

    // The chosen dump goes by a fixed name in the crash folder, whatever it was called in the log
    // folder.
    QStringList expected{"PlixConferenceConfig.xml", "PlixConference_3_7_2023.log"};
    if (!sentDump.isEmpty()) expected << "PlixConferenceCrash.dmp";
    expected.sort();
    QCOMPARE(crashFolderFiles(), expected);
    QCOMPARE(crashFolderFile("PlixConference_3_7_2023.log"), QByteArray("today"));
    QCOMPARE(crashFolderFile("PlixConferenceConfig.xml"), QByteArray("<root/>"));
    QCOMPARE(crashFolderFile("PlixConferenceCrash.dmp"), sentDump);
    // Every dump stays until an upload succeeded.
    QCOMPARE(QSet<QString>(found.begin(), found.end()), QSet<QString>(dumpPaths.begin(), dumpPaths.end()));
    for (const QString &dump : dumpPaths) QVERIFY(QFile::exists(dump));
  }

  // A crash folder left from an earlier run is refilled, not added to.
  void aLeftOverCrashFolderIsRefilled() {
    QVERIFY(QDir().mkpath(CrashEvidence::crashFolder(m_logs)));
    QVERIFY(writeFile(CrashEvidence::crashFolder(m_logs) + "PlixConferenceCrash.dmp", "old"));
    QVERIFY(writeFile(CrashEvidence::crashFolder(m_logs) + "stale.txt", "old"));
    QVERIFY(writeFile(m_logs + "/new.dmp", "new"));
    // With no configuration and no log for the day, the new dump is the only evidence, so any
    // other file would be a leftover.
    QFile::remove(m_config);

    CrashEvidence::collect(m_logs, m_config, m_today);
    QCOMPARE(crashFolderFiles(), QStringList{"PlixConferenceCrash.dmp"});
    QCOMPARE(crashFolderFile("PlixConferenceCrash.dmp"), QByteArray("new"));
  }

  void packsTheCrashFolder() {
    QVERIFY(writeFile(m_logs + "/x.dmp", "dump"));
    QVERIFY(writeFile(m_logs + "/PlixConference_3_7_2023.log", "today"));
    CrashEvidence::collect(m_logs, m_config, m_today);

    QString archive;
    QVERIFY(CrashEvidence::pack(m_logs, archive));
    // The archive lies in the log folder itself, not in the crash folder, so it outlasts
    // removeCrashFolder.
    QCOMPARE(QFileInfo(archive).absolutePath(), QFileInfo(m_logs).absoluteFilePath());
    QVERIFY(QRegularExpression("^PlixConference_Log_\\d{2}_\\d{2}_\\d{4}_\\d{2}_\\d{2}_\\d{2}\\.zip$")
                .match(QFileInfo(archive).fileName())
                .hasMatch());
    const QMap<QString, QByteArray> entries = TestSupport::zipEntries(archive);
    // QMap keys come in ascending order, and "C" sorts before "_", so the log is last.
    QCOMPARE(entries.keys(),
             QStringList({"PlixConferenceConfig.xml", "PlixConferenceCrash.dmp", "PlixConference_3_7_2023.log"}));
    QCOMPARE(entries.value("PlixConferenceCrash.dmp"), QByteArray("dump"));

    CrashEvidence::removeCrashFolder(m_logs);
    QVERIFY(!QDir(CrashEvidence::crashFolder(m_logs)).exists());
  }

  // Nothing to pack (no crash folder, or an empty one): no archive.
  void nothingToPackMakesNoArchive() {
    QString archive;
    // init has just emptied the log folder, so no crash folder exists yet; the second call finds
    // one without files.
    QVERIFY(!CrashEvidence::pack(m_logs, archive));
    QVERIFY(QDir().mkpath(CrashEvidence::crashFolder(m_logs)));
    QVERIFY(!CrashEvidence::pack(m_logs, archive));
    QVERIFY(!QFile::exists(archive));
  }
};

// Runs on QCoreApplication, as no test here needs a window or a display.
QTEST_GUILESS_MAIN(CrashEvidenceTest)
#include "tst_crashevidence.moc"
