/*
 * Runs the installed backup tool as a child process and checks what it leaves in two settings
 * stores: PlixConference is copied into PlixConferenceTemp, which is then stamped with the file
 * version of the program beside the tool. init() gives each test empty stores and a freshly
 * installed fixture program; the test fills the stores or changes the installation, runs the tool
 * and reads the stores back. The tool has to work silently, as runTool() turns any output into a
 * failure.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "testsupport.h"

// The settings backup tool, run as the installer runs it, on the sandbox's
// settings stores and an installed main program of known file version.
class TestSettingsBackup : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void firstInstallationCreatesNothing();
  void copiesTheStoreAndStampsTheVersion();
  void temporaryStoreIsTheUsersAlone_data();
  void temporaryStoreIsTheUsersAlone();
  void programElsewhereIsNotStamped();
  void temporaryStoreWithoutSourceIsStamped();
  void stampIsSkippedWithoutAVersion_data();
  void stampIsSkippedWithoutAVersion();
  void mainProgramCarriesTheProjectVersion();
};

namespace {

// The installation: the tool with the main program beside it.
QString installFolder() { return TestSupport::sandbox() + "/installed"; }
QString installedProgram() { return installFolder() + "/PlixConference"; }
QString installedTool() { return installFolder() + "/quorvantis_updater_desktop_app"; }

// The caller owns the returned store; the helpers below hold it in a scoped pointer.
QSettings *openStore(const char *application) {
  auto *store = new QSettings(QSettings::NativeFormat, QSettings::UserScope, "Plix Communications",
                              application);
  // With fallbacks on, allKeys() would also list the organisation-wide keys, and OrganisationOnly
  // would seem to be part of the program's store.
  store->setFallbacksEnabled(false);
  return store;
}

// Adds to what the store already holds: keys missing from values stay. sync() puts the data on
// disk, where the tool's process can see it.
void writeStore(const char *application, const QVariantMap &values) {
  QScopedPointer<QSettings> store(openStore(application));
  for (auto it = values.begin(); it != values.end(); ++it) store->setValue(it.key(), it.value());
  store->sync();
}

QVariantMap readStore(const char *application) {
  QScopedPointer<QSettings> store(openStore(application));
  QVariantMap values;
  for (const QString &key : store->allKeys()) values[key] = store->value(key);
  return values;
}

// Opening a store creates no file, so asking doesn't change the answer.
bool storeExists(const char *application) {
  QScopedPointer<QSettings> store(openStore(application));
  return QFile::exists(store->fileName());
}

void install(const QString &program) {
  QDir().mkpath(installFolder());
  // QFile::copy() doesn't overwrite, so the old program has to go first. The tool itself is the
  // same for all tests and is copied once.
  QFile::remove(installedProgram());
  QFile::copy(program, installedProgram());
  if (!QFile::exists(installedTool())) QFile::copy(TestSupport::binDir() + "/quorvantis_updater_desktop_app", installedTool());
}

// Runs the installed tool from elsewhere, as the installer may.
int runTool() {
  QProcess tool;
  tool.setWorkingDirectory(TestSupport::sandbox());
  tool.start(installedTool(), QStringList());
  // Each way to fail has its own negative number, which shows up in the failed comparison with 0:
  // -1 for no end within 30 s, -2 for any output, -3 for a crash.
  if (!tool.waitForFinished(30000)) return -1;
  if (!tool.readAllStandardOutput().isEmpty() || !tool.readAllStandardError().isEmpty()) return -2;
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -3;
}

// Covers text, a number, raw bytes, a list and a key inside a group. The space after \x02 also
// ends the escape; without it the "c" of "cipher" would be read as another hex digit.
const QVariantMap kUserStore{{"MicDevName", "Headset"},
                             {"RememberMe", 1},
                             {"ProxyPassword", QByteArray("\x01\x02 cipher")},
                             {"Tabs/Last", QStringList{"audio", "video"}}};

}  // namespace

void TestSettingsBackup::initTestCase() {
  QVERIFY2(qEnvironmentVariableIsSet("PLIX_TEST_SANDBOX"), "run under ctest");
}

void TestSettingsBackup::init() {
  for (const char *application : {"PlixConference", "PlixConferenceTemp"}) {
    QScopedPointer<QSettings> store(openStore(application));
    // Nothing is set through this object, so its destructor doesn't write the file back.
    QFile::remove(store->fileName());
  }
  install(FIXTURE_PROGRAM);
}

// A program with a version is installed here, yet the tool may not create a temporary store just
// to stamp it.
void TestSettingsBackup::firstInstallationCreatesNothing() {
  QCOMPARE(runTool(), 0);
  QVERIFY(!storeExists("PlixConference"));
  QVERIFY(!storeExists("PlixConferenceTemp"));
}

void TestSettingsBackup::copiesTheStoreAndStampsTheVersion() {
  writeStore("PlixConference", kUserStore);
  // "old" has to give way to "Headset" from the program's store.
  writeStore("PlixConferenceTemp", {{"MicDevName", "old"}, {"AutoUpdateComplete", true}});
  {  // the organisation-wide store is not the program's
    QSettings orgWide(QSettings::NativeFormat, QSettings::UserScope, "Plix Communications");
    orgWide.setValue("OrganisationOnly", 1);
  }

  QVariantMap expected = kUserStore;
  expected["AutoUpdateComplete"] = true;  // only in the temporary store: stays
  expected["Application Version"] = "7.3.2.1";
  for (int run = 0; run < 2; ++run) {  // a second run changes nothing
    QCOMPARE(runTool(), 0);
    const QVariantMap temporary = readStore("PlixConferenceTemp");
    // Both maps are sorted by key, so the lists match only if no key is missing or extra;
    // OrganisationOnly would be caught here.
    QCOMPARE(temporary.keys(), expected.keys());
    // Compared as text, because the settings file keeps no type for plain numbers and booleans. A
    // list of two entries has no text form and gives an empty string, so the list needs its own
    // comparison below.
    for (const QString &key : expected.keys()) QCOMPARE(temporary[key].toString(), expected[key].toString());
    QCOMPARE(temporary["ProxyPassword"].toByteArray(), kUserStore["ProxyPassword"].toByteArray());
    QCOMPARE(temporary["Tabs/Last"].toStringList(), kUserStore["Tabs/Last"].toStringList());
    QCOMPARE(readStore("PlixConference"), kUserStore);
  }
}

// What the tool creates is the user's alone, whatever the installer's
// file mode mask; a store left readable by others is narrowed.
void TestSettingsBackup::temporaryStoreIsTheUsersAlone_data() {
  QTest::addColumn<bool>("storeBefore");
  QTest::newRow("store created") << false;
  QTest::newRow("store readable by others") << true;
}

void TestSettingsBackup::temporaryStoreIsTheUsersAlone() {
  QFETCH(bool, storeBefore);
  // Serves only to give the path; no value is set through it.
  QScopedPointer<QSettings> temporary(openStore("PlixConferenceTemp"));
  const QString folder = QFileInfo(temporary->fileName()).path();
  // The folder goes too, so that it is made anew under the open mask.
  QDir(folder).removeRecursively();
  // The most open mask, for the test's stores and the tool alike.
  const mode_t mask = umask(0);
  if (storeBefore) writeStore("PlixConferenceTemp", {{"IDPToken", "t"}});
  writeStore("PlixConference", kUserStore);
  const int exitCode = runTool();
  // Put back before the first check, since a failed check leaves the function at once. The tool
  // has inherited the open mask by then.
  umask(mask);
  // Shows that the folder lets others in, so the file's own mode is what has to keep them out.
  QVERIFY(QFile::permissions(folder) & QFile::ReadOther);
  QCOMPARE(exitCode, 0);
  QCOMPARE(QFile::permissions(temporary->fileName()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                       QFile::WriteOther),
           QFile::Permissions());
  QCOMPARE(readStore("PlixConferenceTemp")["Application Version"].toString(), QString("7.3.2.1"));
}

// A program where earlier releases of the tool looked for it is not the
// installed one.
void TestSettingsBackup::programElsewhereIsNotStamped() {
  const QString elsewhere = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            "/PlixConference/PlixConference";
  QDir().mkpath(QFileInfo(elsewhere).path());
  QFile::remove(elsewhere);
  QVERIFY(QFile::copy(FIXTURE_PROGRAM, elsewhere));
  // Leaves the copy elsewhere as the one program with a version, so a stamp could only come from
  // there.
  QFile::remove(installedProgram());
  writeStore("PlixConference", kUserStore);
  QCOMPARE(runTool(), 0);
  QVERIFY(!readStore("PlixConferenceTemp").contains("Application Version"));
}

void TestSettingsBackup::temporaryStoreWithoutSourceIsStamped() {
  writeStore("PlixConferenceTemp", {{"IDPToken", "t"}});
  QCOMPARE(runTool(), 0);
  QCOMPARE(readStore("PlixConferenceTemp"),
           (QVariantMap{{"IDPToken", "t"}, {"Application Version", "7.3.2.1"}}));
  // Stamping the temporary store may not bring the program's store into being.
  QVERIFY(!storeExists("PlixConference"));
}

void TestSettingsBackup::stampIsSkippedWithoutAVersion_data() {
  QTest::addColumn<QByteArray>("program");  // empty: no program installed
  QTest::newRow("no program installed") << QByteArray();
  QTest::newRow("not an ELF file") << QByteArray("#!/bin/sh\necho hi\n");
  // The literal is split after \x7f because "E" is a hex digit and would be taken into the escape.
  QTest::newRow("truncated ELF header") << QByteArray("\x7f" "ELF\x02\x01\x01", 7);
  QByteArray hugeSectionTable(64, '\0');
  memcpy(hugeSectionTable.data(), "\x7f" "ELF\x02\x01\x01", 7);
  // Together with the byte at 0x2f this gives the little-endian offset 0x7f000000000000ff in a
  // file of 64 bytes. Two entries of 64 bytes add 128, which still fits a signed 64-bit number, so
  // the sum doesn't wrap round.
  hugeSectionTable[0x28] = '\xff';  // e_shoff far past the end
  hugeSectionTable[0x2f] = '\x7f';
  hugeSectionTable[0x3a] = 64;  // e_shentsize
  hugeSectionTable[0x3c] = 2;   // e_shnum
  hugeSectionTable[0x3e] = 1;   // e_shstrndx
  QTest::newRow("section table outside the file") << hugeSectionTable;
}

void TestSettingsBackup::stampIsSkippedWithoutAVersion() {
  QFETCH(QByteArray, program);
  QFile::remove(installedProgram());
  if (!program.isEmpty()) {
    // The file is closed at the end of this block, so its bytes are on disk before the tool runs.
    QFile file(installedProgram());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(program);
  }
  writeStore("PlixConference", kUserStore);
  writeStore("PlixConferenceTemp", {{"Application Version", "10.0.119"}});
  QCOMPARE(runTool(), 0);
  QVariantMap expected = kUserStore;
  expected["Application Version"] = "10.0.119";  // as the main program left it
  QCOMPARE(readStore("PlixConferenceTemp").keys(), expected.keys());
  QCOMPARE(readStore("PlixConferenceTemp")["Application Version"].toString(), QString("10.0.119"));
}

void TestSettingsBackup::mainProgramCarriesTheProjectVersion() {
  install(TestSupport::binDir() + "/PlixConference");
  writeStore("PlixConference", kUserStore);
  QCOMPARE(runTool(), 0);
  // The project version is expected with a fourth part added: 1.2.3 would be stamped as 1.2.3.0.
  QCOMPARE(readStore("PlixConferenceTemp")["Application Version"].toString(),
           QString(PLIX_PROJECT_VERSION ".0"));
}

QTEST_GUILESS_MAIN(TestSettingsBackup)
#include "tst_settingsbackup.moc"
