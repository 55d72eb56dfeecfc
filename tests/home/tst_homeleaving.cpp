// Leaving a meeting from the home bar against the engine's simulated
// service, and what happens around it: closing with and without the
// question, without network, ending the meeting for everybody, logging out,
// removal by the server, the server's errors and time limit, the internet
// going and coming back, sleep and wake-up announced by a stand-in logind on
// a private bus, and another location of the account asking for the meeting.

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "channelpeer.h"
#include "controllertesting.h"
#include "fakenetworkmanager.h"
#include "home/alertdialog.h"
#include "home/loginscreen.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace HomeTesting;
using ControllerTesting::kMeetingWaitMs;

namespace {

QStringList calledEntries(const EngineControl &control) {
  QStringList entries;
  for (const QJsonValue &call : control.journal()) entries << call.toObject().value("entry").toString();
  return entries;
}

// The visible alert with the description, or null.
AlertDialog *shownAlert(const QString &description) {
  for (QWidget *window : QApplication::topLevelWidgets()) {
    auto *alert = qobject_cast<AlertDialog *>(window);
    if (alert && alert->isVisible() && alert->findChild<QLabel *>("description")->text() == description) return alert;
  }
  return nullptr;
}

int shownAlerts(const QString &description) {
  int count = 0;
  for (QWidget *window : QApplication::topLevelWidgets()) {
    auto *alert = qobject_cast<AlertDialog *>(window);
    count += alert && alert->isVisible() && alert->findChild<QLabel *>("description")->text() == description;
  }
  return count;
}

void answer(AlertDialog *alert, const char *button) {
  QVERIFY(alert);
  QTest::mouseClick(alert->findChild<QPushButton *>(button), Qt::LeftButton);
}

void setShowEndMeetingDialog(bool show) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("ShowEndMeetingDialog", show);
  store->sync();
}

const char kEndMeetingText[] = "You are about to end this meeting \nfor all attendees.";
const char kNoInternet[] = "Unable to connect to the Internet.\nPlease check and try again.";
const char kMeetingAskedFor[] = "Meeting is attempted at another location.";

// Scripts the entry's answer as a table gives it: "<HTTP status>/<status>",
// or "never": the call is held at its gate, which opens when the returned
// holder goes.
std::unique_ptr<GateOpener> scriptAnswer(EngineControl &control, const char *entry, const QString &answer) {
  if (answer == "never") return std::make_unique<GateOpener>(control, entry, 60000);
  const QStringList parts = answer.split('/');
  if (parts.size() == 2) control.qvstub_scriptAnswer(entry, parts[0].toInt(), parts[1].toInt(), "");
  return nullptr;
}

// Every leave step waits this long at most in the tests whose server never
// answers, and the default elsewhere.
void limitLeaveSteps(bool shortLimit) { Timings::instance().leaveStepAnswerMs = shortLimit ? 500 : 15000; }

// The calls came in this order, each at least once.
bool calledInOrder(const QStringList &entries, const QStringList &order) {
  int last = -1;
  for (const QString &entry : order) {
    const int at = entries.indexOf(entry, last + 1);
    if (at < 0) return false;
    last = at;
  }
  return true;
}

}  // namespace

class HomeLeavingTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  FakeLogind m_logind;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<ChatAnswerer> m_chat;
  PlixConference *m_conference = nullptr;

  void enterMeeting() {
    ControllerTesting::enterMeeting();
    QTRY_VERIFY_WITH_TIMEOUT(!m_bar->findChild<QLabel *>("MeetingID")->text().isEmpty(), kMeetingWaitMs);
    QTRY_VERIFY(m_conference->isLoggedIn());
    QTest::qWait(50);  // chat comes up
    m_control.qvstub_clearJournal();
  }

  bool signInWindowShown() { return QTest::qWaitFor([] { return visibleWindow("Loginscreen"); }, kMeetingWaitMs); }

  // Logs out from the preferences, trying until the bar takes it (it does
  // not while another leave runs), which its meeting number leaving the bar
  // shows.
  bool logOut() {
    return QTest::qWaitFor(
        [&] {
          m_bar->on_preferenceLogout();
          return m_bar->findChild<QLabel *>("MeetingID")->text().isEmpty();
        },
        kMeetingWaitMs);
  }

  // Everything left at the server ends; the bar is back at its resting state.
  void startOver() {
    if (m_conference->isLoggedIn()) {
      // The meeting ends behind the bar's back, so first as the bar's own
      // leaving does: the details poll stops and its last request is
      // answered (unless the bar is leaving by itself). An answer after the
      // end would be the service's "Meeting Not Started", a server error
      // whose alert the bar would still hold at the next test.
      m_conference->stopMeetingTimer();
      const quint64 asked = m_conference->meetingDetailsAsked();
      QTest::qWaitFor(
          [&] { return asked == 0 || !m_conference->isLoggedIn() || m_conference->isConferenceInfoAskedAfter(asked - 1); },
          kMeetingWaitMs);
    }
    if (m_conference->isLoggedIn())
      ControllerTesting::leaveMeeting();
    else
      ControllerTesting::stopListening();
    // Alerts are answered, as a user would close them: one only hidden stays
    // the bar's open alert of its kind, and the bar shows no other of that kind.
    for (QWidget *window : QApplication::topLevelWidgets()) {
      if (window == m_bar.get() || !window->isVisible() || window->inherits("PreloaderDialog")) continue;
      if (window->inherits("VoiceConnection") || window->inherits("AlertDialog"))
        QTest::mouseClick(window->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
      if (window->isVisible()) window->hide();
    }
    QVERIFY(ControllerTesting::loadServiceData(m_control, {}));
    m_control.qvstub_reset();
    emit m_conference->sig_NetworkChanged(true, false);
    QTest::qWait(50);  // the bar has seen the end of the listener and the network
    m_bar->quits = 0;
  }

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
    QVERIFY(ControllerTesting::prepare(m_control));
    Timings::instance().homeFirstScreenDelayMs = 0;
    Timings::instance().wakeupCheckMs = 50;
    Timings::instance().networkRecheckMs = 50;
    m_conference = PlixConference::getInstance();
    m_bar = std::make_unique<TestHomeBar>();
    m_chat = std::make_unique<ChatAnswerer>();
    m_bar->show();
    QVERIFY(signInWindowShown());
  }

  void init() { startOver(); }

  void cleanup() { VERIFY_NO_CONNECTION_WARNINGS(); }

  // Nobody signed in: the program ends at once, asking nothing.
  void closeAtSignIn() {
    setShowEndMeetingDialog(true);
    QTest::mouseClick(m_bar->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    QCOMPARE(m_bar->quits, 1);
    QVERIFY(!shownAlert(kEndMeetingText));
  }

  void closeInMeeting_data() {
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("without the question") << false << "" << true;
    QTest::newRow("question confirmed") << true << "okButton" << true;
    QTest::newRow("question declined") << true << "cancelButton" << false;
  }

  // Closing ends the conference and the meeting at the server, stops
  // listening and ends the program.
  void closeInMeeting() {
    QFETCH(bool, ask);
    QFETCH(QString, answer);
    QFETCH(bool, leaves);
    setShowEndMeetingDialog(ask);
    enterMeeting();
    m_bar->close();
    if (ask) {
      QTRY_VERIFY(shownAlert(kEndMeetingText));
      ::answer(shownAlert(kEndMeetingText), answer.toLatin1());
    }
    if (!leaves) {
      QTest::qWait(200);
      QCOMPARE(m_bar->quits, 0);
      QVERIFY(m_conference->isLoggedIn());
      QVERIFY(!calledEntries(m_control).contains("EndConference"));
      return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    const QStringList entries = calledEntries(m_control);
    QVERIFY2(entries.indexOf("EndConference") >= 0 &&
                 entries.indexOf("EndConference") < entries.indexOf("EndConferenceMeeting") &&
                 entries.indexOf("EndConferenceMeeting") < entries.lastIndexOf("ListenInterruptNodeStop"),
             qPrintable(entries.join(',')));
    QVERIFY(m_bar->findChild<QLabel *>("MeetingID")->text().isEmpty());
  }

  void leavingEndsRemoteControlAndTakesTheRoleBack_data() {
    QTest::addColumn<bool>("rolePassed");
    QTest::addColumn<bool>("network");
    QTest::newRow("role passed on") << true << true;
    QTest::newRow("role passed on, without network") << true << false;
    QTest::newRow("role with the user") << false << true;
  }

  // Leaving ends remote control of the own screen, share or not, and takes
  // a presenter role passed to another participant back.
  void leavingEndsRemoteControlAndTakesTheRoleBack() {
    QFETCH(bool, rolePassed);
    QFETCH(bool, network);
    setShowEndMeetingDialog(false);
    enterMeeting();
    if (rolePassed) m_conference->on_returnPresenterRole(PresenterRoleState_Start);
    if (!network) emit m_conference->sig_NetworkChanged(false, false);
    QSignalSpy remoteControlEnded(m_conference, &PlixConference::sig_endRemoteControl);
    QSignalSpy roleTakenBack(m_conference, &PlixConference::sig_revokePresenterRole);
    QTest::qWait(1);
    m_bar->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    QCOMPARE(remoteControlEnded.count(), 1);
    QCOMPARE(roleTakenBack.count(), rolePassed ? 1 : 0);
    if (rolePassed) QCOMPARE(roleTakenBack.first().first().toBool(), false);  // no own share follows
    m_conference->on_returnPresenterRole(PresenterRoleState_Stop);
  }

  // Leaving closes the meeting's windows that are still open: here the
  // presenter warning and the computer-audio settings.
  void leavingClosesTheMeetingsWindows() {
    setShowEndMeetingDialog(false);
    enterMeeting();
    m_conference->on_returnPresenterRole(PresenterRoleState_Start);
    QTest::mouseClick(m_bar->findChild<QPushButton *>("PlayButton"), Qt::LeftButton);
    const QString warning = "Presenter is sharing screen. Starting screen share will revoke the presenter role.";
    QTRY_VERIFY(shownAlert(warning));
    m_bar->on_displayComputerAudioSettings(true, false, false);
    QTRY_VERIFY(visibleWindow("ComputerAudio"));
    m_bar->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    QVERIFY(!shownAlert(warning));
    QVERIFY(!visibleWindow("ComputerAudio"));
    m_conference->on_returnPresenterRole(PresenterRoleState_Stop);
  }

  // Before joining (the call selection is up) closing asks nothing.
  void closeBeforeJoining() {
    setShowEndMeetingDialog(true);
    enterMeeting();
    m_bar->displayCallSelectionDialog();
    QTRY_VERIFY(visibleWindow("VoiceConnection"));
    TestSupport::TraceCapture trace;
    QTest::mouseClick(m_bar->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    QVERIFY(!shownAlert(kEndMeetingText));
    QVERIFY(calledEntries(m_control).contains("EndConference"));
    QVERIFY(!visibleWindow("VoiceConnection"));
    // The leave asks nothing more: the call selection is not made again.
    QVERIFY(!trace.contains("displayCallSelectionDialog"));
  }

  // A chat panel whose start failed, or never ends, does not hold the
  // meeting: closing ends the program (once, however often the user
  // clicks), and the logout comes back to the sign-in window, the leave
  // having waited for the start at most its step's time limit.
  void chatStartFails_data() {
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("startEnds");
    QTest::newRow("close") << "close" << true;
    QTest::newRow("second close") << "second close" << true;
    QTest::newRow("logout") << "logout" << true;
    QTest::newRow("close, the start never ends") << "close" << false;
    QTest::newRow("logout, the start never ends") << "logout" << false;
  }
  void chatStartFails() {
    QFETCH(QString, road);
    QFETCH(bool, startEnds);
    limitLeaveSteps(!startEnds);
    const auto limitBack = qScopeGuard([] { limitLeaveSteps(false); });
    setShowEndMeetingDialog(false);
    // The engine's own chat start is the one that counts here.
    m_chat.reset();
    const auto chatBack = qScopeGuard([this] { m_chat = std::make_unique<ChatAnswerer>(); });
    TestSupport::TraceCapture trace;
    const std::unique_ptr<GateOpener> gate =
        scriptAnswer(m_control, "ChatSetPresenceStatus", startEnds ? "500/0" : "never");
    enterMeeting();
    if (startEnds)
      QTRY_VERIFY_WITH_TIMEOUT(trace.contains("on_chatInitFailed"), kMeetingWaitMs);
    else
      QVERIFY(ControllerTesting::waitBlocked(m_control, "ChatSetPresenceStatus"));
    if (road == "logout") {
      m_bar->on_preferenceLogout();
      QVERIFY(signInWindowShown());
      QVERIFY(calledEntries(m_control).contains("RemoveUserFromConference"));
      QVERIFY(!m_conference->isLoggedIn());
      if (!startEnds) QVERIFY(trace.contains("Leaving: no answer at ChatStart"));
      QCOMPARE(m_bar->quits, 0);
      return;
    }
    QTest::mouseClick(m_bar->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    if (road == "second close") QTest::mouseClick(m_bar->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    QVERIFY(calledInOrder(calledEntries(m_control), {"ChatUnInit", "EndConference", "ListenInterruptNodeStop"}));
    QTest::qWait(100);
    QCOMPARE(m_bar->quits, 1);
  }

  // Another location of the account asks for the meeting: the user gives it
  // up, keeps it (the other location is told), or does not answer in time,
  // which gives it up. Given up, the user leaves the meeting, the listener
  // stops and the sign-in window comes back, also when the server refuses
  // to pass the answer on.
  void anotherLocationAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("givenUp");
    QTest::addColumn<int>("answerSendStatus");
    QTest::newRow("given up") << "okButton" << true << 200;
    QTest::newRow("given up, answer not delivered") << "okButton" << true << 500;
    QTest::newRow("kept") << "cancelButton" << false << 200;
    QTest::newRow("no answer") << "" << true << 200;
  }
  void anotherLocationAsks() {
    QFETCH(QString, answer);
    QFETCH(bool, givenUp);
    QFETCH(int, answerSendStatus);
    Timings::instance().activeMeetingAnswerMs = answer.isEmpty() ? 300 : 60000;
    enterMeeting();
    ChannelPeer asker(ControllerTesting::kDemoMeetingId, "31003");
    bool asked = false;
    ModalHandler user([] { return visibleAlert(kMeetingAskedFor); },
                      [&](QWidget *question) {
                        asked = true;
                        if (!answer.isEmpty()) ::answer(qobject_cast<AlertDialog *>(question), answer.toLatin1());
                      });
    const int ownNumber = m_conference->getConferenceInfo()->self.participantId;
    QCOMPARE(asker.send("Request", std::to_string(ownNumber)), 200);
    QVERIFY(asker.waitFor("Ack"));
    if (answerSendStatus != 200) m_control.qvstub_scriptAnswer("SendCtrlIntrptMessage", answerSendStatus, 0, "");
    if (!givenUp) {
      QVERIFY(asker.waitFor("Reject"));
      QVERIFY(asked);
      QTest::qWait(200);
      QVERIFY(m_conference->isLoggedIn());
      QVERIFY(!calledEntries(m_control).contains("RemoveUserFromConference"));
      return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(asked, kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("RemoveUserFromConference"), kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("ListenInterruptNodeStop"), kMeetingWaitMs);
    QVERIFY(signInWindowShown());
    QVERIFY(!m_conference->isLoggedIn());
    QVERIFY(!shownAlert(kMeetingAskedFor));
    QCOMPARE(m_bar->quits, 0);
  }

  // The meeting is given up to another location however the server answers
  // the leaving (a user already gone is answered 5), also when the leaving
  // is refused because a participant's removal runs: the other location
  // gets its Accept, the listener stops and every binding goes, the sign-in
  // window comes back, and a close there ends the program.
  void handOverEndsWhateverTheLeavingGets_data() {
    QTest::addColumn<QString>("leaving");
    QTest::newRow("left") << "200/1";
    QTest::newRow("answered with status 0") << "200/0";
    QTest::newRow("already gone") << "200/5";
    QTest::newRow("HTTP 500") << "500/0";
    QTest::newRow("no answer") << "0/0";
    QTest::newRow("never answered") << "never";
    QTest::newRow("refused while a removal runs") << "removal runs";
  }
  void handOverEndsWhateverTheLeavingGets() {
    QFETCH(QString, leaving);
    const bool held = leaving == "never" || leaving == "removal runs";
    limitLeaveSteps(held);
    const auto limitBack = qScopeGuard([] { limitLeaveSteps(false); });
    Timings::instance().activeMeetingAnswerMs = 60000;
    enterMeeting();
    std::unique_ptr<GateOpener> gate = scriptAnswer(m_control, "RemoveUserFromConference",
                                                    leaving == "removal runs" ? "never" : leaving);
    if (leaving == "removal runs") {
      m_conference->removeUserFromConferenceParticipant(4242);
      QVERIFY(ControllerTesting::waitBlocked(m_control, "RemoveUserFromConference"));
    }
    TestSupport::TraceCapture trace;
    ChannelPeer asker(ControllerTesting::kDemoMeetingId, "31003");
    ModalHandler user([] { return visibleAlert(kMeetingAskedFor); },
                      [](QWidget *question) { ::answer(qobject_cast<AlertDialog *>(question), "okButton"); });
    const int ownNumber = m_conference->getConferenceInfo()->self.participantId;
    QCOMPARE(asker.send("Request", std::to_string(ownNumber)), 200);
    QVERIFY(asker.waitFor("Ack"));
    QVERIFY(asker.waitFor("Accept"));
    QVERIFY(signInWindowShown());
    QVERIFY(calledEntries(m_control).contains("ListenInterruptNodeStop"));
    QVERIFY(!m_conference->getConferenceInfo());
    QVERIFY(!m_conference->isLoggedIn());
    if (leaving != "200/1" && leaving != "200/0" && leaving != "200/5")
      QVERIFY(trace.contains("Leaving the meeting failed at the server; the leave goes on") ||
              trace.contains("Leaving the meeting refused"));
    QCOMPARE(m_bar->quits, 0);
    QTest::mouseClick(m_bar->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    QCOMPARE(m_bar->quits, 1);
  }

  // The close button, the window manager's close and the quit request of
  // the application ask once, however often the user tries.
  void secondCloseAsksOnce() {
    setShowEndMeetingDialog(true);
    enterMeeting();
    QTest::mouseClick(m_bar->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    m_bar->close();
    m_bar->onQuitApp();
    QCOMPARE(shownAlerts(kEndMeetingText), 1);
    answer(shownAlert(kEndMeetingText), "cancelButton");
  }

  // Without network nothing reaches the server, and the program still ends.
  void closeWithoutNetwork() {
    setShowEndMeetingDialog(true);
    enterMeeting();
    emit m_conference->sig_NetworkChanged(false, false);
    emit m_conference->sig_NetworkChanged(false, false);
    QTRY_VERIFY(shownAlert(kNoInternet));
    QCOMPARE(shownAlerts(kNoInternet), 1);
    m_bar->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    const QStringList entries = calledEntries(m_control);
    for (const char *entry : {"EndConference", "EndConferenceMeeting", "RemoveUserFromConference"})
      QVERIFY2(!entries.contains(entry), entry);
  }

  // The network comes back: the alert goes, the poll and the listener run
  // again; another "available" notice without an address change does nothing.
  void networkReturns() {
    enterMeeting();
    emit m_conference->sig_NetworkChanged(false, false);
    QTRY_VERIFY(shownAlert(kNoInternet));
    m_control.qvstub_clearJournal();
    emit m_conference->sig_NetworkChanged(true, false);
    QTRY_VERIFY(!shownAlert(kNoInternet));
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("ListenInterruptNodeStart"), kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("GetConferenceMeetingDetails"), kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("ChatReconnectCallbacks"), kMeetingWaitMs);
    m_control.qvstub_clearJournal();
    emit m_conference->sig_NetworkChanged(true, false);
    QTest::qWait(100);
    QVERIFY(!calledEntries(m_control).contains("ListenInterruptNodeStart"));
  }

  // Closing, or ending the meeting for everybody from the hang-up options,
  // ends the conference, then the meeting, then the listener, however the
  // server answers the end of the conference (any answer counts, a
  // participant who is not the host gets 2, a meeting already gone 7) or
  // the meeting's end; a missing answer is logged and the leave goes on.
  // Closing ends the program, the end for everybody comes back to the
  // sign-in window.
  void endingTheConferenceEnds_data() {
    QTest::addColumn<bool>("forEverybody");
    QTest::addColumn<QString>("conferenceEnd");
    QTest::addColumn<QString>("meetingEnd");
    QTest::addColumn<QString>("logged");
    for (const bool everybody : {false, true}) {
      const char *road = everybody ? "end for everybody" : "close";
      QTest::addRow("%s, ended", road) << everybody << "200/1" << "" << "";
      QTest::addRow("%s, meeting already gone", road) << everybody << "200/7" << "" << "";
      QTest::addRow("%s, not the host", road) << everybody << "200/2" << "" << "";
      QTest::addRow("%s, HTTP 500", road) << everybody << "500/0" << "" << "Ending the conference failed at the server";
      QTest::addRow("%s, no answer", road) << everybody << "0/0" << "" << "Ending the conference failed at the server";
      QTest::addRow("%s, never answered", road) << everybody << "never" << "" << "no answer at ConferenceEnd";
      QTest::addRow("%s, meeting end never answered", road) << everybody << "" << "never" << "no answer at MeetingEnd";
    }
  }
  void endingTheConferenceEnds() {
    QFETCH(bool, forEverybody);
    QFETCH(QString, conferenceEnd);
    QFETCH(QString, meetingEnd);
    QFETCH(QString, logged);
    limitLeaveSteps(conferenceEnd == "never" || meetingEnd == "never");
    const auto limitBack = qScopeGuard([] { limitLeaveSteps(false); });
    setShowEndMeetingDialog(false);
    enterMeeting();
    const std::unique_ptr<GateOpener> conferenceGate = scriptAnswer(m_control, "EndConference", conferenceEnd);
    const std::unique_ptr<GateOpener> meetingGate = scriptAnswer(m_control, "EndConferenceMeeting", meetingEnd);
    TestSupport::TraceCapture trace;
    if (forEverybody) {
      m_bar->on_endConfLogout();
      QVERIFY(signInWindowShown());
    } else {
      m_bar->close();
      QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    }
    const QStringList entries = calledEntries(m_control);
    QVERIFY2(calledInOrder(entries, {"EndConference", "EndConferenceMeeting", "ListenInterruptNodeStop"}),
             qPrintable(entries.join(',')));
    QVERIFY(!m_conference->getConferenceInfo());
    QVERIFY(!m_conference->isLoggedIn());
    if (!logged.isEmpty()) QVERIFY2(trace.contains(logged), qPrintable(logged));
    if (!forEverybody) return;
    QCOMPARE(m_bar->quits, 0);
    m_bar->close();
    QCOMPARE(m_bar->quits, 1);
  }

  // Ending the meeting for everybody from the hang-up options returns to
  // the sign-in window; the program goes on.
  void endMeetingForEverybody() {
    setShowEndMeetingDialog(false);
    enterMeeting();
    m_bar->on_endConfLogout();
    QVERIFY(signInWindowShown());
    QTRY_VERIFY_WITH_TIMEOUT(!m_conference->isLoggedIn(), kMeetingWaitMs);
    QCOMPARE(m_bar->quits, 0);
    QVERIFY(calledEntries(m_control).contains("EndConferenceMeeting"));
  }

  // The preferences' logout signs out once chat is up; the sign-in window
  // follows.
  void logout() {
    QSignalSpy chatHistory(m_conference, &PlixConference::sig_displayHistory);
    enterMeeting();
    // Chat is up, with its first history.
    QTRY_VERIFY_WITH_TIMEOUT(chatHistory.count() > 0, kMeetingWaitMs);
    m_bar->on_preferenceLogout();
    QVERIFY(signInWindowShown());
    QTRY_VERIFY_WITH_TIMEOUT(!m_conference->isLoggedIn(), kMeetingWaitMs);
    QVERIFY(calledEntries(m_control).contains("RemoveUserFromConference"));
    QCOMPARE(m_bar->quits, 0);
  }

  // The logout ends at the sign-in window however the server answers its
  // leaving and the meeting's end, and the next sign-in enters the meeting
  // even while the last logout's call is still held at the server.
  void logoutEndsWhateverItGets_data() {
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<QString>("meetingEnd");
    QTest::newRow("left") << "200/1" << "";
    QTest::newRow("already gone") << "200/5" << "";
    QTest::newRow("leaving: HTTP 500") << "500/0" << "";
    QTest::newRow("leaving never answered") << "never" << "";
    QTest::newRow("meeting end never answered") << "" << "never";
  }
  void logoutEndsWhateverItGets() {
    QFETCH(QString, leaving);
    QFETCH(QString, meetingEnd);
    limitLeaveSteps(leaving == "never" || meetingEnd == "never");
    // The user the service still lists (its leaving never arrived) is taken
    // for a client of the account that runs the meeting, which is asked first.
    Timings::instance().hostRequestAckTimeoutMs = 500;
    const auto limitBack = qScopeGuard([] {
      limitLeaveSteps(false);
      Timings::instance().hostRequestAckTimeoutMs = 15000;
    });
    enterMeeting();
    const std::unique_ptr<GateOpener> leavingGate = scriptAnswer(m_control, "RemoveUserFromConference", leaving);
    const std::unique_ptr<GateOpener> meetingGate = scriptAnswer(m_control, "EndConferenceMeeting", meetingEnd);
    QVERIFY(logOut());
    QVERIFY(signInWindowShown());
    QVERIFY(calledEntries(m_control).contains("RemoveUserFromConference"));
    QVERIFY(calledEntries(m_control).contains("ListenInterruptNodeStop"));
    QVERIFY(!m_conference->getConferenceInfo());
    QVERIFY(!m_conference->isLoggedIn());
    QCOMPARE(m_bar->quits, 0);
    ControllerTesting::enterMeeting();
    QTRY_VERIFY_WITH_TIMEOUT(!m_bar->findChild<QLabel *>("MeetingID")->text().isEmpty(), kMeetingWaitMs);
    // ... and logs out again (which takes its chat panel down).
    visibleWindow("Loginscreen")->hide();
    QVERIFY(logOut());
    QVERIFY(signInWindowShown());
    QVERIFY(!m_conference->isLoggedIn());
  }

  // The server's notices that end the meeting lead back to the sign-in
  // window, whether the user answers them with OK or closes them.
  void removedByServer_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK") << "centerButton";
    QTest::newRow("closed") << "closeButton";
  }

  void removedByServer() {
    QFETCH(QString, answer);
    enterMeeting();
    emit m_conference->sig_removedByServer();
    const QString text = "Participant Not Active. \nUnable to continue Meeting";
    QTRY_VERIFY(shownAlert(text));
    emit m_conference->sig_removedByServer();
    QTest::qWait(50);
    QCOMPARE(shownAlerts(text), 1);
    ::answer(shownAlert(text), answer.toLatin1());
    QVERIFY(signInWindowShown());
    QCOMPARE(m_bar->quits, 0);
  }

  void serverErrors_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<QString>("serverCall");
    QTest::addColumn<QString>("answer");
    QTest::newRow("invalid meeting") << "Invalid Meeting" << true << "" << "centerButton";
    QTest::newRow("invalid meeting, closed") << "Invalid Meeting" << true << "" << "closeButton";
    QTest::newRow("general failure") << "General Failure" << true << "EndConference" << "centerButton";
    QTest::newRow("general failure, closed") << "General Failure" << true << "EndConference" << "closeButton";
    QTest::newRow("other text") << "Meeting Not Started" << false << "" << "centerButton";
    QTest::newRow("other text, closed") << "Meeting Not Started" << false << "" << "closeButton";
  }

  // The server's text is shown as it came; two errors leave the meeting,
  // the others leave everything as it was, and a later error is shown again.
  void serverErrors() {
    QFETCH(QString, error);
    QFETCH(bool, leaves);
    QFETCH(QString, serverCall);
    QFETCH(QString, answer);
    enterMeeting();
    emit m_conference->sig_restApiError(error);
    QTRY_VERIFY(shownAlert(error));
    if (!serverCall.isEmpty())
      QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains(serverCall), kMeetingWaitMs);
    ::answer(shownAlert(error), answer.toLatin1());
    if (leaves) {
      QVERIFY(signInWindowShown());
      QCOMPARE(m_bar->quits, 0);
      return;
    }
    QVERIFY(m_conference->isLoggedIn());
    emit m_conference->sig_restApiError("Second <b>error</b>");
    QTRY_VERIFY(shownAlert("Second <b>error</b>"));
    ::answer(shownAlert("Second <b>error</b>"), "centerButton");
  }

  void timeLimit_data() { removedByServer_data(); }

  // The time limit: one alert, the meeting left with a logout, the sign-in
  // window after the alert.
  void timeLimit() {
    QFETCH(QString, answer);
    enterMeeting();
    const QString text = "Time Limit Reached\nYour meeting has reached the maximum time limit for a single event.";
    emit m_conference->sig_serverConnectivityError(401);
    emit m_conference->sig_tokenFailed();
    QTRY_VERIFY(shownAlert(text));
    QTest::qWait(50);
    QCOMPARE(shownAlerts(text), 1);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("RemoveUserFromConference"), kMeetingWaitMs);
    ::answer(shownAlert(text), answer.toLatin1());
    QVERIFY(signInWindowShown());
    QCOMPARE(m_bar->quits, 0);
  }

  // An unreachable server is reported once a minute at most, and not while
  // the internet itself is gone.
  void unreachableServer() {
    enterMeeting();
    const QString text = "Unable to connect to meeting server.\nPlease check and try again.";
    // Shown whatever an earlier test's meeting reported within the minute.
    Timings::instance().serverErrorThrottleMs = 0;
    emit m_conference->sig_serverConnectivityError(0);
    QTRY_VERIFY(shownAlert(text));
    answer(shownAlert(text), "centerButton");
    Timings::instance().serverErrorThrottleMs = 60000;
    emit m_conference->sig_serverConnectivityError(0);
    QTest::qWait(50);
    QVERIFY(!shownAlert(text));
    Timings::instance().serverErrorThrottleMs = 0;
    emit m_conference->sig_NetworkChanged(false, false);
    QTest::qWait(1);
    emit m_conference->sig_serverConnectivityError(0);
    QTest::qWait(50);
    QVERIFY(!shownAlert(text));
    emit m_conference->sig_NetworkChanged(true, false);
    QTest::qWait(1);
    emit m_conference->sig_serverConnectivityError(0);
    QTRY_VERIFY(shownAlert(text));
    answer(shownAlert(text), "centerButton");
  }

  // Sleep with network: the user leaves the meeting (logind waits for it),
  // and after the wake-up the meeting is asked for again.
  void sleepAndWakeUp() {
    enterMeeting();
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    m_logind.announceSleep(true);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("RemoveUserFromConference"), kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kMeetingWaitMs);
    QVERIFY(!calledEntries(m_control).contains("EndConference"));
    m_control.qvstub_clearJournal();
    m_logind.announceSleep(false);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("GetConferenceMeetingDetails"), kMeetingWaitMs);
    // Back in the meeting, chat included, before anything else happens.
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("AddUserToConference"), kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("ChatGetLimitedPublicMessageHistory"), kMeetingWaitMs);
    QVERIFY(m_conference->isLoggedIn());
    QCOMPARE(m_bar->quits, 0);
  }

  // Each sleep has its own three re-checks after the wake-up: the re-checks
  // one sleep needed are not held against the next.
  void eachSleepHasItsOwnRechecks() {
    Timings::instance().wakeupCheckMs = 60000;  // the re-checks are the test's own calls
    const auto periodBack = qScopeGuard([] { Timings::instance().wakeupCheckMs = 50; });
    enterMeeting();
    for (int sleep = 1; sleep <= 2; ++sleep) {
      m_control.qvstub_setGate("RemoveUserFromConference", 1);
      TestSupport::TraceCapture trace;
      m_logind.announceSleep(true);
      QVERIFY(ControllerTesting::waitBlocked(m_control, "RemoveUserFromConference"));
      // The wake-up is the first check; it comes over the bus in its own
      // time, and a late one would be a fourth.
      m_logind.announceSleep(false);
      QTRY_VERIFY_WITH_TIMEOUT(trace.contains("Sleep handling not complete yet"), kMeetingWaitMs);
      m_bar->on_handleWakeupMode();
      m_bar->on_handleWakeupMode();
      QVERIFY2(!visibleWindow("Loginscreen"), qPrintable(QString("gave up after sleep %1").arg(sleep)));
      m_control.qvstub_clearJournal();
      m_control.qvstub_setGate("RemoveUserFromConference", 0);
      QTRY_VERIFY_WITH_TIMEOUT(trace.contains("Sleep handler - Remove user complete"), kMeetingWaitMs);
      m_bar->on_handleWakeupMode();  // the check after the removal joins again
      QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("AddUserToConference"), kMeetingWaitMs);
      // In again once the first details after the joining have come (the
      // meeting's number stayed on the bar meanwhile).
      QTRY_VERIFY_WITH_TIMEOUT(m_conference->isLoggedIn(), kMeetingWaitMs);
    }
  }

  // A computer-audio call that ends while the meeting is left for sleep
  // keeps the SIP stack for the meeting after the wake-up.
  void callEndDuringSleepKeepsTheSipStack() {
    enterMeeting();
    m_control.qvstub_setGate("RemoveUserFromConference", 1);
    TestSupport::TraceCapture trace;
    m_logind.announceSleep(true);
    QVERIFY(ControllerTesting::waitBlocked(m_control, "RemoveUserFromConference"));
    emit m_conference->sig_callCleanup();
    QVERIFY(!trace.contains("PJSIPAppDestroy start"));
    m_control.qvstub_setGate("RemoveUserFromConference", 0);
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("Sleep handler - Remove user complete"), kMeetingWaitMs);
    m_control.qvstub_clearJournal();
    m_logind.announceSleep(false);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("AddUserToConference"), kMeetingWaitMs);
    // In again, so no joining is under way at the next test.
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isLoggedIn(), kMeetingWaitMs);
    QVERIFY(!trace.contains("PJSIPAppDestroy start"));
  }

  // A leave for sleep goes on however the server answers the leaving (a
  // user already gone is answered 5) and whatever server error comes
  // meanwhile: no alert, the computer sleeps, and after the wake-up the
  // user is in the meeting again; or, where the service still lists the
  // user (its answer was scripted), the wake-up finds that previous host
  // there and the sign-in window follows.
  void leaveForSleepEndsWhateverItGets_data() {
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<bool>("rejoins");
    QTest::newRow("answered with status 0") << "200/0" << false;
    QTest::newRow("already gone") << "200/5" << false;
    QTest::newRow("HTTP 500") << "500/0" << false;
    QTest::newRow("a server error meanwhile") << "error meanwhile" << true;
  }
  void leaveForSleepEndsWhateverItGets() {
    QFETCH(QString, leaving);
    QFETCH(bool, rejoins);
    enterMeeting();
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    const std::unique_ptr<GateOpener> gate =
        scriptAnswer(m_control, "RemoveUserFromConference", leaving == "error meanwhile" ? "never" : leaving);
    m_logind.announceSleep(true);
    if (gate) {
      QVERIFY(ControllerTesting::waitBlocked(m_control, "RemoveUserFromConference"));
      emit m_conference->sig_restApiError("Meeting Not Started");
      QTest::qWait(50);
      QVERIFY(gate->release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kMeetingWaitMs);
    QVERIFY(!visibleWindow("AlertDialog"));
    m_control.qvstub_clearJournal();
    m_logind.announceSleep(false);
    if (rejoins) {
      QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("AddUserToConference"), kMeetingWaitMs);
      QTRY_VERIFY_WITH_TIMEOUT(m_conference->isLoggedIn(), kMeetingWaitMs);
      QVERIFY(!visibleWindow("Loginscreen"));
    } else {
      QVERIFY(signInWindowShown());
      QVERIFY(!m_conference->isLoggedIn());
    }
    QCOMPARE(m_bar->quits, 0);
  }

  // A sleep announced while the user closes or logs out: the close or the
  // logout stands (no leaving for sleep in its place), the computer sleeps
  // once it has ended, and the meeting is not joined again after the wake-up.
  void sleepDuringALeave_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("close") << "close";
    QTest::newRow("logout") << "logout";
  }
  void sleepDuringALeave() {
    QFETCH(QString, road);
    const bool close = road == "close";
    setShowEndMeetingDialog(false);
    enterMeeting();
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    const char *held = close ? "EndConference" : "RemoveUserFromConference";
    GateOpener gate(m_control, held);
    if (close)
      m_bar->close();
    else
      QVERIFY(logOut());
    QVERIFY(ControllerTesting::waitBlocked(m_control, held));
    m_logind.announceSleep(true);
    QTest::qWait(200);
    QCOMPARE(m_logind.heldDelays(), 1u);  // the sleep waits for the leave
    QVERIFY(gate.release());
    if (close)
      QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    else
      QVERIFY(signInWindowShown());
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kMeetingWaitMs);
    const QStringList entries = calledEntries(m_control);
    QCOMPARE(entries.count("RemoveUserFromConference"), close ? 0 : 1);
    QVERIFY2(calledInOrder(entries, {held, "EndConferenceMeeting", "ListenInterruptNodeStop"}),
             qPrintable(entries.join(',')));
    m_control.qvstub_clearJournal();
    m_logind.announceSleep(false);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    QTest::qWait(300);
    QVERIFY(!calledEntries(m_control).contains("GetConferenceMeetingDetails"));
    QVERIFY(!calledEntries(m_control).contains("AddUserToConference"));
    QVERIFY(!m_conference->isLoggedIn());
  }

  // Closing while the meeting is left for sleep leaves it for good: the
  // program ends once the leaving is answered, the computer sleeps, and
  // nothing joins the meeting again after the wake-up.
  void closeDuringTheLeaveForSleep() {
    setShowEndMeetingDialog(false);
    enterMeeting();
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    GateOpener gate(m_control, "RemoveUserFromConference");
    m_logind.announceSleep(true);
    QVERIFY(ControllerTesting::waitBlocked(m_control, "RemoveUserFromConference"));
    m_bar->close();
    QCOMPARE(m_bar->quits, 0);
    QVERIFY(gate.release());
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kMeetingWaitMs);
    QVERIFY(calledEntries(m_control).contains("ListenInterruptNodeStop"));
    QVERIFY(!m_conference->getConferenceInfo());
    m_control.qvstub_clearJournal();
    m_logind.announceSleep(false);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    QTest::qWait(300);
    QVERIFY(!calledEntries(m_control).contains("GetConferenceMeetingDetails"));
    QCOMPARE(m_bar->quits, 1);
  }

  // Without network the computer may sleep at once; the meeting is left alone.
  void sleepWithoutNetwork() {
    enterMeeting();
    emit m_conference->sig_NetworkChanged(false, false);
    QTest::qWait(20);
    m_logind.announceSleep(true);
    QTRY_COMPARE(m_logind.heldDelays(), 0u);
    QVERIFY(!calledEntries(m_control).contains("RemoveUserFromConference"));
    m_logind.announceSleep(false);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
  }

  // A removal that does not complete in time: after three re-checks the
  // meeting is left for good and the sign-in window shown.
  void sleepHandlingNeverCompletes() {
    enterMeeting();
    m_control.qvstub_setDelay("RemoveUserFromConference", 3000);
    m_logind.announceSleep(true);
    QTRY_VERIFY_WITH_TIMEOUT(calledEntries(m_control).contains("RemoveUserFromConference"), kMeetingWaitMs);
    m_logind.announceSleep(false);
    QVERIFY(signInWindowShown());
    QCOMPARE(m_bar->quits, 0);
  }
};

QTEST_MAIN(HomeLeavingTest)
#include "tst_homeleaving.moc"
