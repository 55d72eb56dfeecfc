// The ways out of a meeting and the sharing session through the session
// controller against the engine's simulated service: ending the meeting,
// ending the telephone conference, leaving on sign-out, opening and closing
// the sharing session; each with its server answers and its refusals.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

#include "controllertesting.h"
#include "screensharecontrol.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const char kConferenceCode[] = "8675309";
const char kRefused[] = "Function already in progress or MeetingInterface is nullptr";

}  // namespace

class ControllerMeetingEndTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  ScreenShareControl m_share;
  PlixConference *m_controller = nullptr;

  // Asks the controller for a share ("start") or its end ("stop").
  void request(const QString &what) {
    if (what == QLatin1String("start"))
      m_controller->screenShareStart();
    else
      m_controller->screenShareStop(true);
  }

  // The user's share, running at the engine.
  bool shareRuns() {
    QSignalSpy started(m_controller, &PlixConference::sig_sessionStarted);
    m_controller->screenShareStart();
    return started.wait(kMeetingWaitMs) && started.first().first().toBool() && m_share.qvstub_screenShareSending();
  }

  // The next share asked for runs and ends as any share does.
  void nextShareRunsAndEnds() {
    m_controller->initMeetingState();
    QVERIFY(shareRuns());
    QSignalSpy ended(m_controller, &PlixConference::sig_sessionEnded);
    m_controller->screenShareStop(true);
    QVERIFY(ended.wait(kMeetingWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!m_share.qvstub_screenShareSending(), kMeetingWaitMs);
  }

  // The server calls whose answer the test holds back stop waiting for it
  // soon.
  static constexpr int kAnswerLimitMs = 500;

  // The participant id the service gave the user, as the poll reports it.
  QString ownParticipantId() const {
    const pConferenceInfo info = m_controller->getConferenceInfo();
    for (const ParticipantInfo &participant : info->meetingParticipants)
      if (participant.role == "Host") return QString::number(participant.participantId);
    return QString();
  }

  void addServerErrorColumns() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("connectivityError");  // -1: none
    QTest::addColumn<QString>("restError");      // null: none
  }

  // The server errors reported since the spies were made, as expected.
  void verifyServerErrors(const QSignalSpy &connectivity, const QSignalSpy &rest) {
    QFETCH(int, connectivityError);
    QFETCH(QString, restError);
    QTRY_COMPARE_WITH_TIMEOUT(connectivity.size(), connectivityError < 0 ? 0 : 1, kMeetingWaitMs);
    if (connectivityError >= 0) QCOMPARE(connectivity.first().first().toInt(), connectivityError);
    QTRY_COMPARE_WITH_TIMEOUT(rest.size(), restError.isNull() ? 0 : 1, kMeetingWaitMs);
    if (!restError.isNull()) QCOMPARE(rest.first().first().toString(), restError);
  }

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    QVERIFY(m_share.resolve(m_control.library()));
    m_controller = PlixConference::getInstance();
  }

  void init() {
    stopListening();
    m_control.qvstub_reset();
  }

  void cleanup() {
    m_controller->stopMeetingTimer();
    Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs;
  }

  // The meeting ends locally whatever the server answered.
  void endMeeting_data() {
    addServerErrorColumns();
    QTest::addColumn<bool>("success");
    QTest::newRow("ended") << 200 << 1 << -1 << QString() << true;
    QTest::newRow("ended, HTTP 204") << 204 << 1 << -1 << QString() << true;
    QTest::newRow("HTTP 500") << 500 << 1 << 500 << QString() << false;
    QTest::newRow("no answer") << 0 << 0 << 0 << QString() << false;
    QTest::newRow("status 7") << 200 << 7 << -1 << "Invalid Meeting" << false;
  }

  void endMeeting() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(bool, success);
    enterMeeting();
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    TestSupport::TraceCapture trace;
    m_control.qvstub_scriptAnswer("EndConferenceMeeting", httpStatus, status, "");
    m_controller->endConferenceMeeting();
    QVERIFY(ended.wait(kMeetingWaitMs));
    QCOMPARE(callArguments(m_control, "EndConferenceMeeting"), QStringList({kDemoMeetingId}));
    QVERIFY(trace.contains("2 PlixConference::endConferenceMeeting endConferenceMeeting"));
    QVERIFY(trace.contains("2 PlixConferenceOperations::endConferenceMeeting endConferenceMeeting"));
    QVERIFY(trace.contains(QString("endConferenceMeeting complete - %1").arg(success ? 1 : 0)));
    verifyServerErrors(connectivity, rest);
    QTest::qWait(100);
    QCOMPARE(ended.size(), 1);
    stopListening();
  }

  // Refused requests are only logged: without a meeting, and while the
  // same request runs.
  void endMeetingRefused() {
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    TestSupport::TraceCapture trace;
    m_controller->endConferenceMeeting();
    QVERIFY(trace.contains(QString("4 PlixConferenceOperations::endConferenceMeeting %1").arg(kRefused)));

    enterMeeting();
    m_control.qvstub_setGate("EndConferenceMeeting", 1);
    m_controller->endConferenceMeeting();
    QVERIFY(waitBlocked(m_control, "EndConferenceMeeting"));
    trace.clear();
    m_controller->endConferenceMeeting();
    QVERIFY(trace.contains(QString("4 PlixConferenceOperations::endConferenceMeeting %1").arg(kRefused)));
    m_control.qvstub_setGate("EndConferenceMeeting", 0);
    QVERIFY(ended.wait(kMeetingWaitMs));
    QTest::qWait(100);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(m_control.calls("EndConferenceMeeting").size(), 1);
    stopListening();
  }

  // Any answer of the service ends the telephone conference, whatever its
  // status (a non-host's 2, a meeting already gone's 7), and nothing is
  // reported; an answer that is none is reported and told as a failure.
  void endConference_data() {
    addServerErrorColumns();
    QTest::addColumn<bool>("completed");
    QTest::newRow("ended") << 200 << 1 << -1 << QString() << true;
    QTest::newRow("HTTP 200 with status 7") << 200 << 7 << -1 << QString() << true;
    QTest::newRow("HTTP 204 with status 2") << 204 << 2 << -1 << QString() << true;
    QTest::newRow("HTTP 500") << 500 << 1 << 500 << QString() << false;
    QTest::newRow("no answer") << 0 << 0 << 0 << QString() << false;
  }

  void endConference() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(bool, completed);
    enterMeeting();
    QSignalSpy done(m_controller, &PlixConference::sig_phoneAudioEndConferenceComplete);
    QSignalSpy failed(m_controller, &PlixConference::sig_endConferenceFailed);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    TestSupport::TraceCapture trace;
    m_control.qvstub_scriptAnswer("EndConference", httpStatus, status, "");
    m_controller->endConference();
    QTRY_VERIFY_WITH_TIMEOUT(
        trace.contains(QString("OnComplete_EndConference HTTP_Response_Code %1 %2").arg(httpStatus).arg(status)),
        kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "EndConference"), QStringList({kDemoMeetingId, kConferenceCode}));
    QVERIFY(trace.contains("2 PlixConferenceOperations::endConference endConference"));
    verifyServerErrors(connectivity, rest);
    QTRY_COMPARE_WITH_TIMEOUT(done.size() + failed.size(), 1, kMeetingWaitMs);
    QCOMPARE(done.size(), completed ? 1 : 0);
    QCOMPARE(trace.contains("endConference Success"), completed);
    leaveMeeting();
  }

  void endConferenceRefusedWithoutMeeting() {
    QSignalSpy done(m_controller, &PlixConference::sig_phoneAudioEndConferenceComplete);
    TestSupport::TraceCapture trace;
    m_controller->endConference();
    QVERIFY(trace.contains(QString("4 PlixConferenceOperations::endConference %1").arg(kRefused)));
    QTest::qWait(100);
    QCOMPARE(done.size(), 0);
    QCOMPARE(m_control.calls("EndConference").size(), 0);
  }

  // The simulated service: the phone participants go with the conference.
  void endConferenceAtTheService() {
    enterMeeting();
    // Simulated attendees come and go until one has dialled in.
    auto dialledIn = [this] {
      m_control.qvstub_simulationStep();
      return m_controller->getConferenceInfo()->conferenceState;
    };
    QTRY_VERIFY_WITH_TIMEOUT(dialledIn(), kMeetingWaitMs);
    QSignalSpy done(m_controller, &PlixConference::sig_phoneAudioEndConferenceComplete);
    m_controller->endConference();
    QVERIFY(done.wait(kMeetingWaitMs));
    // The next details that the poll asked for after the end show it.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->getConferenceInfo()->conferenceState, kMeetingWaitMs);
    QVERIFY(m_controller->getConferenceInfo()->conferenceParticipants.empty());
    leaveMeeting();
  }

  // Signing out leaves the meeting, then ends it; a failed leave still ends it.
  void signOutLeavesThenEnds_data() {
    addServerErrorColumns();
    QTest::newRow("left") << 200 << 1 << -1 << QString();
    QTest::newRow("leaving failed") << 500 << 1 << 500 << QString();
  }

  void signOutLeavesThenEnds() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    enterMeeting();
    const QString own = ownParticipantId();
    QVERIFY(!own.isEmpty());
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    QSignalSpy left(m_controller, &PlixConference::sig_removedUser);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("RemoveUserFromConference", httpStatus, status, "");
    TestSupport::TraceCapture trace;
    m_controller->logoutUser();
    QVERIFY(ended.wait(kMeetingWaitMs));
    // The end that follows the leave is the controller's own.
    if (httpStatus == 200)
      QVERIFY(trace.lines().contains("2 PlixConference::endConferenceMeeting endConferenceMeeting"));
    QCOMPARE(callArguments(m_control, "RemoveUserFromConference"), QStringList({kDemoMeetingId, own}));
    const QJsonArray removal = m_control.calls("RemoveUserFromConference");
    const QJsonArray end = m_control.calls("EndConferenceMeeting");
    QCOMPARE(end.size(), 1);
    QVERIFY(end.at(0).toObject().value("sequence").toInt() > removal.at(0).toObject().value("sequence").toInt());
    verifyServerErrors(connectivity, rest);
    QCOMPARE(left.size(), 0);
    QVERIFY(!m_controller->isVoipEnabled());
    stopListening();
    QCOMPARE(m_control.qvstub_openHandles(), 0);
  }

  // The session is opened for the own participant; the capture starts with
  // the token the engine returned and reports the start; the poll keeps the token current.
  void sharingSession() {
    enterMeeting();
    m_controller->initMeetingState();
    const QString own = ownParticipantId();
    QSignalSpy started(m_controller, &PlixConference::sig_sessionStarted);
    TestSupport::TraceCapture trace;
    m_controller->screenShareStart();
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("ScreenShareOperations::ScreenShareInit"), kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "StartSession"), QStringList({kDemoMeetingId, own}));
    // The capture reports the session started once it runs.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kMeetingWaitMs);
    QVERIFY(started.first().first().toBool());
    QVERIFY(m_controller->isScreenShareActive());
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getConferenceInfo()->properties.screenShareActive, kMeetingWaitMs);
    QVERIFY(QString::fromStdString(m_controller->getConferenceInfo()->properties.sharingSessionToken)
                .startsWith("share-"));

    trace.clear();
    m_controller->screenShareStop(true);
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("ScreenShareOperations::ScreenShareStop"), kMeetingWaitMs);
    QVERIFY(trace.contains("2 PlixConference::screenShareStop screenShareStop"));
    QCOMPARE(m_control.calls("EndSession").size(), 1);
    leaveMeeting();
  }

  // Without a meeting the service cannot be asked: the start fails, and the
  // stop still ends the capture and reaches the windows. Once in a meeting,
  // a share runs as usual.
  void sharingSessionRefused() {
    QSignalSpy started(m_controller, &PlixConference::sig_sessionStarted);
    QSignalSpy ended(m_controller, &PlixConference::sig_sessionEnded);
    TestSupport::TraceCapture trace;
    m_controller->screenShareStart();
    QVERIFY(trace.contains(QString("4 PlixConferenceOperations::startSession %1").arg(kRefused)));
    QVERIFY(started.wait(kMeetingWaitMs));
    QCOMPARE(started.first().first().toBool(), false);
    m_controller->screenShareStop(true);
    QVERIFY(trace.contains(QString("4 PlixConferenceOperations::endSession %1").arg(kRefused)));
    QVERIFY(ended.wait(kMeetingWaitMs));
    QVERIFY(trace.contains("ScreenShareOperations::ScreenShareStop"));
    QVERIFY(!trace.contains("ScreenShareOperations::ScreenShareInit"));
    QTest::qWait(100);
    QCOMPARE(started.size(), 1);
    QCOMPARE(ended.size(), 1);
    enterMeeting();
    nextShareRunsAndEnds();
    leaveMeeting();
  }

  // A refused session start is reported twice: as a server error and to the windows.
  void sessionStartFailure_data() {
    addServerErrorColumns();
    QTest::newRow("status 4") << 200 << 4 << -1 << "Meeting Not Started";
    QTest::newRow("HTTP 503") << 503 << 1 << 503 << QString();
    QTest::newRow("no answer") << -1 << 0 << -1 << QString();
  }

  void sessionStartFailure() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    enterMeeting();
    QSignalSpy started(m_controller, &PlixConference::sig_sessionStarted);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    TestSupport::TraceCapture trace;
    const bool unanswered = httpStatus < 0;
    std::unique_ptr<GateOpener> held;
    if (unanswered) {
      Timings::instance().signInAnswerTimeoutMs = kAnswerLimitMs;
      held = std::make_unique<GateOpener>(m_control, "StartSession");
    } else {
      m_control.qvstub_scriptAnswer("StartSession", httpStatus, status, "");
    }
    m_controller->screenShareStartAgain();
    QVERIFY(started.wait(kMeetingWaitMs));
    QCOMPARE(started.first().first().toBool(), false);
    verifyServerErrors(connectivity, rest);
    QVERIFY(trace.contains("isPresenterRemoteControlInProgress = 0"));
    if (unanswered) {
      QVERIFY(trace.contains(QString("4 PlixConferenceOperations::startSession No answer to startSession within %1 ms")
                                 .arg(kAnswerLimitMs)));
      // The late answer opens nothing.
      QVERIFY(held->release());
      QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("StartSession").size(), 1, kMeetingWaitMs);
      QTest::qWait(300);
      QCOMPARE(started.size(), 1);
    }
    QVERIFY(!trace.contains("ScreenShareOperations::ScreenShareInit"));
    nextShareRunsAndEnds();
    leaveMeeting();
  }

  void requestsDuringARequest_data() {
    QTest::addColumn<bool>("sharing");        // a share runs before the requests
    QTest::addColumn<QString>("held");        // the server call held while they are made
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("sharedAtEnd");
    QTest::addColumn<int>("sessionStarts");   // StartSession calls the requests made
    QTest::addColumn<int>("sessionEnds");
    QTest::addColumn<int>("ends");            // sig_sessionEnded
    QTest::newRow("stop while the session opens")
        << false << "StartSession" << QStringList{"start", "stop"} << false << 1 << 1 << 1;
    QTest::newRow("start, stop, start while the session opens")
        << false << "StartSession" << QStringList{"start", "stop", "start"} << true << 1 << 0 << 0;
    QTest::newRow("start while the session closes")
        << true << "EndSession" << QStringList{"stop", "start"} << true << 1 << 1 << 1;
    QTest::newRow("stop, start, stop while the session closes")
        << true << "EndSession" << QStringList{"stop", "start", "stop"} << false << 0 << 1 << 1;
  }

  // Requests made while the server has not answered the last one are made
  // in the user's order once it has: the last one counts, a stop while the
  // session opens captures nothing, and a start while it closes follows the
  // close and the capture's end.
  void requestsDuringARequest() {
    QFETCH(bool, sharing);
    QFETCH(QString, held);
    QFETCH(QStringList, requests);
    QFETCH(bool, sharedAtEnd);
    QFETCH(int, sessionStarts);
    QFETCH(int, sessionEnds);
    QFETCH(int, ends);
    enterMeeting();
    m_controller->initMeetingState();
    if (sharing) QVERIFY(shareRuns());
    const int startsBefore = m_control.calls("StartSession").size();
    QSignalSpy started(m_controller, &PlixConference::sig_sessionStarted);
    QSignalSpy ended(m_controller, &PlixConference::sig_sessionEnded);
    QStringList reports;
    QObject listener;
    connect(m_controller, &PlixConference::sig_sessionStarted, &listener,
            [&](bool ok) { reports << (ok ? "started" : "refused"); });
    connect(m_controller, &PlixConference::sig_sessionEnded, &listener, [&] { reports << "ended"; });
    {
      const QByteArray entry = held.toLatin1();
      GateOpener gate(m_control, entry.constData());
      request(requests.first());
      QVERIFY(waitBlocked(m_control, entry.constData()));
      for (const QString &next : requests.mid(1)) request(next);
      QTest::qWait(200);
      // Nothing but the held call has reached the server meanwhile.
      const bool opening = held == QLatin1String("StartSession");
      QCOMPARE(m_control.calls("StartSession").size() - startsBefore, opening ? 1 : 0);
      QCOMPARE(m_control.calls("EndSession").size(), opening ? 0 : 1);
      QVERIFY(gate.release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), sharedAtEnd, kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), ends, kMeetingWaitMs);
    if (sharedAtEnd) QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kMeetingWaitMs);
    QTest::qWait(300);
    QCOMPARE(m_share.qvstub_screenShareSending(), sharedAtEnd);
    QCOMPARE(m_control.calls("StartSession").size() - startsBefore, sessionStarts);
    QCOMPARE(m_control.calls("EndSession").size(), sessionEnds);
    QStringList expected;
    if (ends) expected << "ended";
    if (sharedAtEnd) expected << "started";
    QCOMPARE(reports, expected);
    if (sharedAtEnd) m_controller->screenShareStop(true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_share.qvstub_screenShareSending(), kMeetingWaitMs);
    leaveMeeting();
  }

  // A capture that starts after its stop was asked for (the close still
  // with the server) is not reported started; the close ends it.
  void aCaptureStartedAfterItsStop() {
    enterMeeting();
    m_controller->initMeetingState();
    QSignalSpy started(m_controller, &PlixConference::sig_sessionStarted);
    QSignalSpy ended(m_controller, &PlixConference::sig_sessionEnded);
    {
      GateOpener capture(m_control, "ScreenShareInit");
      GateOpener close(m_control, "EndSession");
      m_controller->screenShareStart();
      QVERIFY(waitBlocked(m_control, "ScreenShareInit"));
      m_controller->screenShareStop(true);
      QVERIFY(waitBlocked(m_control, "EndSession"));
      QVERIFY(capture.release());
      QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), kMeetingWaitMs);
      QTest::qWait(300);
      QCOMPARE(started.size(), 0);
      QVERIFY(close.release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kMeetingWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_share.qvstub_screenShareSending(), kMeetingWaitMs);
    QCOMPARE(started.size(), 0);
    leaveMeeting();
  }

  // The capture stops after the session's end when asked, whatever the server answered.
  void sessionEnd_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("stopCapture");
    QTest::newRow("ended, capture stopped") << 200 << true;
    QTest::newRow("ended, capture kept") << 200 << false;
    QTest::newRow("HTTP 500, capture stopped") << 500 << true;
    QTest::newRow("HTTP 500, capture kept") << 500 << false;
    QTest::newRow("no answer, capture stopped") << -1 << true;
    QTest::newRow("no answer, capture kept") << -1 << false;
  }

  void sessionEnd() {
    QFETCH(int, httpStatus);
    QFETCH(bool, stopCapture);
    enterMeeting();
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    TestSupport::TraceCapture trace;
    const bool unanswered = httpStatus < 0;
    std::unique_ptr<GateOpener> held;
    if (unanswered) {
      Timings::instance().signInAnswerTimeoutMs = kAnswerLimitMs;
      held = std::make_unique<GateOpener>(m_control, "EndSession");
    } else {
      m_control.qvstub_scriptAnswer("EndSession", httpStatus, 1, "");
    }
    m_controller->screenShareStop(stopCapture);
    if (unanswered) {
      QVERIFY(waitBlocked(m_control, "EndSession"));
      QTRY_VERIFY_WITH_TIMEOUT(
          trace.contains(QString("4 PlixConferenceOperations::endSession No answer to endSession within %1 ms")
                             .arg(kAnswerLimitMs)),
          kMeetingWaitMs);
    }
    if (stopCapture)
      QTRY_VERIFY_WITH_TIMEOUT(trace.contains("ScreenShareOperations::ScreenShareStop"), kMeetingWaitMs);
    if (unanswered) QVERIFY(held->release());  // the late answer stops nothing more
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("EndSession").size(), 1, kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(connectivity.size(), httpStatus == 500 ? 1 : 0, kMeetingWaitMs);
    QTest::qWait(300);
    QCOMPARE(trace.lines().filter("ScreenShareOperations::ScreenShareStop ScreenShareStop").size(), stopCapture ? 1 : 0);
    nextShareRunsAndEnds();
    leaveMeeting();
  }
};

QTEST_MAIN(ControllerMeetingEndTest)
#include "tst_controllermeetingend.moc"
