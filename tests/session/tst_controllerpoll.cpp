// The meeting-details poll through the session controller against the
// engine's simulated service: its thread, its period and its stop; one
// request at a time; refusals; how each answer is handled (removal by the
// server, failures, answers without a server).

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <cstring>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const int kPeriodMs = 100;
const char kDetails[] = "GetConferenceMeetingDetails";

// Scripted answers carry their name as details token, so the emitted
// details tell which answer they came from.
const char kScripted[] = "scripted-";

}  // namespace

class ControllerPollTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  PlixConference *m_controller = nullptr;

  int detailsCalls() const { return m_control.calls(kDetails).size(); }

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  void init() {
    Timings::instance().meetingDetailsPollMs = kPeriodMs;
    Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs;
    stopListening();
    m_control.qvstub_reset();
  }

  void cleanup() {
    m_controller->stopMeetingTimer();
  }

  // The poll asks every period from a thread of its own, through the pool;
  // its stop ends the thread.
  void pollRunsOnItsOwnThread() {
    QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 0, kMeetingWaitMs);
    TestSupport::TraceCapture trace;
    enterMeeting();
    QVERIFY(trace.contains("Meeting Timer started"));
    QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 1, kMeetingWaitMs);
    const int before = detailsCalls();
    QTRY_VERIFY_WITH_TIMEOUT(detailsCalls() >= before + 5, kMeetingWaitMs);

    // Requests never come faster than the period, never from this thread.
    const QJsonArray calls = m_control.calls(kDetails);
    const QString guiThread = QString::number(quint64(QThread::currentThreadId()));
    for (const QJsonValue &call : calls) QVERIFY(call.toObject().value("thread").toString() != guiThread);
    const double first = calls.at(before).toObject().value("timeMs").toDouble();
    const double last = calls.last().toObject().value("timeMs").toDouble();
    const double averageGap = (last - first) / (calls.size() - 1 - before);
    QVERIFY2(averageGap >= 0.7 * kPeriodMs, qPrintable(QString("average gap %1 ms").arg(averageGap)));

    m_controller->stopMeetingTimer();
    QVERIFY(trace.contains("Meeting Timer stopped"));
    QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 0, kMeetingWaitMs);
    const int stopped = detailsCalls();
    QTest::qWait(4 * kPeriodMs);
    QVERIFY(detailsCalls() <= stopped + 1);  // at most the answer already asked for
    leaveMeeting();
  }

  void startWhileRunningMakesNoSecondThread() {
    m_controller->startMeetingTimer(false);
    m_controller->startMeetingTimer(false);
    QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 1, kMeetingWaitMs);
    QTest::qWait(2 * kPeriodMs);
    QCOMPARE(pollThreadCount(), 1);
    m_controller->stopMeetingTimer();
    m_controller->stopMeetingTimer();
    QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 0, kMeetingWaitMs);
  }

  // The stop does not wait for the next tick: a long period ends at once.
  void stopDoesNotWaitForTheNextTick() {
    Timings::instance().meetingDetailsPollMs = 20000;
    m_controller->startMeetingTimer(false);
    QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 1, kMeetingWaitMs);
    QElapsedTimer stopping;
    stopping.start();
    m_controller->stopMeetingTimer();
    QVERIFY2(stopping.elapsed() < 10000, qPrintable(QString("%1 ms").arg(stopping.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 0, kMeetingWaitMs);
  }

  // Ticks while an answer is outstanding ask nothing and log nothing.
  void oneRequestAtATime() {
    enterMeeting();
    m_control.qvstub_setGate(kDetails, 1);
    QVERIFY(waitBlocked(m_control, kDetails));
    const int held = detailsCalls();
    TestSupport::TraceCapture trace;
    QTest::qWait(5 * kPeriodMs);
    QCOMPARE(detailsCalls(), held);
    QVERIFY(!trace.contains("Function already in progress"));
    m_control.qvstub_setGate(kDetails, 0);
    QTRY_VERIFY_WITH_TIMEOUT(detailsCalls() >= held + 2, kMeetingWaitMs);
    leaveMeeting();
  }

  // A request the server leaves unanswered holds the poll only for its
  // time limit: it is given up, logged, and the next period asks again;
  // like answers without the server, the fourth in a row is reported. Once
  // the server answers, the poll shows the details again.
  void unansweredRequestIsGivenUp() {
    const int limitMs = 300;
    enterMeeting();
    Timings::instance().signInAnswerTimeoutMs = limitMs;
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QSignalSpy shown(m_controller, &PlixConference::sig_updateMeetingDetails);
    TestSupport::TraceCapture trace;
    m_control.qvstub_setGate(kDetails, 1);
    QVERIFY(waitBlocked(m_control, kDetails));
    QVERIFY(waitBlocked(m_control, kDetails, 2));
    QVERIFY(trace.contains(QString("No answer to getConferenceMeetingDetailsTimer within %1 ms").arg(limitMs)));
    QVERIFY(waitBlocked(m_control, kDetails, 3));
    QCOMPARE(connectivity.count(), 0);
    QVERIFY(waitBlocked(m_control, kDetails, 5));
    QTRY_COMPARE_WITH_TIMEOUT(connectivity.count(), 1, kMeetingWaitMs);
    QCOMPARE(connectivity.first().first().toInt(), 0);
    QVERIFY(m_controller->isLoggedIn());
    shown.clear();
    m_control.qvstub_setGate(kDetails, 0);
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 2, kMeetingWaitMs);
    QCOMPARE(connectivity.count(), 1);
    leaveMeeting();
  }

  // A record counts as asked after a number of requests only when its own
  // request came later: the answer held while the count was taken does
  // not, the ones after it do.
  void recordAgeFollowsItsRequest() {
    enterMeeting();
    m_control.qvstub_setGate(kDetails, 1);
    QVERIFY(waitBlocked(m_control, kDetails));
    const quint64 asked = m_controller->meetingDetailsAsked();
    QVERIFY(asked > 0);
    QList<bool> newer;
    QMetaObject::Connection watching = connect(m_controller, &PlixConference::sig_updateMeetingDetails, this,
                                               [&] { newer << m_controller->isConferenceInfoAskedAfter(asked); });
    m_control.qvstub_setGate(kDetails, 0);
    QTRY_VERIFY_WITH_TIMEOUT(newer.size() >= 3, kMeetingWaitMs);
    disconnect(watching);
    QCOMPARE(newer.first(), false);
    QVERIFY(!newer.mid(1).contains(false));
    QVERIFY(m_controller->meetingDetailsAsked() > asked);
    leaveMeeting();
  }

  // Requests refused for want of a meeting do not stop the poll: once a
  // meeting is there, it asks again.
  void refusedRequestsDoNotStopThePoll() {
    TestSupport::TraceCapture trace;
    m_controller->startMeetingTimer(false);
    QTRY_VERIFY_WITH_TIMEOUT(
        trace.lines().filter("PlixConferenceOperations::getConferenceMeetingDetailsTimer Function already").size() >= 2,
        kMeetingWaitMs);
    enterMeeting();
    const int entered = detailsCalls();
    QTRY_VERIFY_WITH_TIMEOUT(detailsCalls() >= entered + 3, kMeetingWaitMs);
    leaveMeeting();
  }

  // Answers after the entry, in order: "present" and "absent" (own
  // participant in the list or not), "httpN" (that status, no answer for
  // 0), "status3" (a failure status). Expected: which were handed to the
  // windows, how often the removal was reported, the errors reported.
  void answers_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("removals");
    QTest::addColumn<QList<int>>("connectivityErrors");
    QTest::addColumn<QStringList>("restErrors");
    QTest::newRow("dropped: reported once, not shown")
        << QStringList{"absent", "absent", "absent"} << QList<int>{1, 2} << 1 << QList<int>{} << QStringList{};
    QTest::newRow("dropped, then back") << QStringList{"absent", "present"} << QList<int>{1} << 1 << QList<int>{}
                                        << QStringList{};
    QTest::newRow("failures keep the windows' record")
        << QStringList{"http500", "status3", "present"} << QList<int>{2} << 0 << QList<int>{500}
        << QStringList{"scripted failure"};
    QTest::newRow("three unanswered are tolerated")
        << QStringList{"http0", "http0", "http0", "present"} << QList<int>{3} << 0 << QList<int>{} << QStringList{};
    QTest::newRow("the fourth unanswered is reported")
        << QStringList{"http0", "http0", "http0", "http0", "http0"} << QList<int>{} << 0 << QList<int>{0}
        << QStringList{};
    QTest::newRow("an answer restarts the count")
        << QStringList{"http0", "http0", "present", "http0", "http0"} << QList<int>{2} << 0 << QList<int>{}
        << QStringList{};
  }

  void answers() {
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, emitted);
    QFETCH(int, removals);
    QFETCH(QList<int>, connectivityErrors);
    QFETCH(QStringList, restErrors);
    enterMeeting();
    const ConferenceInfo current = *m_controller->getConferenceInfo();
    QStringList shown;
    connect(m_controller, &PlixConference::sig_updateMeetingDetails, this,
            [&](pConferenceInfo info) { shown << QString::fromStdString(info->detailsToken); });
    QSignalSpy removed(m_controller, &PlixConference::sig_removedByServer);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);

    // Held at the gate, the next request takes the first scripted answer.
    m_control.qvstub_setGate(kDetails, 1);
    QVERIFY(waitBlocked(m_control, kDetails));
    QTest::qWait(2 * kPeriodMs);  // answers already on their way arrive
    shown.clear();
    for (int i = 0; i < answers.size(); ++i) {
      ConferenceInfo details = current;
      details.detailsToken = kScripted + std::to_string(i);
      details.response = ServerResponse{0, 1, 200, ""};
      if (answers[i] == "absent") details.meetingParticipants.clear();
      if (answers[i].startsWith("http")) details.response.httpStatus = answers[i].mid(4).toInt();
      if (answers[i] == "status3") details.response = ServerResponse{0, 3, 200, "scripted failure"};
      m_control.qvstub_scriptConferenceInfo(kDetails, &details);
    }
    const int removalsBefore = removed.size();
    m_control.qvstub_setGate(kDetails, 0);
    // Answers come one after the other: once the service's own answer is
    // shown, every scripted one was handled.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.filter(QRegularExpression("^details-")).isEmpty(), kMeetingWaitMs);
    QList<int> shownScripted;
    for (const QString &token : shown)
      if (token.startsWith(kScripted)) shownScripted << token.mid(int(strlen(kScripted))).toInt();
    QCOMPARE(shownScripted, emitted);
    QCOMPARE(removed.size() - removalsBefore, removals);
    QList<int> connectivityCodes;
    for (const QVariantList &error : connectivity) connectivityCodes << error.first().toInt();
    QCOMPARE(connectivityCodes, connectivityErrors);
    QStringList restTexts;
    for (const QVariantList &error : rest) restTexts << error.first().toString();
    QCOMPARE(restTexts, restErrors);
    disconnect(m_controller, nullptr, this, nullptr);
    leaveMeeting();
  }
};

QTEST_MAIN(ControllerPollTest)
#include "tst_controllerpoll.moc"
