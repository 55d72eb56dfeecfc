/*
 * Checks the preference stores through first start, update and later starts, and with them log
 * file pruning and key derivation. For an update, savePreferencesForUpdate copies the user store
 * to the temporary one. At the next start migrateTempSettings tells whether an update is pending,
 * setDefaultPreferences writes the defaults, and restorePreferencesAfterUpdate puts the saved
 * values over them, empties the temporary store and returns the saved version. That order matters,
 * as defaults written last would wipe out the restored values. The stores outlive a test, so init
 * empties them each time.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPasswordDigestor>
#include <QSettings>
#include <QtTest>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

// Each call opens the store anew and the caller owns the result. Used as a temporary, it ends with
// its statement and so writes its values out before the next one reads them.
std::unique_ptr<QSettings> store(const char *name) { return SettingsStores::open(name); }

void emptyAll() {
  for (const char *name : {SettingsStores::kUserStore, SettingsStores::kTempStore, SettingsStores::kLegacyTempStore,
                           SettingsStores::kLegacyUserStore})
    SettingsStores::empty(*store(name));
}

// The content is flushed before the time is set, because a write at closing would move the
// modification time back to now.
void touch(const QString &path, int ageSeconds) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.flush();
  QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

// The home window's start: the first-start defaults when it is built, then,
// before sign-in, an update's outcome when one is to be shown.
QString startAsTheHomeWindowDoes() {
  Utilities *utilities = Utilities::getInstance();
  utilities->writeDefaultsOnFirstStart();
  bool showNotification = false;
  // With no update pending the function ends here, so the preferences in use are not overwritten
  // with defaults.
  if (!utilities->migrateTempSettings(showNotification)) return QString();
  utilities->setDefaultPreferences();
  // Worked out even when nothing is to be shown, because the restore must run in either case.
  const QString outcome =
      Utilities::updateOutcome(utilities->restorePreferencesAfterUpdate(), QCoreApplication::applicationVersion());
  return showNotification ? outcome : QString();
}

}  // namespace

class TestPreferences : public QObject {
  Q_OBJECT

 private slots:
  // This is the version that savePreferencesForUpdate stamps into the temporary store and that the
  // start compares with the stamp.
  void initTestCase() { QCoreApplication::setApplicationVersion("10.0.120"); }
  void init() {
    TestSupport::makeProgramFolder();
    // Drops configuration values that an earlier test set, such as DisplayCrashDialog.
    QFile::remove(ConfigFileParser::overlayFilePath());
    emptyAll();
  }

  void defaultsWriteEveryKey();
  void firstStartWritesDefaultsOnce_data();
  void firstStartWritesDefaultsOnce();
  void storesAreOwnerOnly_data();
  void storesAreOwnerOnly();
  void updateRoundTripRestoresPreferences();
  void migrateWithoutUpdateEmptiesTempStore();
  void migrateReportsNotification_data();
  void migrateReportsNotification();
  void migrateDeletesDownloadedInstaller();
  void legacyTempStoreMigratesOnlyWithoutCurrentUpdate();
  void restoreWithoutVersionGivesEmptyText();
  void pruningKeepsTenNewestOwnLogFiles();
  void updateOutcome_data();
  void updateOutcome();
  void updateAtStartShowsOutcome_data();
  void updateAtStartShowsOutcome();
  void keyDerivation();
  void passwordHashTakesSaltsOfAnyLength_data();
  void passwordHashTakesSaltsOfAnyLength();
};

void TestPreferences::defaultsWriteEveryKey() {
  Utilities::getInstance()->setDefaultPreferences();
  auto user = store(SettingsStores::kUserStore);
  // A default added or removed changes this number, and with it the 44 expected in
  // updateAtStartShowsOutcome.
  QCOMPARE(user->allKeys().size(), 43);
  QCOMPARE(user->value("ProxyType").toInt(), 0);
  QCOMPARE(user->value("ShowQuickTourOnStart").toBool(), true);
  QCOMPARE(user->value("OverrideHighDPIScale").toBool(), true);
  QCOMPARE(user->value("ScreenShareVideoQuality").toBool(), false);
  QCOMPARE(user->value("ShowUpdateNotification").toInt(), 1);
  QCOMPARE(user->value("BackgroundReplacementImage").toString(), QString("none.png"));
  QCOMPARE(user->value("SavedBackgroundReplacementType").toString(), QString("None"));
  QCOMPARE(user->value("MeetingNotification").toInt(), 0);
  // Checked apart from the value, since a missing key would read as an empty string too.
  QVERIFY(user->contains("WallpaperLocation"));
  QCOMPARE(user->value("WallpaperLocation").toString(), QString());

  user->setValue("ProxyType", 2);
  user->sync();
  Utilities::getInstance()->setDefaultPreferences();
  QCOMPARE(store(SettingsStores::kUserStore)->value("ProxyType").toInt(), 0);  // overwritten
}

// A store that holds nothing but EnableHighDpiScaling still counts as a first start; one that also
// holds ProxyType does not.
void TestPreferences::firstStartWritesDefaultsOnce_data() {
  QTest::addColumn<QVariantMap>("before");  // what the user store holds before the start
  QTest::addColumn<bool>("defaultsWritten");
  QTest::newRow("empty store") << QVariantMap() << true;
  QTest::newRow("only the scaling written at start-up") << QVariantMap{{"EnableHighDpiScaling", true}} << true;
  QTest::newRow("store of an earlier release keeps its choices")
      << QVariantMap{{"EnableHighDpiScaling", true}, {"ProxyType", 1}} << false;
}

void TestPreferences::firstStartWritesDefaultsOnce() {
  QFETCH(QVariantMap, before);
  QFETCH(bool, defaultsWritten);
  {
    // The block closes the store, so the values are written out before writeDefaultsOnFirstStart
    // looks at them.
    auto user = store(SettingsStores::kUserStore);
    for (auto it = before.cbegin(); it != before.cend(); ++it) user->setValue(it.key(), it.value());
  }
  Utilities::getInstance()->writeDefaultsOnFirstStart();
  auto user = store(SettingsStores::kUserStore);
  QCOMPARE(user->contains("ShowQuickTourOnStart"), defaultsWritten);
  // Read with false as the fallback, so a missing key gives false and a written default gives
  // true.
  QCOMPARE(user->value("ShowQuickTourOnStart", false).toBool(), defaultsWritten);
  // A choice made before the start survives: the last row keeps 1, while the others get the
  // default 0.
  QCOMPARE(user->value("ProxyType").toInt(), before.value("ProxyType", 0).toInt());

  // One default is changed and another removed. The second start must neither reset the first nor
  // bring back the second, so it writes no defaults at all.
  user->setValue("ProxyType", 2);
  user->remove("ShowQuickTourOnStart");
  user->sync();
  Utilities::getInstance()->writeDefaultsOnFirstStart();
  QCOMPARE(store(SettingsStores::kUserStore)->value("ProxyType").toInt(), 2);  // a later start keeps choices
  QVERIFY(!store(SettingsStores::kUserStore)->contains("ShowQuickTourOnStart"));
}

void TestPreferences::storesAreOwnerOnly_data() {
  QTest::addColumn<bool>("earlierWiderStore");  // an earlier release left a 0755 folder and a 0644 file
  QTest::newRow("new store") << false;
  QTest::newRow("wider store of an earlier release") << true;
}

void TestPreferences::storesAreOwnerOnly() {
  QFETCH(bool, earlierWiderStore);
  const QString file = store(SettingsStores::kTempStore)->fileName();
  const QString folder = QFileInfo(file).absolutePath();
  // The row for a new store needs the file to be absent, whatever earlier tests left there.
  QFile::remove(file);
  const auto wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  // The folder is opened up to 0755 in both rows, so even a new store has to narrow it again.
  QVERIFY(QFile::setPermissions(folder, wide | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
  if (earlierWiderStore) {
    QFile earlier(file);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QVERIFY(earlier.setPermissions(wide));
  }
  store(SettingsStores::kTempStore)->setValue("IDPEmail", "jo@example.com");
  // Qt also reports the current user's own access, in the 0x0700 bits. The mask leaves these out,
  // as they would spoil the comparison with the owner bits alone.
  const auto all = QFile::Permissions(0x7077);  // owner, group and others
  QCOMPARE(QFile::permissions(file) & all, QFile::ReadOwner | QFile::WriteOwner);
  // The file must end as 0600 and the folder as 0700, since the owner needs the execute bit to
  // enter the folder.
  QCOMPARE(QFile::permissions(folder) & all, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(store(SettingsStores::kTempStore)->value("IDPEmail").toString(), QString("jo@example.com"));
}

void TestPreferences::updateRoundTripRestoresPreferences() {
  auto *utilities = Utilities::getInstance();
  utilities->setDefaultPreferences();
  {
    auto user = store(SettingsStores::kUserStore);
    user->setValue("ProxyHost", "proxy.example");
    user->setValue("ProxyPort", 3128);
    user->setValue("ShowQuickTourOnStart", false);
    user->setValue("PreviewCameraID", "cam-1");  // not a default key, still in the user store
    // Copied along with the rest, this flag is what later tells migrateTempSettings that an update
    // took place.
    user->setValue("AutoUpdateComplete", 1);
    user->setValue("ShowUpdateNotification", 1);
  }
  // This value lives in the configuration, not in the user store. It travels through the temporary
  // store under its own key and returns to the configuration afterwards.
  ConfigFileParser::getInstance()->setConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog", "0");
  utilities->savePreferencesForUpdate();
  // Added after the saving, so the user store has no such key, and the restore must not create it
  // there.
  store(SettingsStores::kTempStore)->setValue("OnlyInTemp", "x");

  auto temp = store(SettingsStores::kTempStore);
  QCOMPARE(temp->value("Application Version").toString(), QString("10.0.120"));
  QCOMPARE(temp->value("DisplayCrashDialog").toString(), QString("0"));
  QCOMPARE(temp->value("ProxyHost").toString(), QString("proxy.example"));

  // The new version starts: the configuration is fresh again.
  QFile::remove(ConfigFileParser::overlayFilePath());
  bool showNotification = false;
  QVERIFY(utilities->migrateTempSettings(showNotification));
  QVERIFY(showNotification);
  // Sets ShowQuickTourOnStart back to true, so the false found below can come only from the
  // temporary store.
  utilities->setDefaultPreferences();
  QCOMPARE(utilities->restorePreferencesAfterUpdate(), QString("10.0.120"));

  auto user = store(SettingsStores::kUserStore);
  QCOMPARE(user->value("ProxyHost").toString(), QString("proxy.example"));
  QCOMPARE(user->value("ProxyPort").toInt(), 3128);
  QCOMPARE(user->value("ShowQuickTourOnStart").toBool(), false);
  QCOMPARE(user->value("PreviewCameraID").toString(), QString("cam-1"));
  QVERIFY(!user->contains("OnlyInTemp"));
  QVERIFY(!user->contains("DisplayCrashDialog"));
  QVERIFY(!user->contains("Application Version"));
  // Saved as 1 and yet 0 at the end: the restore leaves this key out, and the finished update does
  // not stay marked in the user store.
  QCOMPARE(user->value("AutoUpdateComplete").toInt(), 0);  // the defaults stay
  QCOMPARE(user->value("ShowUpdateNotification").toInt(), 1);
  QCOMPARE(ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog"),
           QString("0"));
  QVERIFY(store(SettingsStores::kTempStore)->allKeys().isEmpty());
}

void TestPreferences::migrateWithoutUpdateEmptiesTempStore() {
  // Without AutoUpdateComplete this is no pending update, so the content is thrown away and not
  // migrated.
  store(SettingsStores::kTempStore)->setValue("Leftover", "x");
  // Starts as true, so that the false below must have been set by the call.
  bool showNotification = true;
  QVERIFY(!Utilities::getInstance()->migrateTempSettings(showNotification));
  QVERIFY(!showNotification);
  QVERIFY(store(SettingsStores::kTempStore)->allKeys().isEmpty());
}

void TestPreferences::migrateReportsNotification_data() {
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<bool>("expected");
  // An invalid QVariant means the key is not written at all; the notification is then shown, as
  // with 1.
  QTest::newRow("absent") << QVariant() << true;
  QTest::newRow("1") << QVariant(1) << true;
  QTest::newRow("0") << QVariant(0) << false;
}

void TestPreferences::migrateReportsNotification() {
  QFETCH(QVariant, stored);
  QFETCH(bool, expected);
  auto temp = store(SettingsStores::kTempStore);
  temp->setValue("AutoUpdateComplete", 1);
  if (stored.isValid()) temp->setValue("ShowUpdateNotification", stored);
  temp->sync();
  // Starts as the opposite of the expected value, so a call that leaves it alone fails the test.
  bool showNotification = !expected;
  QVERIFY(Utilities::getInstance()->migrateTempSettings(showNotification));
  QCOMPARE(showNotification, expected);
  QVERIFY(store(SettingsStores::kTempStore)->contains("AutoUpdateComplete"));  // left for the restore
}

void TestPreferences::migrateDeletesDownloadedInstaller() {
  // The file is created by this call, not just named, which keeps the name taken: the second call
  // below, with the same argument, must return another path.
  const QString installer = AppPaths::newDownloadFile("PlixConferenceSetup.exe");
  QVERIFY(QFile::exists(installer));
  QVERIFY(!installer.startsWith(QDir::tempPath()));
  QVERIFY(installer != AppPaths::newDownloadFile("PlixConferenceSetup.exe"));
  // Neither the group nor others may read the file.
  QCOMPARE(QFileInfo(installer).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
           QFileDevice::Permissions());
  store(SettingsStores::kTempStore)->setValue("AutoUpdateComplete", 1);
  bool showNotification = false;
  QVERIFY(Utilities::getInstance()->migrateTempSettings(showNotification));
  // An empty listing means that the files of both calls above are gone.
  QVERIFY(QDir(AppPaths::downloadFolder()).entryList(QDir::Files).isEmpty());
}

void TestPreferences::legacyTempStoreMigratesOnlyWithoutCurrentUpdate() {
  store(SettingsStores::kLegacyTempStore)->setValue("AutoUpdateComplete", 1);
  store(SettingsStores::kLegacyTempStore)->setValue("ProxyHost", "legacy.example");
  store(SettingsStores::kLegacyUserStore)->setValue("ProxyHost", "old.example");
  // Both temporary stores now claim an update, and the current one has no ProxyHost of its own, so
  // a value taken over from the legacy store would show.
  store(SettingsStores::kTempStore)->setValue("AutoUpdateComplete", 1);
  bool showNotification = false;
  QVERIFY(Utilities::getInstance()->migrateTempSettings(showNotification));
  QVERIFY(!store(SettingsStores::kTempStore)->contains("ProxyHost"));  // the current update wins
  QVERIFY(store(SettingsStores::kLegacyTempStore)->contains("ProxyHost"));
  QVERIFY(store(SettingsStores::kLegacyUserStore)->contains("ProxyHost"));

  // Takes away the current update's flag, so the next call turns to the legacy stores.
  SettingsStores::empty(*store(SettingsStores::kTempStore));
  QVERIFY(Utilities::getInstance()->migrateTempSettings(showNotification));
  // The value comes from the legacy temporary store, not from the legacy user store, which holds
  // old.example.
  QCOMPARE(store(SettingsStores::kTempStore)->value("ProxyHost").toString(), QString("legacy.example"));
  // Both legacy stores are emptied after the move, so a later start does not migrate them again.
  QVERIFY(store(SettingsStores::kLegacyTempStore)->allKeys().isEmpty());
  QVERIFY(store(SettingsStores::kLegacyUserStore)->allKeys().isEmpty());
}

// A flag without a stamp still counts as an update to finish. updateOutcome reads the empty text
// returned here as a completed update.
void TestPreferences::restoreWithoutVersionGivesEmptyText() {
  store(SettingsStores::kTempStore)->setValue("AutoUpdateComplete", 1);
  QCOMPARE(Utilities::getInstance()->restorePreferencesAfterUpdate(), QString());
  QVERIFY(store(SettingsStores::kTempStore)->allKeys().isEmpty());
}

void TestPreferences::pruningKeepsTenNewestOwnLogFiles() {
  const QString folder = Utilities::getInstance()->getLogFilePath();
  // Starts from an empty folder, as log files left by other tests would count among the ten.
  QDir(folder).removeRecursively();
  QVERIFY(QDir().mkpath(folder));
  // Twelve own files, oldest last; the two oldest, a crash dump and the
  // support program's log, must go.
  QStringList own;
  for (int day = 1; day <= 8; ++day) own << QString("PlixConference_3_%1_2025.log").arg(day);
  own << "PlixConference_Log_03_10_2025_10_11_12.zip"
      << "PlixConference_12_31_2024.log"
      << "PlixConference_1735600000_4242_0.dmp"
      << "PlixConferenceSupport_12_30_2024.log";
  // The first name becomes the newest, one minute old, and the last the oldest, twelve minutes.
  // File times decide and not the dates in the names: the log of 3_1_2025 is newer here than that
  // of 3_8_2025.
  for (int i = 0; i < own.size(); ++i) touch(folder + "/" + own.at(i), 60 * (i + 1));
  // Files of others, older than everything: never touched.
  const QStringList foreign{"notes.txt", "other.dmp", "PlixConference_backup.log", "Other_3_1_2025.log",
                            "PlixConference_crash.dmp"};
  // At 100000 seconds these are far older than the 720 of the oldest own file, so they would be
  // the first to go if they were counted.
  for (const QString &name : foreign) touch(folder + "/" + name, 100000);

  TestSupport::TraceCapture trace;
  // Pruning is part of the restore and also runs when, as here, the temporary store holds no
  // update.
  Utilities::getInstance()->restorePreferencesAfterUpdate();

  for (int i = 0; i < 10; ++i) QVERIFY2(QFile::exists(folder + "/" + own.at(i)), qPrintable(own.at(i)));
  QVERIFY(!QFile::exists(folder + "/" + own.at(10)));
  QVERIFY(!QFile::exists(folder + "/" + own.at(11)));
  for (const QString &name : foreign) QVERIFY2(QFile::exists(folder + "/" + name), qPrintable(name));
  QVERIFY(trace.contains("Removing log file - " + folder + "/" + own.at(11)));

  Utilities::getInstance()->restorePreferencesAfterUpdate();  // ten or fewer: nothing more goes
  // Ten own files and five foreign ones remain, 15 in all.
  QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 10 + foreign.size());
}

void TestPreferences::updateOutcome_data() {
  QTest::addColumn<QString>("saved");
  QTest::addColumn<QString>("running");
  QTest::addColumn<QString>("outcome");
  QTest::newRow("same version") << "10.0.120" << "10.0.120" << "Update Failed";
  QTest::newRow("four-part stamp of same version") << "10.0.120.0" << "10.0.120" << "Update Failed";
  QTest::newRow("older saved version") << "10.0.119" << "10.0.120" << "Update Completed";
  QTest::newRow("older four-part stamp") << "10.0.119.3" << "10.0.120" << "Update Completed";
  // Compared as text, 99 would sort after 120 and the update would seem to have failed.
  QTest::newRow("numbers, not text") << "10.0.99" << "10.0.120" << "Update Completed";
  QTest::newRow("stamp newer than running") << "10.0.121.0" << "10.0.120" << "Update Failed";
  QTest::newRow("nonzero revision of same release") << "10.0.120.5" << "10.0.120" << "Update Failed";
  QTest::newRow("no version saved") << "" << "10.0.120" << "Update Completed";
}

void TestPreferences::updateOutcome() {
  QFETCH(QString, saved);
  QFETCH(QString, running);
  QFETCH(QString, outcome);
  QCOMPARE(Utilities::updateOutcome(saved, running), outcome);
}

void TestPreferences::updateAtStartShowsOutcome_data() {
  QTest::addColumn<QString>("savedVersion");
  QTest::addColumn<QVariant>("showNotification");
  QTest::addColumn<QString>("shown");
  QTest::newRow("completed") << "10.0.119.0" << QVariant() << "Update Completed";
  QTest::newRow("failed") << "10.0.120.0" << QVariant(1) << "Update Failed";
  // The version alone would give a completed update; the stored 0 keeps the text back.
  QTest::newRow("not to be shown") << "10.0.119" << QVariant(0) << "";
}

void TestPreferences::updateAtStartShowsOutcome() {
  QFETCH(QString, savedVersion);
  QFETCH(QVariant, showNotification);
  QFETCH(QString, shown);
  // Differs from the value in the temporary store, so the check below shows that the saved one
  // wins.
  store(SettingsStores::kUserStore)->setValue("ProxyHost", "before.example");
  auto temp = store(SettingsStores::kTempStore);
  temp->setValue("AutoUpdateComplete", 1);
  temp->setValue("ProxyHost", "kept.example");
  temp->setValue("Application Version", savedVersion);
  if (showNotification.isValid()) temp->setValue("ShowUpdateNotification", showNotification);
  temp->sync();

  QCOMPARE(startAsTheHomeWindowDoes(), shown);
  auto user = store(SettingsStores::kUserStore);
  // The temporary store also held the version stamp; had it been carried over, there would be one
  // key more.
  QCOMPARE(user->allKeys().size(), 44);  // the defaults and the first-start marker
  QCOMPARE(user->value("ProxyHost").toString(), QString("kept.example"));
  QVERIFY(store(SettingsStores::kTempStore)->allKeys().isEmpty());
}

void TestPreferences::keyDerivation() {
  auto *utilities = Utilities::getInstance();
  unsigned char out[16];
  // A known pattern, so the loop below can show that a failed derivation returns 0 and leaves the
  // buffer untouched.
  memset(out, 0xAB, sizeof out);
  QCOMPARE(utilities->deriveKey(out, ""), 0);
  for (unsigned char byte : out) QCOMPARE(byte, (unsigned char)0xAB);

  // The return value is the key length in bytes and matches the size of the buffer.
  QCOMPARE(utilities->deriveKey(out, "meeting-42"), 16);
  // hashPassword takes the salt first and the password second. deriveKey reads its salt from the
  // configuration, so this text must equal the one that makeProgramFolder puts there by default.
  const std::string hash = utilities->hashPassword("Kirbadu_Fenolystrax", "meeting-42");
  QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex().toUpper().toStdString(), hash);

  const std::string credential = utilities->hashPassword("user@example.com", "secret");
  // Sixteen bytes are written as 32 upper-case hexadecimal digits.
  QCOMPARE(credential.size(), size_t(32));
  QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(QString::fromStdString(credential)).hasMatch());
  // The user name is the salt, so the same password gives two users different hashes.
  QVERIFY(credential != utilities->hashPassword("other@example.com", "secret"));

  // The salt is the configuration's: without it nothing is derived.
  TestSupport::makeProgramFolder("<?xml version='1.0'?><root><QuorvantisSettings/></root>");
  // Filled again, because the successful call above has overwritten the pattern.
  memset(out, 0xAB, sizeof out);
  QCOMPARE(utilities->deriveKey(out, "meeting-42"), 0);
  for (unsigned char byte : out) QCOMPARE(byte, (unsigned char)0xAB);
}

void TestPreferences::passwordHashTakesSaltsOfAnyLength_data() {
  QTest::addColumn<QByteArray>("salt");
  QTest::newRow("e-mail address") << QByteArray("user@example.com");
  QTest::newRow("empty") << QByteArray();
  // A long user name in three-byte characters: longer than any fixed buffer
  // the derivation could have kept on the stack.
  QTest::newRow("960 bytes") << QString(320, QChar(0x20AC)).toUtf8();
  QTest::newRow("4000 bytes") << QByteArray(4000, 's');
}

void TestPreferences::passwordHashTakesSaltsOfAnyLength() {
  QFETCH(QByteArray, salt);
  // Qt's own PBKDF2 serves as the reference: HMAC with SHA-1, 1000 rounds, 16 bytes of output.
  // Changing any of these in hashPassword changes all its results.
  const QByteArray expected =
      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, "secret", salt, 1000, 16).toHex().toUpper();
  QCOMPARE(QByteArray::fromStdString(Utilities::getInstance()->hashPassword(salt.toStdString(), "secret")), expected);
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
