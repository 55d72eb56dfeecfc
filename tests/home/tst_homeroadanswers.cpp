// The user's road from the sign-in window into the meeting when a step of it
// is refused, fails or is not answered at all, against the engine's
// simulated service: the busy indicator stops, the bar's buttons lead back
// to the sign-in window, the bar says what happened, and a sign-in after
// the server has recovered enters the meeting. Also the connected-audio
// drop-down, whose every answer ends the change it waits for.

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "home/alertdialog.h"
#include "home/computeraudioconnected.h"
#include "home/preloaderdialog.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "session/signinarea.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace HomeTesting;
using ControllerTesting::kMeetingWaitMs;

namespace {

// How long the road's calls wait for their answer here (far longer than
// the simulated service takes, also on a loaded machine), and how long an
// unanswered one is held at the service: beyond the retry that follows.
constexpr int kAnswerLimitMs = 2000;
constexpr int kHeldMs = 7000;

// No answer at all, in place of an HTTP status.
constexpr int kUnanswered = -1;

bool preloaderShown() { return PreloaderDialog::getInstance()->isVisible(); }

}  // namespace

class HomeRoadAnswersTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<ChatAnswerer> m_chat;
  PlixConference *m_conference = nullptr;

  void signIn() {
    QWidget *signInWindow = typeDemoAccount(kMeetingWaitMs);
    QVERIFY(signInWindow);
    QTest::keyClick(signInWindow->findChild<QWidget *>("passwordEdit"), Qt::Key_Return);
  }

  // In the meeting, with the choice of audio offered.
  void verifyEntered() {
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isLoggedIn(), kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow("VoiceConnection"), kMeetingWaitMs);
    QVERIFY(!preloaderShown());
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    Timings &timings = Timings::instance();
    timings.homeFirstScreenDelayMs = 0;
    timings.signInAnswerTimeoutMs = kAnswerLimitMs;
    // A sign-in after a road that stopped half-way finds the meeting
    // started and goes ahead by itself when nobody else runs it.
    timings.hostRequestAckTimeoutMs = 300;
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    m_conference = PlixConference::getInstance();
    m_chat = std::make_unique<ChatAnswerer>();
  }

  void init() {
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
  }

  void cleanup() {
    m_bar.reset();
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->isVisible() && !window->inherits("PreloaderDialog")) window->hide();
    PreloaderDialog::getInstance()->hide();
    ControllerTesting::startOver(m_control);
    VERIFY_NO_CONNECTION_WARNINGS();
  }

  void meetingRoadAnswers_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("httpStatus");  // kUnanswered: none within the limit
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("alert");  // what the bar says; empty: nothing
    const QString noAnswer = SignInArea::kNoAnswerText;
    for (const char *entry :
         {"StartConferenceMeeting", "GetConferenceMeetingDetails", "GetVOIPConfiguration", "AddUserToConference"}) {
      QTest::addRow("%s refused", entry) << entry << 200 << 0 << "Not today";
      QTest::addRow("%s HTTP 500", entry) << entry << 500 << 0 << "";
      QTest::addRow("%s unanswered", entry) << entry << kUnanswered << 0 << noAnswer;
    }
  }

  // A step of the road that fails ends the road where the user can go on:
  // and once the server answers again, the next sign-in enters the meeting.
  void meetingRoadAnswers() {
    QFETCH(QString, entry);
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(QString, alert);
    const QByteArray name = entry.toLatin1();
    QElapsedTimer sinceSignIn;
    sinceSignIn.start();
    if (httpStatus == kUnanswered)
      m_control.qvstub_setDelay(name.constData(), kHeldMs);
    else
      m_control.qvstub_scriptAnswer(name.constData(), httpStatus, status, "Not today");
    TestSupport::TraceCapture trace;
    QSignalSpy connectivityErrors(m_conference, &PlixConference::sig_serverConnectivityError);
    QSignalSpy restErrors(m_conference, &PlixConference::sig_restApiError);
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(!m_control.calls(entry).isEmpty(), kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(connectivityErrors.count() + restErrors.count() > 0, kMeetingWaitMs);

    // The road has ended: no busy indicator, no request held as running,
    // the bar's message, and its buttons lead to the sign-in window.
    QTRY_VERIFY(!preloaderShown());
    QVERIFY(!m_conference->isRequestInProgress());
    QVERIFY(!m_conference->isLoggedIn());
    if (httpStatus == kUnanswered) {
      const QString request = entry.left(1).toLower() + entry.mid(1);
      QVERIFY(trace.contains(QString("No answer to %1 within %2 ms").arg(request).arg(kAnswerLimitMs)));
    }
    AlertDialog *shown = nullptr;
    if (!alert.isEmpty()) {
      QTRY_VERIFY((shown = visibleAlert(alert)) != nullptr);
      QTest::mouseClick(shown->findChild<QPushButton *>("centerButton"), Qt::LeftButton);
      QTRY_VERIFY(!visibleAlert(alert));
    } else {
      QVERIFY(!visibleWindow("AlertDialog"));
    }
    QVERIFY(!visibleWindow("Loginscreen"));
    QTest::mouseClick(m_bar->findChild<QPushButton *>("ParticipantList"), Qt::LeftButton);
    QVERIFY(waitForWindow("Loginscreen"));

    // The server answers again; the sign-in's road now runs to its end,
    // also while an unanswered call is still held (its late answer then
    // comes and changes nothing).
    if (httpStatus == kUnanswered) m_control.qvstub_setDelay(name.constData(), 0);
    const int errors = connectivityErrors.count() + restErrors.count();
    signIn();
    verifyEntered();
    QVERIFY(m_control.calls(entry).size() >= 2);  // the poll fetches details too
    if (httpStatus == kUnanswered) QTest::qWait(qMax(0, kHeldMs + 500 - int(sinceSignIn.elapsed())));
    QVERIFY(m_conference->isLoggedIn());
    QCOMPARE(connectivityErrors.count() + restErrors.count(), errors);
  }

  void billingCodeAnswers_data() {
    QTest::addColumn<int>("httpStatus");  // kUnanswered: none within the limit
    QTest::addColumn<QString>("alert");   // what the bar says; empty: nothing
    QTest::newRow("refused") << 200 << "Not today";
    QTest::newRow("HTTP 500") << 500 << "";
    QTest::newRow("unanswered") << kUnanswered << SignInArea::kNoAnswerText;
  }

  // The billing code goes to the service once the user has been added to
  // the meeting. A code it does not take ends the road as a failed step
  // does, and the user leaves the meeting again: the poll stops, the bar
  // leads to the sign-in window, and the next sign-in, whose code the
  // service takes, enters the meeting with the user present once.
  void billingCodeAnswers() {
    QFETCH(int, httpStatus);
    QFETCH(QString, alert);
    QVERIFY(ControllerTesting::loadServiceData(m_control, [](QJsonObject &data) {
      QJsonArray accounts = data["accounts"].toArray();
      QJsonObject demo = accounts[0].toObject();
      demo["billingCodeRequired"] = true;
      accounts[0] = demo;
      data["accounts"] = accounts;
    }));
    int codesGiven = 0;
    QTimer billing;
    connect(&billing, &QTimer::timeout, this, [&] {
      QWidget *dialog = visibleWindow("BillingCodeDialog");
      if (!dialog || !dialog->isActiveWindow()) return;
      ++codesGiven;
      QTest::keyClicks(dialog->findChild<QLineEdit *>("billingCodeEdit"), "4711");
      QTest::mouseClick(dialog->findChild<QPushButton *>("submitButton"), Qt::LeftButton);
    });
    billing.start(50);
    QElapsedTimer sinceSignIn;
    sinceSignIn.start();
    if (httpStatus == kUnanswered)
      m_control.qvstub_setDelay("UpdateBillingCode", kHeldMs);
    else
      m_control.qvstub_scriptAnswer("UpdateBillingCode", httpStatus, 0, "Not today");
    QSignalSpy connectivityErrors(m_conference, &PlixConference::sig_serverConnectivityError);
    QSignalSpy restErrors(m_conference, &PlixConference::sig_restApiError);
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(connectivityErrors.count() + restErrors.count() > 0, kMeetingWaitMs);
    QCOMPARE(codesGiven, 1);

    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoveUserFromConference").size(), 1, kMeetingWaitMs);
    QTRY_VERIFY(!preloaderShown());
    QVERIFY(!m_conference->isRequestInProgress());
    QVERIFY(!m_conference->isLoggedIn());
    const int asked = m_control.calls("GetConferenceMeetingDetails").size();
    if (!alert.isEmpty()) {
      AlertDialog *shown = nullptr;
      QTRY_VERIFY((shown = visibleAlert(alert)) != nullptr);
      QTest::mouseClick(shown->findChild<QPushButton *>("centerButton"), Qt::LeftButton);
      QTRY_VERIFY(!visibleAlert(alert));
    } else {
      QVERIFY(!visibleWindow("AlertDialog"));
    }
    QTest::mouseClick(m_bar->findChild<QPushButton *>("ParticipantList"), Qt::LeftButton);
    QVERIFY(waitForWindow("Loginscreen"));
    QTest::qWait(3 * Timings::instance().meetingDetailsPollMs);
    QVERIFY(m_control.calls("GetConferenceMeetingDetails").size() <= asked + 1);

    if (httpStatus == kUnanswered) m_control.qvstub_setDelay("UpdateBillingCode", 0);
    signIn();
    verifyEntered();
    QCOMPARE(codesGiven, 2);
    QVERIFY(ControllerTesting::recordShows([](const ConferenceInfo &record) {
      int present = 0;
      for (const ParticipantInfo &participant : record.meetingParticipants)
        if (participant.user.firstName == "Dana" && participant.leaveTime.empty()) ++present;
      return present == 1;
    }));
    if (httpStatus == kUnanswered) QTest::qWait(qMax(0, kHeldMs + 500 - int(sinceSignIn.elapsed())));
    QVERIFY(m_conference->isLoggedIn());
  }

  // The connected-audio drop-down waits for each mute change it asked for:
  // a mute the server refuses or leaves unanswered ends that wait as the
  // unmute of a raised hand (sent as one request that also lowers the hand)
  // does, so that the next click asks again.
  void connectedDropDownEndsEveryAnswer() {
    signIn();
    verifyEntered();
    QTest::mouseClick(visibleWindow("VoiceConnection")->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    ControllerTesting::ServiceClient line(m_control);
    QVERIFY(line.signIn(ControllerTesting::kDemoUser, ControllerTesting::kDemoPassword));
    QVERIFY(line.dialIn(ControllerTesting::kDemoMeetingId, "sip:bridge"));
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isMeetingStarted() && m_conference->getHostParticipant() != 0,
                             kMeetingWaitMs);
    const int own = m_conference->getHostParticipant();

    const char refusal[] = "Lecture mode: only the host can unmute";
    m_control.qvstub_scriptAnswer("MuteUnMute", 200, 0, refusal);
    ComputerAudioConnected dropDown(m_bar.get(), true);
    QSignalSpy closed(&dropDown, &ComputerAudioConnected::sig_closeAudioDialog);
    dropDown.on_muteMeButton_clicked();
    AlertDialog *alert = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((alert = visibleAlert(refusal)) != nullptr, kMeetingWaitMs);
    QTest::mouseClick(alert->findChild<QPushButton *>("centerButton"), Qt::LeftButton);
    QCOMPARE(closed.count(), 0);
    dropDown.on_muteMeButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("MuteUnMute").size(), 2, kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kMeetingWaitMs);

    // A mute change the server leaves unanswered ends at the call's time
    // limit as a call without an answer: the bar says so, the next click
    // goes out, and the late answer changes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(ControllerTesting::recordShows([own](const ConferenceInfo &record) {
                               for (const ParticipantInfo &line : record.conferenceParticipants)
                                 if (line.participantId == own) return line.muted;
                               return false;
                             }),
                             kMeetingWaitMs);
    m_control.qvstub_setDelay("MuteUnMute", kHeldMs);
    TestSupport::TraceCapture trace;
    QSignalSpy connectivityErrors(m_conference, &PlixConference::sig_serverConnectivityError);
    ComputerAudioConnected unanswered(m_bar.get(), true);
    QSignalSpy unansweredClosed(&unanswered, &ComputerAudioConnected::sig_closeAudioDialog);
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    unanswered.on_muteMeButton_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains(QString("No answer to muteUnmute within %1 ms").arg(kAnswerLimitMs)),
                             kMeetingWaitMs);
    // The controller hears of it through a queued connection.
    QTRY_COMPARE_WITH_TIMEOUT(connectivityErrors.count(), 1, kMeetingWaitMs);
    QCOMPARE(connectivityErrors.first().first().toInt(), 0);
    const QString unreachable = "Unable to connect to meeting server.\nPlease check and try again.";
    QTRY_VERIFY((alert = visibleAlert(unreachable)) != nullptr);
    QTest::mouseClick(alert->findChild<QPushButton *>("centerButton"), Qt::LeftButton);
    QCOMPARE(unansweredClosed.count(), 0);
    m_control.qvstub_setDelay("MuteUnMute", 0);
    unanswered.on_muteMeButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("MuteUnMute").size(), 4, kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(unansweredClosed.count(), 1, kMeetingWaitMs);
    QTest::qWait(qMax(0, kHeldMs + 500 - int(sinceAsked.elapsed())));
    QCOMPARE(unansweredClosed.count(), 1);
    QCOMPARE(connectivityErrors.count(), 1);

    QCOMPARE(m_control.qvstub_attendeeState(ControllerTesting::kDemoMeetingId, own, 0, 1, 1, 0), 1);
    QTRY_VERIFY_WITH_TIMEOUT(ControllerTesting::recordShows([own](const ConferenceInfo &record) {
                               for (const ParticipantInfo &line : record.conferenceParticipants)
                                 if (line.participantId == own) return line.muted && line.handRaised;
                               return false;
                             }),
                             kMeetingWaitMs);
    // The unmute of a raised hand, left unanswered, ends at its time limit
    // too; asked again, it is answered.
    m_control.qvstub_setDelay("UnmuteParticipantWithLowerHand", kHeldMs);
    ComputerAudioConnected raisedHand(m_bar.get(), true);
    QSignalSpy raisedHandClosed(&raisedHand, &ComputerAudioConnected::sig_closeAudioDialog);
    sinceAsked.restart();
    raisedHand.on_muteMeButton_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(
        trace.contains(QString("No answer to unmuteParticipantWithLowerHand within %1 ms").arg(kAnswerLimitMs)),
        kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(connectivityErrors.count(), 2, kMeetingWaitMs);
    QCOMPARE(raisedHandClosed.count(), 0);
    m_control.qvstub_setDelay("UnmuteParticipantWithLowerHand", 0);
    raisedHand.on_muteMeButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(raisedHandClosed.count(), 1, kMeetingWaitMs);
    QCOMPARE(m_control.calls("UnmuteParticipantWithLowerHand").size(), 2);
    QCOMPARE(m_control.calls("MuteUnMute").size(), 4);
    QTest::qWait(qMax(0, kHeldMs + 500 - int(sinceAsked.elapsed())));
    QCOMPARE(raisedHandClosed.count(), 1);
  }
};

QTEST_MAIN(HomeRoadAnswersTest)
#include "tst_homeroadanswers.moc"
