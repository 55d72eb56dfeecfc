// The actions on the user's own connection through the session controller,
// against the engine's simulated service: call-me, the billing code on the
// road into the meeting, video access and the own video.

#include <QJsonDocument>
#include <QTest>

#include "audio/pjsipwrapper.h"
#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const int kWaitMs = 15000;
const char kPhone[] = "+1 555 0100 333";

QJsonObject jsonArgument(const QStringList &arguments, int index) {
  return QJsonDocument::fromJson(arguments.value(index).toUtf8()).object();
}

// The demo account must give a billing code before its meeting starts.
void requireBillingCode(QJsonObject &data) {
  QJsonArray accounts = data.value("accounts").toArray();
  QJsonObject demo = accounts.at(0).toObject();
  demo.insert("billingCodeRequired", true);
  accounts.replace(0, demo);
  data.insert("accounts", accounts);
}

void withoutDefaultDialIn(QJsonObject &data) {
  QJsonObject dialIn = data.value("dialIn").toObject();
  QJsonArray numbers = dialIn.value("conferenceNumbers").toArray();
  for (int i = 0; i < numbers.size(); ++i) {
    QJsonObject entry = numbers.at(i).toObject();
    entry.insert("isDefault", false);
    numbers.replace(i, entry);
  }
  dialIn.insert("conferenceNumbers", numbers);
  data.insert("dialIn", dialIn);
}

}  // namespace

class ControllerCallMeTest : public QObject {
  Q_OBJECT

 private:
  QString selfId() const { return QString::number(m_controller->getSelfParticipantId()); }

  EngineControl m_control;
  PlixConference *m_controller = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  void init() {
    startOver(m_control);
  }

  void cleanup() {
    m_controller->stopMeetingTimer();
    Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs;
    Timings::instance().hostRequestAckTimeoutMs = Timings().hostRequestAckTimeoutMs;
  }

  // Before a meeting there is neither an audio identifier nor a billing code;
  // the service's refusal reaches the windows as an error only.
  void callMeBeforeAnyMeeting() {
    signInWithoutMeeting(m_control);
    TestSupport::TraceCapture trace;
    QSignalSpy icons(m_controller, &PlixConference::sig_updateAudioIcon);
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_controller->callMeHost(kPhone);
    QCOMPARE(icons.count(), 1);
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QString("Meeting Not Started"));
    const QJsonObject request = jsonArgument(callArguments(m_control, "CallMeHost"), 0);
    QCOMPARE(request.value("audioId").toString(), QString("-1"));
    QCOMPARE(request.value("billingCode").toString(), QString("-1"));
    QCOMPARE(request.value("phoneNumber").toString(), QString(kPhone));
    QVERIFY(!trace.contains("callMeHost Success"));
  }

  void callMeInTheMeeting_data() {
    QTest::addColumn<bool>("defaultEntry");
    QTest::addColumn<QString>("defaultNumber");
    QTest::newRow("default dial-in entry") << true << "+12125550150";
    QTest::newRow("no default entry") << false << "";
  }

  // The service dials the host's phone into the conference.
  void callMeInTheMeeting() {
    QFETCH(bool, defaultEntry);
    QFETCH(QString, defaultNumber);
    if (!defaultEntry) QVERIFY(loadServiceData(m_control, withoutDefaultDialIn));
    enterMeeting();
    TestSupport::TraceCapture trace;
    m_controller->callMeHost(kPhone);
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("callMeHost Success"), kWaitMs);
    QVERIFY(trace.contains("PlixConference::OnComplete_CallMeHost OnComplete_CallMeHost"));

    const QJsonObject request = jsonArgument(callArguments(m_control, "CallMeHost"), 0);
    QCOMPARE(request.value("meetingId").toString(), QString(kDemoMeetingId));
    QCOMPARE(request.value("conferenceCode").toString(), QString("8675309"));
    QCOMPARE(request.value("hostCode").toString(), QString("4242"));
    // The audio identifier is the one the join carried, from the VOIP configuration.
    QCOMPARE(request.value("audioId").toString(), callArguments(m_control, "AddUserToConference").value(4));
    QVERIFY(request.value("audioId").toString() != "-1");
    QCOMPARE(request.value("billingCode").toString(), QString("-1"));
    QCOMPARE(request.value("phoneNumber").toString(), QString(kPhone));
    QCOMPARE(request.value("defaultDialInNumber").toString(), defaultNumber);
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getHostParticipant() != 0, kWaitMs);
  }

  // An account that needs a billing code starts its meeting once the code is
  // given; the code is sent after the join and completes the entry.
  void billingCodeOnTheRoadIntoTheMeeting() {
    QVERIFY(loadServiceData(m_control, requireBillingCode));
    QStringList order;
    connect(m_controller, &PlixConference::sig_BillingCodeUpdated, this, [&] { order << "billingCodeUpdated"; });
    connect(m_controller, &PlixConference::sig_loginComplete, this, [&] { order << "loginComplete"; });
    QSignalSpy required(m_controller, &PlixConference::sig_BillingCodeRequired);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(required.wait(kWaitMs));
    QCOMPARE(m_control.calls("StartConferenceMeeting").size(), 0);

    m_controller->updateBillingCode("4711");
    QCOMPARE(QString::fromStdString(PjsipWrapper::getInstance()->voipCallConfig.billingCode), QString("4711"));
    QTRY_COMPARE_WITH_TIMEOUT(order, QStringList({"billingCodeUpdated", "loginComplete"}), kWaitMs);
    disconnect(m_controller, nullptr, this, nullptr);
    QCOMPARE(callArguments(m_control, "UpdateBillingCode"), QStringList({kDemoMeetingId, "70001", "4711"}));
    const QJsonArray journal = m_control.journal();
    int joined = 0, billed = 0;
    for (const QJsonValue &call : journal) {
      const QString entry = call.toObject().value("entry").toString();
      if (entry == "AddUserToConference") joined = call.toObject().value("sequence").toInt();
      if (entry == "UpdateBillingCode") billed = call.toObject().value("sequence").toInt();
    }
    QVERIFY(joined != 0 && billed > joined);

    // Call-me carries the code from now on.
    m_controller->callMeHost(kPhone);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("CallMeHost").size(), 1, kWaitMs);
    QCOMPARE(jsonArgument(callArguments(m_control, "CallMeHost"), 0).value("billingCode").toString(),
             QString("4711"));
  }

  void billingCodeFailures_data() {
    QTest::addColumn<int>("httpStatus");  // -1: no answer within the time limit
    QTest::addColumn<QString>("restError");
    QTest::addColumn<int>("connectivityError");  // the first; -1: none
    QTest::addColumn<bool>("leaveFails");  // the service answers the leave with HTTP 500
    const QString noAnswer = "The server did not answer. Please try to sign in again later.";
    QTest::newRow("refused") << 200 << "Invalid billing code" << -1 << false;
    QTest::newRow("HTTP 500") << 500 << "" << 500 << false;
    QTest::newRow("unanswered") << -1 << noAnswer << -1 << false;
    QTest::newRow("refused, the leave fails") << 200 << "Invalid billing code" << 500 << true;
  }

  // A code the service does not take is reported (a refusal with the
  // service's own answer) and the meeting's details never complete the
  // entry; the user, already added, leaves the meeting again and the poll
  // stops, so that the next sign-in enters the meeting, in which the user
  // is then present once. Also when the leave fails at the server, which
  // then still counts the user as present: the next sign-in, finding the
  // meeting started and nobody to ask, goes ahead and enters it.
  void billingCodeFailures() {
    QFETCH(int, httpStatus);
    QFETCH(QString, restError);
    QFETCH(int, connectivityError);
    QFETCH(bool, leaveFails);
    const int limitMs = 500;
    Timings::instance().signInAnswerTimeoutMs = limitMs;
    Timings::instance().hostRequestAckTimeoutMs = limitMs;
    QVERIFY(loadServiceData(m_control, requireBillingCode));
    QSignalSpy required(m_controller, &PlixConference::sig_BillingCodeRequired);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(required.wait(kWaitMs));
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QSignalSpy updated(m_controller, &PlixConference::sig_BillingCodeUpdated);
    QSignalSpy entered(m_controller, &PlixConference::sig_loginComplete);
    TestSupport::TraceCapture trace;
    if (httpStatus == -1)
      m_control.qvstub_setDelay("UpdateBillingCode", 4 * limitMs);
    else if (httpStatus != 200)
      m_control.qvstub_scriptAnswer("UpdateBillingCode", httpStatus, 0, "");
    if (leaveFails) m_control.qvstub_scriptAnswer("RemoveUserFromConference", 500, 0, "");
    m_controller->updateBillingCode(httpStatus == 200 ? "12ab" : "4711");
    QTRY_VERIFY_WITH_TIMEOUT(errors.count() + connectivity.count() > 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoveUserFromConference").size(), 1, kWaitMs);
    QVERIFY(trace.contains("The billing code was not taken: the meeting is left again"));
    QVERIFY(!m_controller->isRequestInProgress());
    const int asked = m_control.calls("GetConferenceMeetingDetails").size();
    QTest::qWait(5 * Timings::instance().meetingDetailsPollMs);
    QVERIFY(m_control.calls("GetConferenceMeetingDetails").size() <= asked + 1);
    QCOMPARE(errors.isEmpty() ? QString() : errors.first().first().toString(), restError);
    QCOMPARE(connectivity.isEmpty() ? -1 : connectivity.first().first().toInt(), connectivityError);
    QCOMPARE(errors.count() + connectivity.count(), leaveFails ? 2 : 1);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(entered.count(), 0);
    if (httpStatus == -1) QTest::qWait(4 * limitMs);  // the held answer comes and changes nothing

    m_control.qvstub_setDelay("UpdateBillingCode", 0);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(required.wait(kWaitMs));
    m_controller->updateBillingCode("4711");
    QVERIFY(entered.wait(kWaitMs));
    QVERIFY(recordShows([leaveFails](const ConferenceInfo &record) {
      int present = 0;
      for (const ParticipantInfo &participant : record.meetingParticipants)
        if (participant.user.firstName == "Dana" && participant.leaveTime.empty()) ++present;
      return present == (leaveFails ? 2 : 1);
    }));
  }

  void ownVideoStartAndStop() {
    enterMeeting();
    TestSupport::TraceCapture trace;
    QSignalSpy animation(m_controller, &PlixConference::sig_displayAnimation);
    QSignalSpy started(m_controller, &PlixConference::sig_videoCallStarted);
    m_controller->videoStart();
    QCOMPARE(animation.count(), 1);
    QVERIFY(started.wait(kWaitMs));
    QVERIFY(m_controller->isVideoActive());
    QVERIFY(trace.contains("CameraCaptureOperations::CameraCaptureInit"));
    QCOMPARE(callArguments(m_control, "StartVideo"), QStringList({kDemoMeetingId, selfId()}));

    m_controller->videoStop();
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isVideoActive(), kWaitMs);
    QVERIFY(trace.contains("CameraCaptureOperations::CameraCaptureStop"));
    QCOMPARE(callArguments(m_control, "StopVideo"), QStringList({kDemoMeetingId, selfId()}));
  }

  // A failed start reports a failed video call and leaves the own video off;
  // a failed stop still stops the camera but the video counts as running.
  void ownVideoRefused() {
    enterMeeting();
    QSignalSpy failed(m_controller, &PlixConference::sig_audioCallNetworkError);
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("StartVideo", 200, 0, "No video licence");
    m_controller->videoStart();
    QVERIFY(failed.wait(kWaitMs));
    QCOMPARE(failed.first().first().value<AudioConferencing::eAudioCallFailedErrorCode>(),
             AudioConferencing::eVideoCallFailed);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, kWaitMs);
    QCOMPARE(errors.first().first().toString(), QString("No video licence"));
    QVERIFY(!m_controller->isVideoActive());

    QSignalSpy started(m_controller, &PlixConference::sig_videoCallStarted);
    m_controller->videoStart();
    QVERIFY(started.wait(kWaitMs));
    TestSupport::TraceCapture trace;
    m_control.qvstub_scriptAnswer("StopVideo", 200, 0, "Video session unknown");
    m_controller->videoStop();
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("CameraCaptureOperations::CameraCaptureStop"), kWaitMs);
    QVERIFY(m_controller->isVideoActive());
  }

  void startWhileAStartRuns() {
    enterMeeting();
    QSignalSpy animation(m_controller, &PlixConference::sig_displayAnimation);
    QSignalSpy started(m_controller, &PlixConference::sig_videoCallStarted);
    m_control.qvstub_setGate("StartVideo", 1);
    m_controller->videoStart();
    QVERIFY(m_control.qvstub_waitBlocked("StartVideo", 1, kWaitMs));
    m_controller->videoStart();
    QCOMPARE(animation.count(), 2);
    m_control.qvstub_setGate("StartVideo", 0);
    QVERIFY(started.wait(kWaitMs));
    QCOMPARE(m_control.calls("StartVideo").size(), 1);
    QCOMPARE(started.count(), 1);
  }

  // Every answer reaches the windows, which tell the user.
  void videoAccess_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("granted") << 1;
    QTest::newRow("refused") << 9;
  }

  void videoAccess() {
    QFETCH(int, status);
    enterMeeting();
    if (status != 1) m_control.qvstub_scriptAnswer("RequestVideoAccess", 200, status, "Invalid Username");
    QSignalSpy answered(m_controller, &PlixConference::sig_videoAccessComplete);
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_controller->requestVideoAccess();
    QVERIFY(answered.wait(kWaitMs));
    QCOMPARE(answered.first().first().value<ServerResponse>().status, status);
    QCOMPARE(callArguments(m_control, "RequestVideoAccess"), QStringList({kDemoUser}));
    QCOMPARE(errors.count(), 0);
  }
};

QTEST_MAIN(ControllerCallMeTest)
#include "tst_controllercallme.moc"
