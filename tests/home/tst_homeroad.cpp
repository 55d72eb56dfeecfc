// The road of leaving and of the small windows, driven on a real X server as
// a user would, against the engine's simulated service, a private keyring,
// stand-ins for NetworkManager and logind on a private bus, and a test
// identity provider's page served over HTTPS on loopback: password recovery,
// single sign-on in the embedded browser (and its page closed while a
// validation is on its way), the quick tour, the meeting's
// controls on the bar (invitation, hang-up options) and its notices, another
// location asking for the meeting, the internet going and coming back,
// ending the meeting for everybody, a billing code the service asks for and
// the meeting's own conference-call text, logging out, a start refused
// because the meeting runs elsewhere, quitting with the question, and sleep
// and wake-up. Screenshots of every window reached are kept as artifacts.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

#include "channelpeer.h"
#include "chatwindows/toaststack.h"
#include "controllertesting.h"
#include "fakenetworkmanager.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "home/toastdialog.h"
#include "home/toastmessage.h"
#include "hometesting.h"
#include "identitypage.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace HomeTesting;
using ControllerTesting::kMeetingWaitMs;

namespace {

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window ? window->findChild<Widget *>(name) : nullptr;
}

void click(QWidget *window, const char *button) {
  auto *target = child<QPushButton>(window, button);
  QVERIFY2(target, button);
  QTest::mouseClick(target, Qt::LeftButton);
}

// The alert once it shows; null only after the whole wait, so a check that
// an alert has gone asks visibleAlert instead.
AlertDialog *waitForAlert(const QString &description) {
  AlertDialog *found = nullptr;
  (void)QTest::qWaitFor([&] { return (found = visibleAlert(description)) != nullptr; }, kMeetingWaitMs);
  return found;
}

// A real pointer click at a point of the screen, through the X server.
void xClick(const QPoint &global) {
  QCOMPARE(QProcess::execute("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y()),
                                         "click", "1"}),
           0);
}

QStringList calledEntries(const EngineControl &control) {
  QStringList entries;
  for (const QJsonValue &call : control.journal()) entries << call.toObject().value("entry").toString();
  return entries;
}

void setSetting(const char *key, const QVariant &value) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue(key, value);
  store->sync();
}

const char kNoInternet[] = "Unable to connect to the Internet.\nPlease check and try again.";
const char kEndConference[] = "You are about to end this conference \nfor all attendees.";
const char kCustomConferenceText[] = "Dial 555 0100\nPIN <b>4242</b>";

// The service data of the road: the provider's page, not the count of
// polls, decides when a single sign-on token is signed in.
void roadServiceData(QJsonObject &data) { data["ssoValidationPolls"] = 1000000; }

QString ownUserNumber() {
  return QString::number(PlixConference::getInstance()->getConferenceInfo()->self.participantId);
}

}  // namespace

class HomeRoadTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  FakeNetworkManager m_network;
  FakeLogind m_logind;
  IdentityPage m_identityPage;
  QTemporaryDir m_folder;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<ChatAnswerer> m_chat;
  PlixConference *m_conference = nullptr;
  QString m_signedInToken;

  // Types the demo user's name and password into the sign-in window and sends them.
  void typeCredentials() {
    QWidget *signIn = typeDemoAccount();
    QVERIFY(signIn);
    QTest::keyClick(child<QLineEdit>(signIn, "passwordEdit"), Qt::Key_Return);
  }

  // The call selection that follows the entry into the meeting, answered
  // with "no audio" (its close button).
  void joinWithoutAudio() {
    QWidget *choice = nullptr;
    if (QTest::qWaitFor([&] { return (choice = visibleWindow("VoiceConnection")) != nullptr; }, 5000))
      click(choice, "closeButton");
    QTRY_VERIFY(!visibleWindow("VoiceConnection"));
  }

  // Signs in and waits until chat is up (its first history came): the bar
  // refuses a logout before that.
  void signInWithPassword() {
    QSignalSpy entered(m_conference, &PlixConference::sig_loginComplete);
    QSignalSpy chatHistory(m_conference, &PlixConference::sig_displayHistory);
    typeCredentials();
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isLoggedIn() && !entered.isEmpty(), kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!chatHistory.isEmpty(), kMeetingWaitMs);
    joinWithoutAudio();
  }

 private slots:
  void initTestCase() {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_network.start(FakeNetworkManager::ConnectivityFull, FakeNetworkManager::StateConnectedGlobal));
    QVERIFY(m_logind.start());
    QVERIFY(m_identityPage.start(m_folder.filePath("identity")));
    QVERIFY(ControllerTesting::prepare(m_control));
    // The program trusts the test authority, and its sign-on page is the test's.
    QString config = TestSupport::shippedConfigWith("CACertificateFile", m_identityPage.caFile());
    config.replace(QRegularExpression("<SSOLoginURL>[^<]*</SSOLoginURL>"),
                   "<SSOLoginURL>" + m_identityPage.pageAddress() + "</SSOLoginURL>");
    TestSupport::makeProgramFolder(config);
    QVERIFY(ControllerTesting::loadServiceData(m_control, roadServiceData));
    // The service learns of the sign-in a little after the page answered
    // (with its cookie), as a real provider's back end would.
    m_identityPage.onSignedIn = [this](const QString &token) {
      QTimer::singleShot(1500, this, [this, token] {
        m_signedInToken = token;
        SSOUser user;
        user.user = ControllerTesting::kDemoUser;
        user.response.httpStatus = 200;
        user.response.status = 1;
        m_control.qvstub_scriptSSOUser(&user);
      });
    };
    Timings &timings = Timings::instance();
    timings.homeFirstScreenDelayMs = 0;
    timings.ssoLoginCheckMs = 200;
    timings.networkCheckPeriodMs = 200;
    timings.toastMessageMs = 1500;
    timings.chatToastMs = 60000;
    timings.hostRequestAckTimeoutMs = 1000;  // a start with nobody else in the meeting
    setSetting("ShowQuickTourOnStart", true);
    setSetting("ShowEndMeetingDialog", true);
    SharedDialogServices::useProgramServices();
    m_conference = PlixConference::getInstance();
    m_bar = std::make_unique<TestHomeBar>();
    m_chat = std::make_unique<ChatAnswerer>();
    m_bar->show();
    QWidget *signIn = waitForWindow("Loginscreen");
    QVERIFY(signIn);
    QVERIFY(saveScreenshot(signIn, "road", "01-signin"));
  }

  void cleanup() { VERIFY_NO_CONNECTION_WARNINGS(); }

  // "Forgot password?": a malformed name is refused in the window, a known
  // one gets the notice, whose close brings the sign-in window back.
  void passwordRecovery() {
    click(visibleWindow("Loginscreen"), "forgotPwdButton");
    QWidget *recovery = waitForWindow("ForgotDialog");
    QVERIFY(recovery);
    auto *name = child<QLineEdit>(recovery, "mailIdEdit");
    QTest::keyClicks(name, "nobody");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(child<QLabel>(recovery, "errorBannerLbl")->text(), QString("Invalid Username"));
    QVERIFY(saveScreenshot(recovery, "road", "02-recovery-error"));
    name->clear();
    QTest::keyClicks(name, ControllerTesting::kDemoUser);
    click(recovery, "submitBtn");
    QWidget *notice = waitForWindow("LoginPwdRecoveryConfirmationDialog");
    QVERIFY(notice);
    QCOMPARE(ControllerTesting::callArguments(m_control, "RecoverPasswordfromUsername").value(0),
             QString(ControllerTesting::kDemoUser));
    QVERIFY(saveScreenshot(notice, "road", "03-recovery-sent"));
    click(notice, "closeButton");
    QVERIFY(waitForWindow("Loginscreen"));
    QTRY_VERIFY(!visibleWindow("ForgotDialog") && !visibleWindow("LoginPwdRecoveryConfirmationDialog"));
  }

  // The provider's page closed by the user while a token validation is on
  // its way ends the single sign-on there: the answer that still comes (the
  // token is not signed in yet) opens nothing and the polling has stopped;
  // the bar's buttons bring the sign-in window back.
  void singleSignOnPageClosedWhileValidating() {
    click(visibleWindow("Loginscreen"), "loginWithOctaButton");
    QWidget *email = waitForWindow("SSOEmailDialog");
    QVERIFY(email);
    auto *address = child<QLineEdit>(email, "mailIdEdit");
    address->clear();
    QTest::keyClicks(address, ControllerTesting::kDemoUser);
    m_control.qvstub_setGate("ValidateIDPToken", 1);
    const int pageRequests = m_identityPage.requests().size();
    click(email, "continueBtn");
    QWidget *web = waitForWindow("WebViewSSOWin");
    QVERIFY(web);
    QTRY_VERIFY_WITH_TIMEOUT(m_identityPage.requests().size() > pageRequests, kMeetingWaitMs);
    QVERIFY(ControllerTesting::waitBlocked(m_control, "ValidateIDPToken"));
    QSignalSpy answered(m_conference, &PlixConference::sig_validateIDPToken);
    web->close();
    QTRY_VERIFY(!visibleWindow("WebViewSSOWin"));
    m_control.qvstub_setGate("ValidateIDPToken", 0);
    QVERIFY(answered.wait(kMeetingWaitMs));
    QCOMPARE(QString::fromStdString(answered.first().first().value<SSOUser>().response.message),
             QString("SSO validation pending"));
    QTest::qWait(3 * Timings::instance().ssoLoginCheckMs);  // no poll follows
    QVERIFY(!visibleWindow("Loginscreen"));
    QVERIFY(!visibleWindow("AlertDialog"));
    QCOMPARE(m_control.calls("ValidateIDPToken").size(), 1);
    QVERIFY(!m_conference->isLoggedIn());
    click(m_bar.get(), "ParticipantList");
    QVERIFY(waitForWindow("Loginscreen"));
    m_control.qvstub_clearJournal();
  }

  // "Single Sign-On": the work address finds the provider, whose page opens
  // in the embedded browser with a fresh token; signing in there signs the
  // program in, and the company cookie of the page's own host is kept.
  void singleSignOn() {
    click(visibleWindow("Loginscreen"), "loginWithOctaButton");
    QWidget *email = waitForWindow("SSOEmailDialog");
    QVERIFY(email);
    auto *address = child<QLineEdit>(email, "mailIdEdit");
    address->clear();
    QTest::keyClicks(address, ControllerTesting::kDemoUser);
    QVERIFY(saveScreenshot(email, "road", "04-sso-email"));
    const int earlierRequests = m_identityPage.requests().size();
    click(email, "continueBtn");

    QWidget *web = waitForWindow("WebViewSSOWin");
    QVERIFY(web);
    QTRY_VERIFY_WITH_TIMEOUT(m_identityPage.requests().size() > earlierRequests, kMeetingWaitMs);
    const QUrlQuery query(m_identityPage.requests().at(earlierRequests).section('?', 1));
    const QString token = QString::fromUtf8(QByteArray::fromBase64(query.queryItemValue("IDPToken").toLatin1()));
    QVERIFY2(QRegularExpression("^\\{[0-9a-f-]{36}\\}$").match(token).hasMatch(), qPrintable(token));
    QCOMPARE(QByteArray::fromBase64(query.queryItemValue("Email").toLatin1()), QByteArray(ControllerTesting::kDemoUser));
    QCOMPARE(query.queryItemValue("IDP"), QString("plix-demo-idp"));
    auto *view = web->findChild<QWebEngineView *>("WebBrowser");
    QVERIFY(view);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(view->title() == "Plix Test Identity", kMeetingWaitMs);
    QTest::qWait(500);  // painted
    QVERIFY(saveScreenshot(web, "road", "05-sso-page"));
    QVERIFY(!m_conference->isLoggedIn());  // polling: not signed in yet

    xClick(view->mapToGlobal(view->rect().center()));
    QTRY_COMPARE_WITH_TIMEOUT(m_signedInToken, token, kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isLoggedIn(), kMeetingWaitMs);
    QTRY_VERIFY(!visibleWindow("WebViewSSOWin"));
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("SSOCompany").toString(),
             QString("Plix Demo Company"));
    const int signIns = m_control.calls("GetAccountDetails").size();
    QCOMPARE(ControllerTesting::callArguments(m_control, "GetAccountDetails", signIns - 1).value(2),
             QString::fromLatin1(("0:" + token).toUtf8().toBase64()));
  }

  // After the sign-in the quick tour shows; its choice is kept at once.
  void quickTour() {
    QWidget *tour = waitForWindow("QuickTourDialog");
    QVERIFY(tour);
    QVERIFY(saveScreenshot(tour, "road", "06-quick-tour"));
    auto *box = child<QCheckBox>(tour, "showMessageOnStartCheckBox");
    QVERIFY(box->isChecked());
    box->click();
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("ShowQuickTourOnStart").toBool(), false);
    click(tour, "closeButton");
    QTRY_VERIFY(!visibleWindow("QuickTourDialog"));
  }

  // The bar's invite button: the invitation built from the meeting, copied
  // whole; the copy's notice, then the dialog goes.
  void invitation() {
    joinWithoutAudio();
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isInMeeting() && !child<QLabel>(m_bar.get(), "MeetingID")->text().isEmpty(),
                             kMeetingWaitMs);
    click(m_bar.get(), "ParticipantList");
    QWidget *invite = waitForWindow("MeetingInvite");
    QVERIFY(invite);
    QVERIFY(saveScreenshot(invite, "road", "07-invitation"));
    click(invite, "fullInviteButton");
    const QString text = QApplication::clipboard()->text();
    const QString link = "https://conference.plix.example/join/" + QString(ControllerTesting::kDemoMeetingId);
    QVERIFY2(text.startsWith("Hello, \n\nYou're invited to join a Meeting using Plix Conference\n\n"
                             "Join from PC or Mac: " + link + "\n\nMobile One-tap: "),
             qPrintable(text));
    QVERIFY2(text.contains("\nEnter Conference Code: 8675309\n"), qPrintable(text));
    QVERIFY(text.endsWith("\n========\n\nThank you for using Plix Conference.\n"));
    auto *copied = invite->findChild<ToastMessage *>();
    QVERIFY(copied && QTest::qWaitForWindowExposed(copied));
    QVERIFY(saveScreenshot(copied, "road", "08-invitation-copied"));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("MeetingInvite"), kMeetingWaitMs);
  }

  // "Hangup My Call" in the hang-up options (opened as the connected
  // drop-down's hang-up button does) without a call of one's own asks
  // whether to end the conference call for everybody; declined, nothing ends.
  void hangUpOptionsAskBeforeEndingTheConference() {
    m_conference->displayHangUpCallOptions();
    QWidget *options = waitForWindow("HangupCall");
    QVERIFY(options);
    QVERIFY(saveScreenshot(options, "road", "09-hang-up-options"));
    click(options, "hangupMyCallButton");
    QTRY_VERIFY(!visibleWindow("HangupCall"));
    AlertDialog *question = waitForAlert(kEndConference);
    QVERIFY(question);
    QCOMPARE(question->findChild<QLabel *>("alertTitle")->text(), QString("End this conference?"));
    QVERIFY(saveScreenshot(question, "road", "10-end-conference-question"));
    click(question, "cancelButton");
    QTRY_VERIFY(!visibleAlert(kEndConference));
    // A second opening, cancelled, only closes the options.
    m_conference->displayHangUpCallOptions();
    options = waitForWindow("HangupCall");
    QVERIFY(options);
    click(options, "cancelButton");
    QTRY_VERIFY(!visibleWindow("HangupCall"));
    QVERIFY(m_conference->isLoggedIn());
    QVERIFY(!calledEntries(m_control).contains("EndConference"));
  }

  // Another location of the same account asks for the meeting: the bar asks
  // the user, who keeps it; the other location is told so.
  void anotherLocationAsksForTheMeeting() {
    ChannelPeer asker(ControllerTesting::kDemoMeetingId, "31003");
    ModalHandler user([] { return visibleAlert("Meeting is attempted at another location."); },
                      [](QWidget *question) {
                        saveScreenshot(question, "road", "11-meeting-asked-elsewhere");
                        click(question, "cancelButton");
                      });
    QCOMPARE(asker.send("Request", ownUserNumber().toStdString()), 200);
    QVERIFY(asker.waitFor("Ack"));
    CtrlIntrptMessage answer;
    QVERIFY(asker.waitFor("Reject", &answer));
    QVERIFY(user.handled());
    QCOMPARE(answer.target, std::string("31003"));
    QTest::qWait(200);
    QVERIFY(m_conference->isLoggedIn());
    QVERIFY(!calledEntries(m_control).contains("RemoveUserFromConference"));
  }

  // The bar's notices.
  void notices() {
    ToastStack toasts(&ToastDialog::create);
    toasts.show(36, ParticipantJoined, "Gale Guest", 0, QString(), false, "2");
    toasts.show(61, ChatMessage, "Gale Guest", 0, "Hello from the other side of the meeting", false, "2");
    ChatToast *hand = toasts.show(36, HandRaised, "Gale Guest", 0, QString(), false, "2");
    QVERIFY(QTest::qWaitForWindowExposed(hand));
    QVERIFY(saveScreenshot(hand, "road", "12-toast-hand"));
    QCOMPARE(toasts.toasts().last()->getToastPosition(), 3);
    click(toasts.toasts().at(1), "closeButton");
    QCOMPARE(toasts.toasts().size(), 2);
    QCOMPARE(toasts.toasts().last()->pos(), ToastDialog::restingPlace(36) - QPoint(0, 36 + ToastStack::kGap));
    m_bar->showGenericToast("RECORDING ON", "Meeting is being recorded.");
    QWidget *notice = waitForWindow("GenericToastDialog");
    QVERIFY(notice);
    QVERIFY(saveScreenshot(notice, "road", "13-notice"));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("GenericToastDialog"), kMeetingWaitMs);
  }

  // The internet goes: the bar says so and keeps the meeting; it comes back
  // and the alert goes.
  void internetGoesAndComesBack() {
    QVERIFY(m_network.setConnectivity(FakeNetworkManager::ConnectivityNone));
    AlertDialog *lost = waitForAlert(kNoInternet);
    QVERIFY(lost);
    QVERIFY(saveScreenshot(lost, "road", "14-internet-lost"));
    QVERIFY(m_conference->isLoggedIn());
    QVERIFY(m_network.setConnectivity(FakeNetworkManager::ConnectivityFull));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleAlert(kNoInternet), kMeetingWaitMs);
  }

  // "End Entire Meeting" in the hang-up options, confirmed: the meeting ends
  // for everybody and the sign-in window comes back.
  void endMeetingForEverybody() {
    m_conference->displayHangUpCallOptions();
    QWidget *options = waitForWindow("HangupCall");
    QVERIFY(options);
    click(options, "endMyMeetingButton");
    AlertDialog *question = waitForAlert("You are about to end this meeting \nfor all attendees.");
    QVERIFY(question);
    QVERIFY(saveScreenshot(question, "road", "15-end-meeting-question"));
    click(question, "okButton");
    QVERIFY(waitForWindow("Loginscreen"));
    QTRY_VERIFY(!m_conference->isLoggedIn());
    QVERIFY(calledEntries(m_control).contains("EndConferenceMeeting"));
    QCOMPARE(m_bar->quits, 0);
  }

  // An account that needs a billing code: the service asks for it before the
  // meeting starts and takes the digits typed. The meeting brings its own
  // conference-call text, which the audio button then shows (as plain text)
  // and the invitation carries instead of the dial-in details.
  void billingCodeAndCustomConferenceText() {
    QVERIFY(ControllerTesting::loadServiceData(m_control, [](QJsonObject &data) {
      roadServiceData(data);
      QJsonArray accounts = data["accounts"].toArray();
      QJsonObject demo = accounts[0].toObject();
      demo["billingCodeRequired"] = true;
      accounts[0] = demo;
      data["accounts"] = accounts;
    }));
    m_control.qvstub_clearJournal();
    bool signInGone = false;
    ModalHandler user([] { return visibleWindow("BillingCodeDialog"); },
                      [&](QWidget *billing) {
                        signInGone = !visibleWindow("Loginscreen");
                        QTest::keyClicks(child<QLineEdit>(billing, "billingCodeEdit"), "12x34");
                        saveScreenshot(billing, "road", "16-billing-code");
                        click(billing, "submitButton");
                      });
    typeCredentials();
    QTRY_VERIFY_WITH_TIMEOUT(user.handled(), kMeetingWaitMs);
    QVERIFY(signInGone);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("UpdateBillingCode").size(), 1, kMeetingWaitMs);
    QCOMPARE(ControllerTesting::callArguments(m_control, "UpdateBillingCode").value(2), QString("1234"));
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isInMeeting(), kMeetingWaitMs);
    QTRY_VERIFY(!visibleWindow("BillingCodeDialog"));
    joinWithoutAudio();

    // The host gives the meeting its own conference-call text.
    ConferenceCallDetails custom = m_conference->getMeetingCustomInfo();
    custom.customInfoFlag = 1;
    custom.customInfo = kCustomConferenceText;
    m_conference->updateConferenceSettings(custom, m_conference->getConferenceSettings(),
                                           m_conference->getAccountSetting());
    QTRY_COMPARE_WITH_TIMEOUT(m_conference->getMeetingCustomInfo().customInfo, QString(kCustomConferenceText),
                              kMeetingWaitMs);
    click(m_bar.get(), "ConferenceServiceInfoButton");
    QWidget *text = waitForWindow("CustomizeConfCall");
    QVERIFY(text);
    QVERIFY(!visibleWindow("AudioSettingsMenu"));
    QVERIFY(saveScreenshot(text, "road", "17-conference-call-text"));
    click(text, "closeButton");
    QTRY_VERIFY(!visibleWindow("CustomizeConfCall"));

    click(m_bar.get(), "ParticipantList");
    QWidget *invite = waitForWindow("MeetingInvite");
    QVERIFY(invite);
    click(invite, "fullInviteButton");
    const QString invitation = QApplication::clipboard()->text();
    QVERIFY2(invitation.contains("\n\nConference Call Info: \n" + QString(kCustomConferenceText) + "\n\n========\n"),
             qPrintable(invitation));
    QVERIFY(!invitation.contains("Dial Toll"));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("MeetingInvite"), kMeetingWaitMs);

    m_bar->on_preferenceLogout();
    QVERIFY(waitForWindow("Loginscreen"));
    QTRY_VERIFY(!m_conference->isLoggedIn());
    QVERIFY(ControllerTesting::loadServiceData(m_control, roadServiceData));
  }

  // The preferences' logout, once chat is up: back to the sign-in window.
  void logout() {
    signInWithPassword();
    m_bar->on_preferenceLogout();
    QVERIFY(waitForWindow("Loginscreen"));
    QTRY_VERIFY(!m_conference->isLoggedIn());
    QCOMPARE(m_bar->quits, 0);
  }

  // Starting the meeting while it runs at another location of the account:
  // the bar waits while that location is asked; refused, it says so and
  // goes back to the sign-in window.
  void startRefusedWhileTheMeetingRunsElsewhere() {
    signInWithPassword();
    ChannelPeer elsewhere(ControllerTesting::kDemoMeetingId, "31001");
    ControllerTesting::stopListening();  // the meeting goes on at the server without this program
    QTest::qWait(50);
    QCOMPARE(m_bar->quits, 0);  // a listener's stop outside a leave ends nothing
    m_bar->displayLoginDialog();
    typeCredentials();
    AlertDialog *waiting = waitForAlert("Active meeting detected. \nPlease wait... ");
    QVERIFY(waiting);
    QVERIFY(saveScreenshot(waiting, "road", "18-meeting-runs-elsewhere"));
    CtrlIntrptMessage request;
    QVERIFY(elsewhere.waitFor("Request", &request));
    bool waitingGone = false;
    ModalHandler user([] { return visibleAlert("Active Meeting confirmed. \nUnable to start Meeting"); },
                      [&](QWidget *refused) {
                        waitingGone = !visibleAlert("Active meeting detected. \nPlease wait... ");
                        click(refused, "centerButton");
                      });
    QCOMPARE(elsewhere.send("Ack", request.senderInstanceId), 200);
    QCOMPARE(elsewhere.send("Reject", request.senderInstanceId), 200);
    QVERIFY(waitForWindow("Loginscreen"));
    QVERIFY(user.handled());
    QVERIFY(waitingGone);
    QCOMPARE(m_bar->quits, 0);
  }

  // Closing the bar while signed in asks first; confirmed, the meeting is
  // ended at the server and the program ends.
  void quitWithTheQuestion() {
    signInWithPassword();
    m_control.qvstub_clearJournal();
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "CloseButton"), Qt::LeftButton);
    AlertDialog *question = waitForAlert("You are about to end this meeting \nfor all attendees.");
    QVERIFY(question);
    click(question, "okButton");
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    const QStringList entries = calledEntries(m_control);
    QVERIFY2(entries.contains("EndConference") && entries.contains("ListenInterruptNodeStop"),
             qPrintable(entries.join(',')));
    QVERIFY(saveScreenshot(m_bar.get(), "road", "19-after-quit"));
  }
  // Sleep leaves the meeting (logind waits for it), the wake-up asks for the
  // meeting again; a locked or switched session with nothing shared changes
  // nothing.
  void sleepAndWakeUp() {
    m_bar->displayLoginDialog();
    signInWithPassword();
    m_logind.lockSession(true);
    m_logind.setSessionActive(false);
    m_logind.setSessionActive(true);
    m_logind.lockSession(false);
    QTest::qWait(200);
    QVERIFY(m_conference->isLoggedIn());
    m_control.qvstub_clearJournal();
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    m_logind.announceSleep(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kMeetingWaitMs);
    QVERIFY(calledEntries(m_control).contains("RemoveUserFromConference"));
    m_logind.announceSleep(false);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("GetConferenceMeetingDetails"), kMeetingWaitMs);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
  }

};

QTEST_MAIN(HomeRoadTest)
#include "tst_homeroad.moc"
