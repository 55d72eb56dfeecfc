/*
 * Runs the same Utilities calls as a user without a keyring would, and expects the credentials to
 * be given up, not written somewhere else. Saves and reads report nothing to the caller, so the
 * tests look at the emptied outputs, the trace lines and the settings stores.
 */
#include <QtTest>

#include "credentialtestsupport.h"
#include "shell/launchmodes.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "testsupport.h"

using namespace CredentialTestSupport;

// Stored credentials where no keyring answers (no session bus at all).
class TestCredentialsWithoutKeyring : public QObject {
  Q_OBJECT

 private slots:
  // True for an unset variable too. A failure here skips the remaining tests, which would
  // otherwise talk to whatever keyring the bus offers.
  void initTestCase() { QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")); }
  void init() { TestSupport::makeProgramFolder(); }

  void nothingIsRememberedAndTheReasonIsLogged();
  void legacyPairIsDropped();
  void singleSignOnIsNotKeptForAnUpdate();
};

void TestCredentialsWithoutKeyring::nothingIsRememberedAndTheReasonIsLogged() {
  TestSupport::TraceCapture trace;
  Utilities::getInstance()->saveProxyCredentials("proxyuser", "Zq9-unique-secret");
  QString user = "x", secret = "y";
  // The pair saved a moment ago does not come back, so it is not held in memory either.
  Utilities::getInstance()->readProxyCredentials(user, secret);
  QCOMPARE(user, QString());
  QCOMPARE(secret, QString());
  QVERIFY(trace.contains("Keyring write of \"ProxyCredentials\" failed, nothing is remembered"));
  QVERIFY(!sandboxFileContains("Zq9-unique-secret"));
  for (const QString &line : trace.lines()) QVERIFY(!line.contains("Zq9-unique-secret"));
}

void TestCredentialsWithoutKeyring::legacyPairIsDropped() {
  storeLegacyPair("ProfileUserName", "ProfilePassword", "legacy@example.com", "LEGACYCREDENTIAL");
  TestSupport::TraceCapture trace;
  QString user, secret;
  Utilities::getInstance()->readProfileCredentials(user, secret);
  QCOMPARE(user, QString());
  QCOMPARE(secret, QString());
  QVERIFY(trace.contains("No keyring answers: stored ProfileCredentials dropped"));
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // Both keys go although no keyring took the pair over: it is lost, not left in the settings.
  QVERIFY(!store->contains("ProfileUserName"));
  QVERIFY(!store->contains("ProfilePassword"));
}

// Without a keyring a single sign-on is not kept across an update at all.
void TestCredentialsWithoutKeyring::singleSignOnIsNotKeptForAnUpdate() {
  QVERIFY(!keepSingleSignOnForUpdate("Zq9-unique-sso-token", "jo@example.com", "idp-7"));
  QVERIFY(!sandboxFileContains("Zq9-unique-sso-token"));
  // The whole store must be empty, so the e-mail and the id are not left behind without their
  // token.
  QVERIFY(SettingsStores::open(SettingsStores::kTempStore)->allKeys().isEmpty());
}

QTEST_GUILESS_MAIN(TestCredentialsWithoutKeyring)
#include "tst_credentials_nokeyring.moc"
