// Sign-in through the session controller against the engine's simulated
// service: account and password, remembered credentials, single sign-on,
// every failure text, password recovery, and sign-out.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "audio/pjsipwrapper.h"
#include "controllertesting.h"
#include "fakenetworkmanager.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/utilities.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const int kWaitMs = 10000;

// The emission has to exist already: callers wait for the signal or check that the spy is not
// empty before they read it.
QString signalText(const QSignalSpy &spy, int index = 0) { return spy.at(index).at(0).toString(); }

// A sign-in ends with the meeting start's refusal; waiting for it keeps its
// answer out of the next test.
bool meetingStartRefused(QSignalSpy &refused) { return !refused.isEmpty() || refused.wait(kWaitMs); }

}  // namespace

// A successful sign-in leads straight on to starting the user's meeting. The tests that sign in
// and go that far script status 4 for StartConferenceMeeting, so the start is refused and no
// meeting runs. They also wait for that refusal, because the controller is one shared instance and
// a late answer would be counted by the next test's spies.
class ControllerSignInTest : public QObject {
  Q_OBJECT

 private:
  // The account record of a sign-in that stopped before the meeting.
  ConferenceInfo signedInAccount() {
    // Returns a copy, so a test can change single fields and script the result as the service's
    // answer. Without a record in the controller it returns a default one.
    signInWithoutMeeting(m_control);
    return m_controller->getConferenceInfo() ? *m_controller->getConferenceInfo() : ConferenceInfo();
  }

  EngineControl m_control;
  FakeNetworkManager m_networkManager;
  PlixConference *m_controller = nullptr;

 private slots:
  // The order matters: the fake network manager is started after the session bus has taken the
  // system bus's place, and both come before the first getInstance call, so the controller meets
  // the prepared surroundings from the start.
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_networkManager.start(FakeNetworkManager::ConnectivityFull, FakeNetworkManager::StateConnectedGlobal));
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
    QCOMPARE(PlixConference::getInstance(), m_controller);
  }

  // Clears what the last test scripted and counted, as later tests expect exact numbers of calls.
  // Connectivity is restored because one row of signInFailures takes the network down.
  void init() {
    m_control.qvstub_reset();
    m_networkManager.setConnectivity(FakeNetworkManager::ConnectivityFull);
  }


  // Although declared among the private slots, this is not run as a test, since Qt Test calls only
  // slots without parameters. The two tests that depend on the model each set its presence
  // themselves, so they do not rely on their order.
  static void placeSegmentationModel(bool present) {
    const QString folder = AppPaths::programFolder() + "/resource/bgrp/models";
    QDir().mkpath(folder);
    QFile model(folder + "/deeplab_human_161.pb");
    if (present) {
      // A failure here leaves only this helper. The test is marked as failed, but the calling
      // function continues.
      QVERIFY(model.open(QIODevice::WriteOnly));
      model.write("model");
    } else {
      model.remove();
    }
  }

  void signInWithAccountAndPassword() {
    // The model must be in place before the sign-in, because isBackgroundReplacementEnabled below
    // needs both the account's permission and the file.
    placeSegmentationModel(true);
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy restError(m_controller, &PlixConference::sig_restApiError);
    // HTTP 200 with status 4 means the service was reached but refused the start, which the
    // controller reports as "Meeting Not Started".
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(success.wait(kWaitMs));
    QCOMPARE(signalText(success), QString(kDemoUser));
    // The dialog's hash goes to the server, never the password.
    QCOMPARE(callArguments(m_control, "GetAccountDetails").at(1), signInHash(kDemoUser, kDemoPassword));

    // The SIP wrapper exists now and carries the account's codes.
    const VOIPCallConfig &call = PjsipWrapper::getInstance()->voipCallConfig;
    QCOMPARE(call.conferenceCode, std::string("8675309"));
    QCOMPARE(call.accountExtra, std::string("77"));
    QCOMPARE(call.hostCode, std::string("4242"));
    QCOMPARE(call.sessionId, std::string("5550100001"));
    QVERIFY(!call.billingCodeRequired);
    QVERIFY(m_controller->isVideoAllowed());
    QVERIFY(m_controller->isBackgroundReplacementEnabled());

    // The user's meeting is started next.
    QVERIFY(restError.wait(kWaitMs));
    QCOMPARE(signalText(restError), QString("Meeting Not Started"));
    // The meeting is started with the account's session id, the same value the SIP wrapper was
    // given above.
    QCOMPARE(callArguments(m_control, "StartConferenceMeeting").at(0), QString("5550100001"));
  }

  void signInAcceptsHttp204() {
    // Takes a real account record and changes its HTTP status alone, so the record's own status
    // still says success. In signInFailures a 204 with a bare status 1 and no record is a failure,
    // so the HTTP code by itself does not decide.
    ConferenceInfo account = signedInAccount();
    account.response.httpStatus = 204;
    m_control.qvstub_scriptConferenceInfo("GetAccountDetails", &account);
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
    // The spies are created after signedInAccount, which signs in itself; otherwise its signals
    // could satisfy the waits below.
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy refused(m_controller, &PlixConference::sig_restApiError);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(success.wait(kWaitMs));
    QVERIFY(refused.wait(kWaitMs));
  }

  void billingCodeHoldsTheMeetingBack() {
    ConferenceInfo account = signedInAccount();
    account.accountSetting.billingCodeRequired = 1;
    m_control.qvstub_scriptConferenceInfo("GetAccountDetails", &account);
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy billingCode(m_controller, &PlixConference::sig_BillingCodeRequired);
    // Capturing starts after the preparing sign-in, so the check for the "OS : " line judges the
    // second sign-in alone.
    TestSupport::TraceCapture trace;
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(billingCode.wait(kWaitMs));
    // The sign-in itself still counts as successful; only the meeting start waits for the code.
    QCOMPARE(success.count(), 1);
    QVERIFY(PjsipWrapper::getInstance()->voipCallConfig.billingCodeRequired);
    // The meeting start would have described the client first.
    QVERIFY(!trace.contains("OS : "));
  }

  // An HTTP status of 0 means that no answer came. With wrongPassword set nothing is scripted and
  // the service judges the hash itself, so the status columns go unused. preferencesLogin selects
  // which of the two error signals must carry the text.
  void signInFailures_data() {
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("networkDown");
    QTest::addColumn<bool>("preferencesLogin");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wrong password") << true << 0 << 0 << "" << false << false
                                    << "Invalid Username and/or Password";
    QTest::newRow("HTTP 500") << false << 500 << 0 << "" << false << false << "Login Failed";
    QTest::newRow("no answer, network up") << false << 0 << 0 << "" << false << false << "Login Failed";
    // The service's answer is the same as in the row above; the state of the network alone changes
    // the message.
    QTest::newRow("no answer, network down") << false << 0 << 0 << "" << true << false
                                             << "Unable to connect to the Internet.";
    // The escapes are the UTF-8 bytes of U+270B, a character outside Latin-1, so the service's
    // text must reach the window without passing through a narrower encoding.
    QTest::newRow("failure status with text") << false << 200 << 3 << "Account suspended \xe2\x9c\x8b" << false
                                              << false << "Account suspended \xe2\x9c\x8b";
    // The service's text is passed on even when it is empty; no general message takes its place.
    QTest::newRow("failure status without text") << false << 200 << 2 << "" << false << false << "";
    QTest::newRow("not enabled for the product") << false << 200 << 1 << "" << false << false
                                                 << "Plix Conference is not enabled for this user";
    QTest::newRow("HTTP 204, not enabled") << false << 204 << 1 << "" << false << false
                                           << "Plix Conference is not enabled for this user";
    QTest::newRow("from the preferences") << false << 500 << 0 << "" << false << true << "Login Failed";
  }

  void signInFailures() {
    QFETCH(bool, wrongPassword);
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, networkDown);
    QFETCH(bool, preferencesLogin);
    QFETCH(QString, expected);
    if (!wrongPassword) m_control.qvstub_scriptAnswer("GetAccountDetails", httpStatus, status, message.toUtf8());
    if (networkDown) QVERIFY(m_networkManager.setConnectivity(FakeNetworkManager::ConnectivityNone));
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy error(m_controller, &PlixConference::sig_getAccountsError);
    QSignalSpy preferencesError(m_controller, &PlixConference::sig_getAccountsErrorPref);
    TestSupport::TraceCapture trace;

    // Calls login directly because the last argument, which marks a sign-in from the preferences,
    // has to vary by row.
    m_controller->login(kDemoUser, signInHash(kDemoUser, wrongPassword ? "not the password" : kDemoPassword),
                        QString(), preferencesLogin);
    QSignalSpy &reported = preferencesLogin ? preferencesError : error;
    QVERIFY(reported.wait(kWaitMs));
    QCOMPARE(signalText(reported), expected);
    // The sum must be exactly 1: the failure is reported once and the other signal stays silent.
    QCOMPARE(error.count() + preferencesError.count(), 1);
    QCOMPARE(success.count(), 0);
    // A start of the meeting would have traced this line, so its absence shows that the failed
    // sign-in went no further.
    QVERIFY(!trace.contains("OS : "));
    QVERIFY(trace.contains(QString("Login Failed [%1]").arg(expected)));
  }

  void secondSignInWhileTheFirstRunsIsRefused() {
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
    // The closed gate keeps the first request inside the service. The wait below makes sure it has
    // arrived there, so the second sign-in is certain to overlap with it.
    m_control.qvstub_setGate("GetAccountDetails", 1);
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    TestSupport::TraceCapture trace;
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(m_control.qvstub_waitBlocked("GetAccountDetails", 1, kWaitMs));
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(trace.contains("PlixConferenceOperations::getAccountDetails Function already in progress"));
    // Has to be listening before the gate opens, because the refusal of the meeting start can
    // follow the success at once.
    QSignalSpy refused(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_setGate("GetAccountDetails", 0);
    QVERIFY(success.wait(kWaitMs));
    // One call in the journal shows that the second sign-in was dropped and not sent after the
    // first had finished.
    QCOMPARE(m_control.calls("GetAccountDetails").size(), 1);
    QVERIFY(meetingStartRefused(refused));
  }

  void signInWithRememberedCredentials() {
    // What is remembered is the hash the dialog would send, not the password. The stored text can
    // therefore go to login unchanged, and the successful sign-in below proves it was read back
    // correctly.
    Utilities::getInstance()->saveProfileCredentials(kDemoUser, signInHash(kDemoUser, kDemoPassword));
    QString user, credential;
    Utilities::getInstance()->readProfileCredentials(user, credential);
    QCOMPARE(user, QString(kDemoUser));

    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy refused(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
    m_controller->login(user, credential, QString(), false);
    QVERIFY(success.wait(kWaitMs));
    QCOMPARE(signalText(success), QString(kDemoUser));
    QVERIFY(meetingStartRefused(refused));

    // The credential lives in the keyring only.
    QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY2(!file.readAll().contains(credential.toLatin1()), qPrintable(file.fileName()));
    }
  }

  void singleSignOn() {
    QSignalSpy idpInfo(m_controller, &PlixConference::sig_idpInfoReceived);
    QSignalSpy webView(m_controller, &PlixConference::sig_displayWebView);
    QSignalSpy validated(m_controller, &PlixConference::sig_validateIDPToken);
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);

    m_controller->getIDPInfo(kDemoUser);
    QVERIFY(idpInfo.wait(kWaitMs));
    // The later steps use the provider name from this answer, as the windows would, so the chain
    // breaks here if the lookup returns nothing.
    const QString provider =
        QString::fromStdString(idpInfo.first().first().value<IDPResponse>().identityProvider);
    QCOMPARE(provider, QString("plix-demo-idp"));
    m_controller->loginWithIdentityProvider(provider);
    // Checked without waiting: the web view is requested before loginWithIdentityProvider returns.
    QCOMPARE(webView.count(), 1);
    QCOMPARE(signalText(webView), provider);

    // Until the user has signed in on the provider's page the token belongs
    // to nobody; the home bar keeps asking.
    m_controller->validateIDPToken("sso-token-7", provider);
    QVERIFY(validated.wait(kWaitMs));
    QVERIFY(validated.last().first().value<SSOUser>().user.empty());
    // The same token is asked about twice. The first answer names no user, the second names the
    // signed-in one. The spy keeps both answers, which is why last() is read each time.
    m_controller->validateIDPToken("sso-token-7", provider);
    QVERIFY(validated.wait(kWaitMs));
    QCOMPARE(validated.last().first().value<SSOUser>().user, std::string(kDemoUser));

    QSignalSpy refused(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
    // User and credential are empty, so the token alone identifies the account. The name in the
    // success signal is the one the service found for it.
    m_controller->login(QString(), QString(), "sso-token-7", false);
    QVERIFY(success.wait(kWaitMs));
    QCOMPARE(signalText(success), QString(kDemoUser));
    QVERIFY(meetingStartRefused(refused));
  }

  // With an HTTP error, the provider lookup and the token validation end in a connectivity error,
  // while the password recovery still delivers its answer and leaves the judgement to the dialog.
  void lookupAnswers_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("provider lookup, failure status") << "GetIDPInfo" << 200 << 2 << true;
    QTest::newRow("provider lookup, HTTP 500") << "GetIDPInfo" << 500 << 0 << false;
    QTest::newRow("token validation, HTTP 204") << "ValidateIDPToken" << 204 << 1 << true;
    QTest::newRow("token validation, HTTP 503") << "ValidateIDPToken" << 503 << 0 << false;
    QTest::newRow("password recovery, HTTP 500") << "RecoverPasswordfromUsername" << 500 << 0 << true;
  }

  // Answers of the lookups reach their dialogs whatever their status, unless
  // the server was not reached properly.
  void lookupAnswers() {
    QFETCH(QString, entry);
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(bool, delivered);
    m_control.qvstub_scriptAnswer(entry.toUtf8(), httpStatus, status, "");
    QSignalSpy idpInfo(m_controller, &PlixConference::sig_idpInfoReceived);
    QSignalSpy validated(m_controller, &PlixConference::sig_validateIDPToken);
    QSignalSpy recovery(m_controller, &PlixConference::sig_passwordLinkcomplete);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);

    if (entry == "GetIDPInfo") m_controller->getIDPInfo(kDemoUser);
    if (entry == "ValidateIDPToken") m_controller->validateIDPToken("sso-token-8", "plix-demo-idp");
    if (entry == "RecoverPasswordfromUsername") m_controller->recoverPasswordfromUsername(kDemoUser);

    if (delivered) {
      // Each row makes one request, so a sum of 1 over the three spies means that its answer
      // arrived exactly once.
      QTRY_COMPARE_WITH_TIMEOUT(idpInfo.count() + validated.count() + recovery.count(), 1, kWaitMs);
      QCOMPARE(connectivity.count(), 0);
      // The recovery dialog receives the real HTTP status, here 500, and can tell the failure from
      // it.
      if (!recovery.isEmpty()) QCOMPARE(recovery.first().first().value<ServerResponse>().httpStatus, httpStatus);
    } else {
      QVERIFY(connectivity.wait(kWaitMs));
      QCOMPARE(connectivity.first().first().toInt(), httpStatus);
      QCOMPARE(idpInfo.count() + validated.count(), 0);
    }
  }

  // In the last column -1 means that no connectivity error is expected. 0 is a real expectation:
  // the signal must come and carry status 0, as in the row without an answer.
  void signOutAlwaysEndsTheMeeting_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("restError");
    QTest::addColumn<int>("connectivityError");
    QTest::newRow("leaving accepted") << 200 << 1 << "" << -1;
    // A user already gone is answered 5: the leaving is done all the same.
    QTest::newRow("leaving answered with status 5") << 200 << 5 << "" << -1;
    QTest::newRow("leaving unanswered") << 0 << 0 << "" << 0;
  }

  void signOutAlwaysEndsTheMeeting() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(QString, restError);
    QFETCH(int, connectivityError);
    // There has to be a signed-in user to sign out. The spies come after it, so they see the
    // sign-out alone.
    signedInAccount();
    m_control.qvstub_scriptAnswer("RemoveUserFromConference", httpStatus, status, "");
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    QSignalSpy removed(m_controller, &PlixConference::sig_removedUser);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);

    m_controller->logoutUser();
    QVERIFY(ended.wait(kWaitMs));
    // Both requests are made once in every row: the meeting is ended even when the leaving got no
    // answer.
    QCOMPARE(m_control.calls("RemoveUserFromConference").size(), 1);
    QCOMPARE(m_control.calls("EndConferenceMeeting").size(), 1);
    // Leaving by signing out is not reported as a removed user, which would otherwise reach the
    // windows alongside the end of the meeting.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(rest.isEmpty() ? QString() : signalText(rest), restError);
    QCOMPARE(connectivity.isEmpty() ? -1 : connectivity.first().first().toInt(), connectivityError);
    QVERIFY(!m_controller->isVoipEnabled());
    // Nothing else follows.
    QVERIFY(!ended.wait(300));
  }

  // Without the segmentation model beside the program, background
  // replacement is off even for an account that allows it.
  void backgroundReplacementNeedsTheModel() {
    placeSegmentationModel(false);
    TestSupport::TraceCapture trace;
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy refused(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(success.wait(kWaitMs));
    QVERIFY(meetingStartRefused(refused));
    // Video stays allowed: the missing model switches off the background replacement and nothing
    // else.
    QVERIFY(m_controller->isVideoAllowed());
    QVERIFY(!m_controller->isBackgroundReplacementEnabled());
    QVERIFY(trace.contains("Background replacement is off: no segmentation model at"));
  }

  void eachSignInConnectsTheWrapperOnce() {
    // Signs in twice on purpose of the count below: if every sign-in connected the wrapper again,
    // the single sig_callConnecting would update the icon twice.
    signedInAccount();
    signedInAccount();
    QSignalSpy icon(m_controller, &PlixConference::sig_updateAudioIcon);
    // Emitted directly on the wrapper, without a real call. The count is read straight after, so
    // the controller must react before emit returns.
    emit PjsipWrapper::getInstance()->sig_callConnecting();
    QCOMPARE(icon.count(), 1);
    QCOMPARE(int(m_controller->getComputerAudioState()), 1);
  }
};

QTEST_MAIN(ControllerSignInTest)
#include "tst_controllersignin.moc"
