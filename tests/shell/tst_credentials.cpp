/*
 * Exercises how Utilities saves, reads and forgets the profile and proxy credentials against a
 * live keyring, and looks beneath it through CredentialStore::read to see which entry really
 * exists. The tests share the keyring, the settings stores and process-wide singletons, so init()
 * clears the user store and both pairs before each one. A legacy pair planted in the user store is
 * moved or dropped by the next read. One test freezes the keyring process with a signal, and
 * another plays the start after an update twice.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

#include <signal.h>
#include <thread>
#include <vector>

#include "credentialtestsupport.h"
#include "shell/credentialstore.h"
#include "shell/launchmodes.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"

using namespace CredentialTestSupport;

// Stored credentials through a real Secret Service keyring (registered with
// a private unlocked gnome-keyring).
class TestCredentials : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test. Saving an empty pair deletes the keyring entry; emptying the user store
  // first keeps a leftover legacy pair from being moved in by a later read. The temp store is not
  // cleared here.
  void init() {
    TestSupport::makeProgramFolder();
    SettingsStores::empty(*SettingsStores::open(SettingsStores::kUserStore));
    Utilities::getInstance()->saveProfileCredentials(QString(), QString());
    Utilities::getInstance()->saveProxyCredentials(QString(), QString());
  }

  void pairsRoundTripThroughTheKeyring();
  void nothingSecretReachesAFile();
  void emptyPairForgetsTheCredentials();
  void readsWorkFromForeignThreads();
  void lateKeyringAnswerReachesNothing();
  void legacyPairMovesIntoTheKeyringOnce();
  void keyringPairWinsOverLegacyPair();
  void singleSignOnWaitsInTheKeyringAcrossAnUpdate();
};

// The umlauts, space, colon, quote and braces would come back changed if a layer on the way
// encoded or quoted them wrongly. Both reads fill the same two strings, so the second has to
// overwrite the first pair.
void TestCredentials::pairsRoundTripThroughTheKeyring() {
  auto *utilities = Utilities::getInstance();
  utilities->saveProfileCredentials(QString::fromUtf8("jörg@example.com"), "0AABAD0EA6FE83A1A5827EDAC7E109E5");
  utilities->saveProxyCredentials("proxyuser", QString::fromUtf8("pä ss:wörd\"{}"));
  QString user, secret;
  utilities->readProfileCredentials(user, secret);
  QCOMPARE(user, QString::fromUtf8("jörg@example.com"));
  QCOMPARE(secret, QString("0AABAD0EA6FE83A1A5827EDAC7E109E5"));
  utilities->readProxyCredentials(user, secret);
  QCOMPARE(user, QString("proxyuser"));
  QCOMPARE(secret, QString::fromUtf8("pä ss:wörd\"{}"));
}

void TestCredentials::nothingSecretReachesAFile() {
  TestSupport::TraceCapture trace;
  Utilities::getInstance()->saveProxyCredentials("proxyuser", "Xy7-unique-proxy-secret");
  // These two calls come after the save, so that the search below also covers what they write.
  Utilities::getInstance()->setDefaultPreferences();
  Utilities::getInstance()->savePreferencesForUpdate();
  QVERIFY(!sandboxFileContains("Xy7-unique-proxy-secret"));
  for (const QString &line : trace.lines()) QVERIFY(!line.contains("Xy7-unique-proxy-secret"));
}

void TestCredentials::emptyPairForgetsTheCredentials() {
  auto *utilities = Utilities::getInstance();
  utilities->saveProxyCredentials("proxyuser", "secret");
  utilities->saveProxyCredentials(QString(), QString());
  // Filled beforehand, so the empty result proves that the read clears its outputs and does not
  // merely leave them alone.
  QString user = "x", secret = "y";
  utilities->readProxyCredentials(user, secret);
  QCOMPARE(user, QString());
  QCOMPARE(secret, QString());
  CredentialStore::Credentials stored{"x", "y"};
  QVERIFY(CredentialStore::read("ProxyCredentials", &stored));  // answered: no entry
  QVERIFY(stored.isEmpty());
}

void TestCredentials::readsWorkFromForeignThreads() {
  Utilities::getInstance()->saveProxyCredentials("proxyuser", "proxysecret");
  // Sized before the threads start and not resized afterwards, so each thread writes its own two
  // elements without a lock.
  std::vector<QString> users(6), secrets(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < users.size(); ++i)
    threads.emplace_back([&, i] { Utilities::getInstance()->readProxyCredentials(users[i], secrets[i]); });
  // The main thread blocks here without an event loop, so the reads must finish without its help.
  // The checks wait until after the joins: a failing QCOMPARE returns, and destroying a joinable
  // std::thread ends the process.
  for (auto &thread : threads) thread.join();
  for (size_t i = 0; i < users.size(); ++i) {
    QCOMPARE(users[i], QString("proxyuser"));
    QCOMPARE(secrets[i], QString("proxysecret"));
  }
}

void TestCredentials::legacyPairMovesIntoTheKeyringOnce() {
  storeLegacyPair("ProfileUserName", "ProfilePassword", "legacy@example.com", "LEGACYCREDENTIAL");
  TestSupport::TraceCapture trace;
  QString user, secret;
  Utilities::getInstance()->readProfileCredentials(user, secret);
  QCOMPARE(user, QString("legacy@example.com"));
  QCOMPARE(secret, QString("LEGACYCREDENTIAL"));
  QVERIFY(trace.contains("Stored ProfileCredentials moved into the keyring"));

  auto store = SettingsStores::open(SettingsStores::kUserStore);
  QVERIFY(!store->contains("ProfileUserName"));
  QVERIFY(!store->contains("ProfilePassword"));
  CredentialStore::Credentials stored;
  // Asked directly, without Utilities, to show that the pair is in the keyring itself. The read
  // also removed both settings keys, so a second read has nothing left to move.
  QVERIFY(CredentialStore::read("ProfileCredentials", &stored));
  QCOMPARE(stored.userName, QString("legacy@example.com"));
  QCOMPARE(stored.secret, QString("LEGACYCREDENTIAL"));
}

void TestCredentials::keyringPairWinsOverLegacyPair() {
  Utilities::getInstance()->saveProxyCredentials("current", "currentsecret");
  storeLegacyPair("ProxyUserName", "ProxyPassword", "stale", "stalesecret");
  QString user, secret;
  Utilities::getInstance()->readProxyCredentials(user, secret);
  QCOMPARE(user, QString("current"));
  QCOMPARE(secret, QString("currentsecret"));
  // The losing pair is removed as well, by the read above.
  QVERIFY(!SettingsStores::open(SettingsStores::kUserStore)->contains("ProxyPassword"));
}

// A single sign-on kept across an update waits in the keyring, never in a
// file, and is taken once by the start after the update.
void TestCredentials::singleSignOnWaitsInTheKeyringAcrossAnUpdate() {
  const QString token = QString::fromUtf8("Qv8-unique-sső-token");
  QVERIFY(keepSingleSignOnForUpdate(token, "jo@example.com", "idp-7"));
  QVERIFY(!sandboxFileContains("Qv8-unique"));

  // Each call sets the flag afresh, so the two results differ because of the keyring entry: the
  // first start takes the token and gets true, the second finds none and gets false.
  auto resumeAfterUpdate = [] {
    SettingsStores::open(SettingsStores::kTempStore)->setValue("AutoUpdateComplete", 1);
    return dispatchLaunchMode({"PlixConference"});
  };
  QVERIFY(resumeAfterUpdate());
  const LaunchState &state = LaunchState::instance();
  // The token arrives as Base64 of its UTF-8 bytes, the other two values as given.
  QCOMPARE(state.ssoToken, QString::fromLatin1(token.toUtf8().toBase64()));
  QCOMPARE(state.ssoEmail, QString("jo@example.com"));
  QCOMPARE(state.ssoIdpId, QString("idp-7"));

  CredentialStore::Credentials left{"x", "y"};
  QVERIFY(CredentialStore::read("UpdateSingleSignOnToken", &left));
  QVERIFY(left.isEmpty());
  QVERIFY(!resumeAfterUpdate());
  // init() leaves the temp store alone, so the flag is cleared here for the tests that follow.
  SettingsStores::empty(*SettingsStores::open(SettingsStores::kTempStore));
}

// A keyring that answers only after the caller stopped waiting: the caller
// gets a failure, and the late answer reaches nothing the caller holds.
void TestCredentials::lateKeyringAnswerReachesNothing() {
  Utilities::getInstance()->saveProxyCredentials("proxyuser", "proxysecret");
  const uint keyring = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
  // A failed lookup gives 0, and kill() with 0 would stop this test's own process group.
  QVERIFY(keyring > 0);
  const int waitMs = Timings::instance().keyringWaitMs;
  Timings::instance().keyringWaitMs = 200;
  QCOMPARE(::kill(pid_t(keyring), SIGSTOP), 0);
  CredentialStore::Credentials late{"x", "y"};
  // The stopped process keeps its bus name but does not answer, so the read gives up after 200 ms.
  const bool answered = CredentialStore::read("ProxyCredentials", &late);
  ::kill(pid_t(keyring), SIGCONT);
  Timings::instance().keyringWaitMs = waitMs;
  // The checks start only now, with the keyring resumed and the wait restored, because a failing
  // check returns at once and would leave both changed for later tests.
  QVERIFY(!answered);
  QVERIFY(late.isEmpty());
  QTest::qWait(500);  // the late answer arrives meanwhile
  QVERIFY(late.isEmpty());
  QString user, secret;
  Utilities::getInstance()->readProxyCredentials(user, secret);
  QCOMPARE(user, QString("proxyuser"));
  QCOMPARE(secret, QString("proxysecret"));
}

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
