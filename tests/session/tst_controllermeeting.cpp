// The road into a meeting through the session controller against the
// engine's simulated service: start, details, interrupt channel, VOIP
// configuration, join, the poll's first details; the server's error answers;
// leaving without bindings.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "audio/pjsipwrapper.h"
#include "controllertesting.h"
#include "session/plixconference.h"
#include "sharing/remotecontroloperations.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

// Upper limit in milliseconds for one wait. A wait returns as soon as its condition holds, so only
// a failing run takes this long.
const int kWaitMs = 15000;
const char kMeetingId[] = "5550100001";

// The system name the client is expected to report. The 12 is the length of PRETTY_NAME=, and the
// quotes are dropped: PRETTY_NAME="Some Linux 1" gives Some Linux 1. Without the file or the entry
// the result is a null string.
QString prettyOsName() {
  QFile file("/etc/os-release");
  if (!file.open(QIODevice::ReadOnly)) return QString();
  for (const QByteArray &line : file.readAll().split('\n'))
    if (line.startsWith("PRETTY_NAME=")) return QString::fromUtf8(line.mid(12)).remove('"');
  return QString();
}

// A missing argument reads as an empty string, which parses to an empty object, so a call that was
// not made fails the comparison that follows instead of reading out of range.
QJsonObject jsonArgument(const QStringList &arguments, int index) {
  return QJsonDocument::fromJson(arguments.value(index).toUtf8()).object();
}

}  // namespace

// The tests share one controller and one engine, so init and cleanup keep them apart. A test
// scripts the engine's answers before the request that takes them, signs in, waits for the
// controller's signals and then reads the journal of calls the engine received.
class ControllerMeetingTest : public QObject {
  Q_OBJECT

 private:
  // Signs in with the meeting start answered as given.
  void signInWithStartAnswer(int httpStatus, int status, const QString &message) {
    // Has to precede the sign-in, which leads to the meeting start without a further step from the
    // test.
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", httpStatus, status, message.toUtf8());
    signIn(kDemoUser, kDemoPassword);
  }

  EngineControl m_control;
  // Not owned: the singleton, set once in initTestCase.
  PlixConference *m_controller = nullptr;

 private slots:
  void initTestCase() {
    // If this fails, QTest skips the test functions, so none of them runs with m_controller still
    // null.
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  // Every test starts without bindings and with every meeting ended.
  void init() {
    // Set again for each test because unansweredDetailsBackOff raises it to 400.
    Timings::instance().meetingDetailsPollMs = 100;
    stopListening();
    m_control.qvstub_reset();
  }

  // A failed check returns from a test before its own leaveMeeting, so the poll is stopped here to
  // keep it from running on into the next test.
  void cleanup() {
    m_controller->stopMeetingTimer();
  }

  void wholeRoadIntoTheMeeting() {
    QStringList order;
    connect(m_controller, &PlixConference::sig_addUserDone, this, [&] { order << "addUserDone"; });
    connect(m_controller, &PlixConference::sig_loginComplete, this, [&] { order << "loginComplete"; });
    connect(m_controller, &PlixConference::sig_updateMeetingDetails, this, [&] { order << "updateMeetingDetails"; });
    QSignalSpy entered(m_controller, &PlixConference::sig_loginComplete);
    TestSupport::TraceCapture trace;

    signIn(kDemoUser, kDemoPassword);
    QVERIFY(entered.wait(kWaitMs));
    QCOMPARE(entered.first().first().toString(), QString(kDemoUser));
    // Nothing is awaited between loginComplete and this check, so the first details update must
    // already be there. Later polls may have added entries, which mid(0, 3) leaves out.
    QCOMPARE(order.mid(0, 3), QStringList({"addUserDone", "loginComplete", "updateMeetingDetails"}));
    // The poll goes on; only the first answer completed the entry.
    QTRY_VERIFY_WITH_TIMEOUT(order.count("updateMeetingDetails") >= 3, kWaitMs);
    QCOMPARE(order.count("loginComplete"), 1);
    // The lambdas refer to the local order, but their context object is the test, which outlives
    // this function. The poll still emits, so they must be disconnected before order goes.
    disconnect(m_controller, nullptr, this, nullptr);

    // The meeting was started with a description of this client.
    const QStringList start = callArguments(m_control, "StartConferenceMeeting");
    QCOMPARE(start.value(0), QString(kMeetingId));
    const QJsonObject system = jsonArgument(start, 1);
    QCOMPARE(system.value("osName").toString(), prettyOsName());
    QCOMPARE(system.value("ipAddress").toString(), QString("127.0.0.1"));
    // The size depends on the display the test runs on, so only the separator is checked.
    QVERIFY(system.value("screenResolution").toString().contains('x'));
    // Its details, first asked as this user's own meeting, opened the interrupt channel.
    QCOMPARE(callArguments(m_control, "GetConferenceMeetingDetails").value(4), QString("true"));
    // At least three details updates have arrived by now, so a count of one also shows that later
    // answers do not open the channel again.
    QCOMPARE(m_control.calls("GetCtrlIntrpRestHandle").size(), 1);
    QCOMPARE(m_control.calls("ListenInterruptNodeStart").size(), 1);

    // The VOIP configuration went to the SIP wrapper, which was told to start.
    const QStringList voip = callArguments(m_control, "GetVOIPConfiguration");
    QCOMPARE(voip, QStringList({kMeetingId, prettyOsName(), "PJSIP"}));
    const VOIPCallConfig &call = PjsipWrapper::getInstance()->voipCallConfig;
    QCOMPARE(call.sipHost, std::string("127.0.0.1:5061"));
    QCOMPARE(call.sipUser, std::string("plixbridge"));
    // The PIN has no fixed value to compare with; the join below must carry this same one.
    QVERIFY(!call.attendeePin.empty());
    QCOMPARE(call.conferenceCode, std::string("8675309"));
    QVERIFY(PjsipWrapper::getInstance()->voipEnabled);
    QVERIFY(m_controller->isVoipEnabled());
    QVERIFY(m_controller->isAudioEnabled());
    QVERIFY(trace.contains("PjsipWrapper::audioApplicationInit"));

    // The user joined with the attendee PIN as audio identifier.
    const QStringList join = callArguments(m_control, "AddUserToConference");
    QCOMPARE(join.value(0), QString(kMeetingId));
    QCOMPARE(join.value(2), QString("0"));
    QCOMPARE(join.value(4), QString::fromStdString(call.attendeePin));
    QCOMPARE(join.value(5), QString("30"));
    QCOMPARE(join.value(6), QString("1"));
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    QCOMPARE(store->value("ProfileFullUserName").toString(), QString("Dana Demo"));
    QCOMPARE(store->value("ProfileMobile").toString(), QString("+1 555 0100 101"));
    QCOMPARE(store->value("ProfileOffice").toString(), QString("+1 555 0100 100"));
    QCOMPARE(store->value("ProfileAccountID").toInt(), 501);

    // The home bar's two notifications each add their bit.
    store->remove("MeetingNotification");
    m_controller->notifyMeetingStart();
    // The macro evaluates the expression anew on each try, so each try opens the store again and
    // reads what is saved by then.
    QTRY_COMPARE_WITH_TIMEOUT(SettingsStores::open(SettingsStores::kUserStore)->value("MeetingNotification").toInt(),
                              1, kWaitMs);
    m_controller->notifyParticipantJoin();
    QTRY_COMPARE_WITH_TIMEOUT(SettingsStores::open(SettingsStores::kUserStore)->value("MeetingNotification").toInt(),
                              3, kWaitMs);
    leaveMeeting();
  }

  // Another client of the user runs the meeting: the details are asked for
  // a meeting that waits for its host's decision.
  void meetingAlreadyStarted() {
    enterMeeting();
    stopListening();
    // Clears only the recorded calls, so the counts below start at zero. A full reset would also
    // end the meeting that has to be running for the next sign-in.
    m_control.qvstub_clearJournal();
    QSignalSpy inProgress(m_controller, &PlixConference::sig_meetingAlreadyInProgress);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(inProgress.wait(kWaitMs));
    QCOMPARE(inProgress.first(), QVariantList({true, false}));
    // The same argument is "true" in wholeRoadIntoTheMeeting, where the user's own start
    // succeeded.
    QCOMPARE(callArguments(m_control, "GetConferenceMeetingDetails").value(4), QString("false"));
    // The host's decision comes over the interrupt channel, which listens.
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ListenInterruptNodeStart").size(), 1, kWaitMs);
    // The entry halts before the VOIP configuration, and so before the join, until the host
    // decides.
    QCOMPARE(m_control.calls("GetVOIPConfiguration").size(), 0);
    leaveMeeting();

    // The user's own meeting after that starts as usual.
    enterMeeting();
    // The spy has been listening since before the first answer, so a count still at 1 shows that
    // the waiting state did not carry over into this entry.
    QCOMPARE(inProgress.count(), 1);
    leaveMeeting();
  }

  // Letter case counts when the answer's text is matched: this spelling is handled as an ordinary
  // error with status 0, whose text is passed on unchanged, and no details are asked for.
  void meetingAlreadyStartedInOtherLetterCaseIsAnError() {
    QSignalSpy restError(m_controller, &PlixConference::sig_restApiError);
    signInWithStartAnswer(200, 0, "meeting already started");
    QVERIFY(restError.wait(kWaitMs));
    QCOMPARE(restError.first().first().toString(), QString("meeting already started"));
    QCOMPARE(m_control.calls("GetConferenceMeetingDetails").size(), 0);
  }

  void detailsWithStatus16AreAccepted() {
    enterMeeting();
    // Copied before leaving, because the controller returns no conference info once the bindings
    // are released. Starting from real details leaves the status as the only difference.
    ConferenceInfo details = *m_controller->getConferenceInfo();
    leaveMeeting();
    details.response.status = 16;
    m_control.qvstub_scriptConferenceInfo("GetConferenceMeetingDetails", &details);
    // The first entry asked for the VOIP configuration too. Without this the count below would be
    // 2, and it is that one request which shows that the details were accepted.
    m_control.qvstub_clearJournal();
    enterMeeting();
    QCOMPARE(m_control.calls("GetVOIPConfiguration").size(), 1);
    leaveMeeting();
  }

  // Details the server does not answer are asked again after a growing
  // pause, and every fourth such answer in a row is reported.
  void unansweredDetailsBackOff() {
    // The longest pause expected below equals this period, and the shorter ones halve down from
    // it: 200, 100, 50.
    Timings::instance().meetingDetailsPollMs = 400;
    for (int i = 0; i < 4; ++i) m_control.qvstub_scriptAnswer("GetConferenceMeetingDetails", 0, 0, "");
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    enterMeeting();
    // The one-shot requests come first; the poll's follow the join.
    const QJsonArray calls = m_control.calls("GetConferenceMeetingDetails");
    // Four unanswered requests and the answered one after them make five calls, which give the
    // four gaps measured below.
    QVERIFY(calls.size() >= 5);
    const int pauses[] = {50, 100, 200, 400};
    for (int i = 0; i < 4; ++i) {
      // Gap i lies between calls i and i + 1. Only a lower bound is checked, since a busy machine
      // can lengthen a pause, and 5 ms are allowed for timer rounding: the first gap passes from
      // 45 ms.
      const qint64 gap = qint64(calls.at(i + 1).toObject().value("timeMs").toDouble() -
                                calls.at(i).toObject().value("timeMs").toDouble());
      QVERIFY2(gap >= pauses[i] - 5, qPrintable(QString("pause %1: %2 ms").arg(i).arg(gap)));
    }
    QCOMPARE(connectivity.count(), 1);
    QCOMPARE(connectivity.first().first().toInt(), 0);
    // The unanswered attempts left the meeting's record alone.
    QCOMPARE(callArguments(m_control, "GetConferenceMeetingDetails", 4).value(2), QString("8675309"));
    leaveMeeting();
  }

  // In restError null and empty differ: QString() expects no signal, while "" expects one with
  // empty text, as in the row for status 0. An HTTP failure takes precedence over the status, so
  // 500 with status 7 reports only the connectivity error.
  void serverErrors_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("restError");  // null: none
    QTest::addColumn<int>("connectivityError");  // -1: none
    QTest::newRow("no answer") << 0 << 0 << "" << QString() << 0;
    QTest::newRow("HTTP 404 whatever the status") << 404 << 1 << "" << QString() << 404;
    QTest::newRow("HTTP 500") << 500 << 7 << "" << QString() << 500;
    // The server's "x" is replaced by a fixed text, whereas statuses 3 and 0 pass the server's own
    // text through.
    QTest::newRow("status 2") << 200 << 2 << "x" << "Accout Not Autherised" << -1;
    QTest::newRow("status 4") << 200 << 4 << "" << "Meeting Not Started" << -1;
    QTest::newRow("status 5, HTTP 204") << 204 << 5 << "" << "Invalid Meeting Participant" << -1;
    QTest::newRow("status 6") << 200 << 6 << "" << "Meeting Time Limit Exeeded" << -1;
    QTest::newRow("status 7") << 200 << 7 << "" << "Invalid Meeting" << -1;
    QTest::newRow("status 8") << 200 << 8 << "" << "Participant Not Active" << -1;
    QTest::newRow("status 9") << 200 << 9 << "" << "Invalid Username" << -1;
    QTest::newRow("status 17") << 200 << 17 << ""
                               << "Recording server is currently busy.\r\nPlease try after some time." << -1;
    QTest::newRow("status 18") << 200 << 18 << "" << "Stop Recording Failed" << -1;
    QTest::newRow("status 3: the server's text") << 200 << 3 << "abc \xc3\xa9" << "abc \xc3\xa9" << -1;
    QTest::newRow("status 0 without text") << 200 << 0 << "" << "" << -1;
    QTest::newRow("status 16: nothing") << 200 << 16 << "" << QString() << -1;
    QTest::newRow("status 26: nothing") << 204 << 26 << "" << QString() << -1;
  }

  void serverErrors() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, restError);
    QFETCH(int, connectivityError);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    signInWithStartAnswer(httpStatus, status, message);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("StartConferenceMeeting").size(), 1, kWaitMs);
    // Rows that expect no report satisfy this at once; for them the pause further down gives a
    // wrong report time to show up.
    QTRY_VERIFY_WITH_TIMEOUT(rest.count() + connectivity.count() > 0 || (restError.isNull() && connectivityError < 0),
                             kWaitMs);
    if (!restError.isNull()) QCOMPARE(rest.first().first().toString(), restError);
    if (connectivityError >= 0) QCOMPARE(connectivity.first().first().toInt(), connectivityError);
    // Catches a second or late report, which the checks of the first one would miss.
    QTest::qWait(200);
    QCOMPARE(rest.count(), restError.isNull() ? 0 : 1);
    QCOMPARE(connectivity.count(), connectivityError >= 0 ? 1 : 0);
    QCOMPARE(m_control.calls("GetConferenceMeetingDetails").size(), 0);
  }

  void channelAndRelayedErrors() {
    enterMeeting();
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    // The handle the listener was started with, read from the journal, so that the error is raised
    // on this very channel.
    const int interruptHandle = m_control.calls("ListenInterruptNodeStart").at(0).toObject().value("handle").toInt();
    QVERIFY(m_control.qvstub_fireChannelHttpError(interruptHandle, 503, "", ""));
    QVERIFY(connectivity.wait(kWaitMs));
    QCOMPARE(connectivity.first().first().toInt(), 503);

    // Found through the QObject tree, so it has to stay a child of the controller.
    auto *remoteControl = m_controller->findChild<RemoteControlOperations *>();
    QVERIFY(remoteControl);
    QSignalSpy token(m_controller, &PlixConference::sig_tokenFailed);
    QSignalSpy chatError(m_controller, &PlixConference::sig_chatHTTPError);
    emit remoteControl->sig_remoteCtrlAuthHTTPError();
    emit remoteControl->sig_remoteCtrlHTTPError("Remote control failed");
    // Counted without a wait: the controller must relay both signals within the emit itself.
    QCOMPARE(token.count(), 1);
    QCOMPARE(chatError.count(), 1);
    QCOMPARE(chatError.first().first().toString(), QString("Remote control failed"));
    leaveMeeting();
  }

  void voipConfigurationAnswers_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("status");
    QTest::newRow("computer audio off") << false << 1;
    QTest::newRow("failure status") << true << 2;
  }

  // The two rows part at the answer's status. With status 1 the join goes ahead even though VOIP
  // is off, and carries the scripted PIN; with status 2 the enabled flag does not help, and no
  // join is sent.
  void voipConfigurationAnswers() {
    QFETCH(bool, enabled);
    QFETCH(int, status);
    VOIPConfig config;
    config.sipHost = "127.0.0.1:5061";
    config.attendeePin = "314159";
    config.voipEnabled = enabled;
    config.response.httpStatus = 200;
    config.response.status = status;
    m_control.qvstub_scriptVOIPConfig(&config);
    QSignalSpy added(m_controller, &PlixConference::sig_addUserDone);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    TestSupport::TraceCapture trace;
    signIn(kDemoUser, kDemoPassword);
    if (status == 1) {
      // Without computer audio the user still joins, and the SIP stack goes.
      QVERIFY(added.wait(kWaitMs));
      QVERIFY(trace.contains("VOIP not enabled"));
      QVERIFY(trace.contains("Audio Uninit Complete"));
      QCOMPARE(callArguments(m_control, "AddUserToConference").value(4), QString("314159"));
      QVERIFY(!m_controller->isVoipEnabled());
      QCOMPARE(m_controller->getAudioDevCount(), 0);
    } else {
      QVERIFY(rest.wait(kWaitMs));
      QCOMPARE(rest.first().first().toString(), QString("Accout Not Autherised"));
      QCOMPARE(m_control.calls("AddUserToConference").size(), 0);
    }
    leaveMeeting();
  }

  // The poll reports once that the server dropped the user.
  void removedByTheServer() {
    enterMeeting();
    ConferenceInfo details = *m_controller->getConferenceInfo();
    details.meetingParticipants.clear();
    QSignalSpy removed(m_controller, &PlixConference::sig_removedByServer);
    QSignalSpy updated(m_controller, &PlixConference::sig_updateMeetingDetails);
    // Queued after the entry so that the running poll takes them, not the entry's own details
    // request. Both lack the user, so a report for each answer would count 2.
    for (int i = 0; i < 2; ++i) m_control.qvstub_scriptConferenceInfo("GetConferenceMeetingDetails", &details);
    QVERIFY(removed.wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), kWaitMs);
    QCOMPARE(removed.count(), 1);
    leaveMeeting();
  }

  // Bindings released by the listener's stop: the sign-out still ends.
  void signOutWithoutBindings() {
    enterMeeting();
    leaveMeeting();
    // The precondition of this test: without conference info the sign-out has no meeting to name
    // to the server, so it must finish with no server call at all.
    QVERIFY(!m_controller->getConferenceInfo());
    m_control.qvstub_clearJournal();
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    m_controller->logoutUser();
    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(m_control.calls("RemoveUserFromConference").size(), 0);
    QCOMPARE(m_control.calls("EndConferenceMeeting").size(), 0);
    // Leaves time for a second end signal, which the wait above would not notice.
    QTest::qWait(200);
    QCOMPARE(ended.count(), 1);
  }
};

QTEST_MAIN(ControllerMeetingTest)
#include "tst_controllermeeting.moc"
