// Leaving on a user's road when the server answers a step with an error, a
// refusal or nothing at all, with the real program started by
// scripts/run.sh on an X server of the test's own and driven through its
// pointer and keyboard; the meeting service answers as the test scripts it
// through the engine's test controls, which also play the account's program
// at another location. A sign-in the service does not answer brings an
// alert, and the sign-in window signs in once the service answers again; a
// logout whose leaving is answered HTTP 500 lands at the sign-in window;
// "End Entire Meeting" never answered ends the meeting after the leave's
// time limit; the meeting given to the other location while the service
// answers the leaving "participant already gone" ends at the sign-in
// window, the other location told; that location, asked for the meeting at
// the next sign-in, never answers, and the program takes the meeting back
// after the request's time limit; closing the program while the service
// answers the end of the conference "meeting already gone" ends the program
// and its bridge. Each step is checked from inside (the probe) and from
// outside (the X server's windows, the program's process, its log and the
// engine's journal of calls). Screenshots of every step and the program's
// log are kept in build/test-artifacts/leaveroad/.

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "programroad.h"
#include "testsupport.h"

namespace {

const int kWaitMs = ProgramRoad::kWaitMs;
const char kMeeting[] = "5550100001";
const char kDemoName[] = "Dana Demo";
const char kNoAnswerText[] = "The server did not answer. Please try to sign in again later.";
// The instance id of the account's program at another location.
const char kOtherLocation[] = "4242";
// The sign-in window's name as the window manager gets it.
const char kSignInWindowTitle[] = "Sign In \u2014 PlixConference";

}  // namespace

class LeaveRoadTest : public QObject {
  Q_OBJECT

  ProgramRoad m_road{"leaveroad"};
  ProbeClient &m_probe = m_road.probe();
  bool m_stepFailed = false;
  const QString m_userNumber = demoUserNumber();

  QString videoWindow() { return m_probe.first("VideoDialog").id(); }

  bool waitForQuickTourClosed() {
    // The tour comes with the sign-in when the user kept it on start.
    const Seen tour = m_probe.waitFor("QuickTourDialog", 3000);
    return !tour.found() || m_road.click(m_probe.first("closeButton", tour.id()));
  }

  // The alert whose texts include the text, once it shows with the
  // keyboard focus (the window manager has mapped it).
  Seen waitForAlert(const QString &text, int timeoutMs = kWaitMs) {
    Seen found;
    (void)QTest::qWaitFor(
        [&] {
          for (const Seen &alert : m_probe.find("AlertDialog"))
            if (alert.labels().contains(text)) found = alert;
          return found.widget.value("active").toBool();
        },
        timeoutMs);
    return found;
  }

  // The demo user's participant id in the meeting at the service, 0 when
  // the user is not there.
  int demoParticipantId() {
    for (const QJsonValue &participant : m_probe.present(kMeeting))
      if (participant.toObject().value("name").toString() == kDemoName)
        return participant.toObject().value("participantId").toInt();
    return 0;
  }
  bool demoUserPresent() { return demoParticipantId() != 0; }

  // The number the meeting's control messages name the demo user by: its
  // user id in the service's data.
  static QString demoUserNumber() {
    QFile data(TestSupport::binDir() + "/resource/quorvantis_service.json");
    if (!data.open(QIODevice::ReadOnly)) return QString();
    for (const QJsonValue &account : QJsonDocument::fromJson(data.readAll()).object().value("accounts").toArray())
      if (account.toObject().value("userName").toString() == ProgramRoad::kDemoUser)
        return QString::number(account.toObject().value("userId").toInt());
    return QString();
  }

  // The engine calls of that entry point the program has made, oldest first.
  QList<QJsonObject> calls(const QString &entry) {
    QList<QJsonObject> found;
    for (const QJsonValue &call : m_probe.journal())
      if (call.toObject().value("entry").toString() == entry) found << call.toObject();
    return found;
  }
  // Whether the program sent that host-request message to that location.
  bool sentToLocation(const QString &message, const QString &location) {
    for (const QJsonObject &call : calls("SendCtrlIntrptMessage"))
      if (call.value("args").toArray() == QJsonArray{message, "MeetingHostRequest", location}) return true;
    return false;
  }

  // The log has the line since the mark (what the log held before the step).
  bool logged(int mark, const QString &line) { return m_road.logText().mid(mark).contains(line); }

  // The sign-in window as the user meets it: shown by the X server, no
  // alert over it, its Sign In button usable.
  bool signInWindowUsable() {
    const Seen signIn = m_probe.waitFor("Loginscreen");
    if (!signIn.found()) return m_road.fail("no sign-in window");
    if (!m_probe.find("AlertDialog").isEmpty()) return m_road.fail("an alert lies over the sign-in window");
    if (!m_probe.first("loginButton", signIn.id()).widget.value("enabled").toBool())
      return m_road.fail("the sign-in window's Sign In cannot be clicked");
    const QString title = QString::fromUtf8(kSignInWindowTitle);
    QStringList shown;
    if (!QTest::qWaitFor([&] { return (shown = m_road.shownWindows()).contains(title); }, kWaitMs))
      return m_road.fail("the X server does not show the sign-in window; it shows: " + shown.join(", "));
    return true;
  }

  // The call selection's "Join Without Audio": the user is in the meeting.
  bool joinWithoutAudioFrom(const Seen &selection) {
    if (!m_road.click(m_probe.first("joinWithoutAudio", selection.id()))) return false;
    return QTest::qWaitFor([&] { return demoUserPresent() && !m_probe.first("VoiceConnection").found(); }, kWaitMs) ||
           m_road.fail("the user did not join the meeting");
  }
  bool joinWithoutAudio() {
    return m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword) && waitForQuickTourClosed() &&
           joinWithoutAudioFrom(m_probe.waitFor("VoiceConnection"));
  }

 private slots:
  void initTestCase() { QVERIFY2(m_road.startSoundDevices(), qPrintable(m_road.why())); }

  void cleanupTestCase() { m_road.keepLog(); }

  // Each step starts where the one before left the user: after a failure
  // the rest of the road is not walked.
  void init() {
    if (m_stepFailed) QSKIP("an earlier step of the road failed");
  }
  void cleanup() {
    if (!QTest::currentTestFailed() || m_stepFailed) return;
    m_stepFailed = true;
    m_road.screenshot(QString("failed-") + QTest::currentTestFunction());
  }

  // The attendees act only as the test has them.
  void startedByTheRunCommand() {
    QProcessEnvironment environment = ProgramRoad::environment();
    environment.insert("QV_SIMULATION_PERIOD_MS", "0");
    QVERIFY2(!m_userNumber.isEmpty(), "no demo account in the service's data");
    QVERIFY2(m_road.start(environment), qPrintable(m_road.why()));
  }

  // The service holds the sign-in: after its time limit the alert says so;
  // answered, it leaves the sign-in window usable, and once the service
  // answers again (the held answer too, late) the next sign-in goes through.
  void signInNotAnswered() {
    const int mark = m_road.logText().size();
    QVERIFY(m_probe.engine("setGate", {"GetAccountDetails", 1}));
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    int blocked = 0;
    QVERIFY2(QTest::qWaitFor([&] { return m_probe.engine("blocked", {"GetAccountDetails", 1}, &blocked) && blocked; },
                             kWaitMs),
             "the sign-in did not reach the service");
    QVERIFY(m_road.screenshot("sign-in-waiting"));
    const Seen alert = waitForAlert(kNoAnswerText);
    QVERIFY2(alert.found(), "no alert after the sign-in's time limit");
    QVERIFY(m_road.screenshot("sign-in-not-answered"));
    QVERIFY2(m_road.programPid() != 0, "the program is gone");
    QVERIFY2(logged(mark, "No answer to getAccountDetails within 15000 ms"),
             "the log does not say the sign-in went unanswered");
    QVERIFY(m_road.click(m_probe.first("centerButton", alert.id())));
    QTRY_VERIFY_WITH_TIMEOUT(m_probe.find("AlertDialog").isEmpty(), kWaitMs);
    QVERIFY(m_probe.engine("setGate", {"GetAccountDetails", 0}));
    QVERIFY2(signInWindowUsable(), qPrintable(m_road.why()));
    QVERIFY(m_road.screenshot("sign-in-usable"));
    QVERIFY2(joinWithoutAudio(), qPrintable(m_road.why()));
    QVERIFY(m_road.screenshot("joined"));
  }

  // Logout from the preferences, the leaving answered HTTP 500: the meeting
  // ends for the user all the same and the sign-in window comes.
  void logoutLeavingFails() {
    const int mark = m_road.logText().size();
    QVERIFY(m_probe.engine("scriptAnswer", {"RemoveUserFromConference", 500, 0, "Internal Server Error"}));
    QVERIFY(m_road.click(m_probe.first("PreferencesButton", m_road.barId())));
    Seen preferences;
    QVERIFY2(QTest::qWaitFor(
                 [&] { return (preferences = m_probe.first("PreferencesDialog")).widget.value("active").toBool(); },
                 kWaitMs),
             "no preferences from the bar");
    QVERIFY(m_road.click(m_probe.first("tabLogoutButton", preferences.id())));
    const Seen question = waitForAlert("End this meeting?", 3000);
    if (question.found()) {
      QVERIFY(m_road.screenshot("logout-question"));
      QVERIFY(m_road.click(m_probe.first("okButton", question.id())));
    }
    QVERIFY2(signInWindowUsable(), qPrintable(m_road.why()));
    QVERIFY(m_road.screenshot("logged-out"));
    QVERIFY2(logged(mark, "OnComplete_RemoveUserFromConference HTTP_Response_Code 500"),
             "the log does not have the failed leaving");
    QVERIFY2(!m_probe.first("PreferencesDialog").found(), "the preferences stay after the logout");
    QVERIFY2(!demoUserPresent(), "the user is left in the meeting at the service");
  }

  // In the meeting with computer audio and video, "End Entire Meeting" of
  // the connected audio, and the service never answers the end of the
  // conference: after the leave's time limit the meeting is over for the
  // user, the sign-in window comes and the log says why.
  void endForEverybodyNotAnswered() {
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    QVERIFY(waitForQuickTourClosed());
    QVERIFY(m_road.click(m_probe.first("audioVideoButton", m_probe.waitFor("VoiceConnection").id())));
    const Seen settings = m_probe.waitFor("ComputerAudio");
    QVERIFY2(settings.found(), "no computer audio settings after \"PC Audio & Video\"");
    QVERIFY(QTest::qWaitFor([&] { return m_probe.first("connectButton", settings.id()).widget.value("enabled").toBool(); },
                            kWaitMs));
    QVERIFY(m_road.click(m_probe.first("connectButton", settings.id())));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return m_probe.first("audioCallButton", videoWindow()).styleSheet().contains("ic_nav_voip_con"); },
                 kWaitMs),
             "no video window with computer audio connected");
    QVERIFY(m_road.screenshot("joined-with-audio"));

    const int mark = m_road.logText().size();
    QVERIFY(m_probe.engine("setGate", {"EndConference", 1}));
    QVERIFY(m_road.click(m_probe.first("audioCallButton", videoWindow())));
    const Seen connected = m_probe.waitFor("ComputerAudioConnected");
    QVERIFY2(connected.found(), "no drop-down of the connected audio");
    QVERIFY(m_road.click(m_probe.first("hangUpComputerAudioButton", connected.id())));
    const Seen options = m_probe.waitFor("HangupCall");
    QVERIFY2(options.found(), "no hang-up options");
    QVERIFY(m_road.click(m_probe.first("endMyMeetingButton", options.id())));
    const Seen question = waitForAlert("End this meeting?");
    QVERIFY2(question.found(), "no question before the meeting ends");
    QVERIFY(m_road.click(m_probe.first("okButton", question.id())));
    int blocked = 0;
    QVERIFY2(QTest::qWaitFor([&] { return m_probe.engine("blocked", {"EndConference", 1}, &blocked) && blocked; }, kWaitMs),
             "the end of the conference did not reach the service");
    QVERIFY(m_road.screenshot("ending-not-answered"));
    QVERIFY2(signInWindowUsable(), qPrintable(m_road.why()));
    QVERIFY(m_road.screenshot("meeting-ended"));
    QVERIFY2(!m_probe.first("VideoDialog").found(), "the video window stays");
    QVERIFY2(logged(mark, "Leaving: no answer at ConferenceEnd within 15000 ms"),
             "the log does not say the end of the conference went unanswered");
    QVERIFY2(logged(mark, "Ending the conference failed at the server"), "the log does not say how the leave went on");
    QVERIFY2(!demoUserPresent(), "the user is left in the meeting at the service");
    QVERIFY(m_probe.engine("setGate", {"EndConference", 0}));
  }

  // Back in the meeting, another location of the account asks for it and
  // the user gives it up, while the service answers the user's leaving
  // "Invalid Meeting Participant" (200 with status 5, its answer to a user
  // already gone): the other location is told the meeting is its own, the
  // program's listener stops and the sign-in window comes.
  void handOverWithTheLeavingAnsweredAsGone() {
    QVERIFY2(joinWithoutAudio(), qPrintable(m_road.why()));
    const int mark = m_road.logText().size();
    const int participant = demoParticipantId();
    const QList<QJsonObject> listening = calls("ListenInterruptNodeStart");
    QVERIFY2(!listening.isEmpty(), "the program does not listen for the meeting's control messages");
    const int channel = listening.last().value("handle").toInt();
    QVERIFY(m_probe.engine("scriptAnswer", {"RemoveUserFromConference", 200, 5, "Invalid Meeting Participant"}));
    int delivered = 0;
    QVERIFY(m_probe.engine("fireInterrupt", {channel, kMeeting, kOtherLocation, "Request", m_userNumber}, &delivered) &&
            delivered);
    const Seen request = waitForAlert("Meeting is attempted at another location.");
    QVERIFY2(request.found(), "no question when another location asks for the meeting");
    QVERIFY(m_road.screenshot("another-location-asks"));
    QTRY_VERIFY2_WITH_TIMEOUT(sentToLocation("Ack", kOtherLocation), "the other location is not told the request came",
                              kWaitMs);
    QVERIFY(m_road.click(m_probe.first("okButton", request.id())));
    QTRY_VERIFY2_WITH_TIMEOUT(sentToLocation("Accept", kOtherLocation),
                              "the other location is not told the meeting is its own", kWaitMs);
    QVERIFY2(signInWindowUsable(), qPrintable(m_road.why()));
    QVERIFY(m_road.screenshot("handed-over"));
    QVERIFY2(logged(mark, "OnComplete_RemoveUserFromConference HTTP_Response_Code 200 5"),
             "the log does not have the leaving's answer");
    bool stopped = false;
    for (const QJsonObject &call : calls("ListenInterruptNodeStop")) stopped |= call.value("handle").toInt() == channel;
    QVERIFY2(stopped, "the program's listener was not stopped");
    // The service's answer said the user had gone: so it has, at the service.
    QVERIFY(m_probe.engine("attendeeLeave", {kMeeting, participant}));
    QVERIFY(!demoUserPresent());
  }

  // Signed in again, the program finds the meeting running at the other
  // location and asks it; that location never answers, and after the
  // request's time limit the program takes the meeting back: the call
  // selection comes.
  void otherLocationNeverAnswers() {
    const int mark = m_road.logText().size();
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    QTRY_VERIFY2_WITH_TIMEOUT(sentToLocation("Request", m_userNumber), "the program does not ask the other location",
                              kWaitMs);
    QVERIFY(m_road.screenshot("asking-the-other-location"));
    const Seen tour = m_probe.waitFor("QuickTourDialog");
    if (tour.found()) QVERIFY(m_road.click(m_probe.first("closeButton", tour.id())));
    const Seen selection = m_probe.waitFor("VoiceConnection");
    QVERIFY2(selection.found(), "no call selection after the request's time limit");
    QVERIFY2(logged(mark, "Active meeting detected."), "the log does not say the meeting runs elsewhere");
    QVERIFY2(logged(mark, "onActiveMeetingDetectedTimerExpired"), "the log does not say the request went unanswered");
    QVERIFY2(joinWithoutAudioFrom(selection), qPrintable(m_road.why()));
    QVERIFY(m_road.screenshot("joined-again"));
  }

  // Back in the meeting, the program closed while the service answers the
  // end of the conference "meeting already gone" (200 with status 7): the
  // program, its run command and its bridge end, and the log has the answer.
  void closeWithTheMeetingAlreadyGone() {
    const int mark = m_road.logText().size();
    QVERIFY(m_probe.engine("scriptAnswer", {"EndConference", 200, 7, "Meeting does not exist"}));
    QVERIFY2(m_road.closeAndEnd(), qPrintable(m_road.why()));
    QVERIFY2(m_road.programPid() == 0, "the program runs on");
    QVERIFY2(logged(mark, "OnComplete_EndConference HTTP_Response_Code 200 7"), "the log does not have the answer");
  }
};

int main(int argc, char **argv) {
  SipPeers::enterPrivateNetwork(argc, argv);
  QGuiApplication app(argc, argv);
  LeaveRoadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_leaveroad.moc"
