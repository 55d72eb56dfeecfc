// The computer-audio facade of the session controller: neutral answers
// without a SIP wrapper, the computer-audio state following the wrapper's
// signals, and the restarts of a SIP stack that fails to start.

#include <QTest>

#include "audio/pjsipwrapper.h"
#include "controllertesting.h"
#include "session/plixconference.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const int kWaitMs = 15000;

// Emits the wrapper's own signals, so the controller reacts as it would to a real call. A name
// that matches no line emits nothing, so the event names in the test data must be spelled exactly
// as here.
void emitWrapperEvent(PjsipWrapper *wrapper, const QString &event) {
  if (event == "connecting") emit wrapper->sig_callConnecting();
  if (event == "connected") emit wrapper->sig_callConnected();
  if (event == "disconnected") emit wrapper->sig_callDisConnected();
  if (event == "hung up") emit wrapper->sig_callHangup(true);
  if (event == "hang-up failed") emit wrapper->sig_callHangup(false);
  if (event == "network failed") emit wrapper->sig_callFailed(VOIPCALL::eCallNetworkFailed);
}

}  // namespace

// The order of the tests matters. Qt Test runs the slots as declared, and the controller lives as
// long as the process: the neutral test has to come before the first sign-in, which creates the
// SIP wrapper.
class ControllerAudioTest : public QObject {
  Q_OBJECT

 private:
  EngineControl m_control;
  PlixConference *m_controller = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  // Drops what the previous test scripted, such as the refused meeting start or the VOIP
  // configuration.
  void init() { m_control.qvstub_reset(); }


  void withoutWrapperEverythingIsNeutral() {
    QSignalSpy icon(m_controller, &PlixConference::sig_updateAudioIcon);
    QCOMPARE(m_controller->getAudioDevCount(), 0);
    QVERIFY(m_controller->getAudioDevicesList(true).isEmpty());
    QCOMPARE(m_controller->getDevIDOfDevice("Speaker", false), 0);
    QVERIFY(m_controller->getDeviceNameFromID(0, true).isEmpty());
    QCOMPARE(m_controller->getAudioInputLevel(), 0u);
    QCOMPARE(m_controller->playWaveFile("/nonexistent.wav"), 0);
    // Two arbitrary distinct values: without a wrapper the call must leave both references
    // untouched.
    int capture = 11, playback = 12;
    m_controller->getDefaultAudioDevice(capture, playback);
    QCOMPARE(capture, 11);
    QCOMPARE(playback, 12);
    m_controller->startAudioCall(0, 0);
    m_controller->hangupAudioCall();
    QCOMPARE(int(m_controller->getComputerAudioState()), 0);
    QCOMPARE(icon.count(), 0);
  }

  // The columns after the state count signals over the whole row. For "hang-up failed, then
  // disconnected" the state goes 2, 4, 0, and only the disconnection asks for a cleanup. A hang-up
  // that succeeds also ends at 0 but without a cleanup, and a network failure reports an error
  // while the state stays at 1.
  void stateFollowsTheWrapper_data() {
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("connectingIcons");
    QTest::addColumn<int>("cleanups");
    QTest::addColumn<int>("networkErrors");
    QTest::newRow("connecting") << QStringList{"connecting"} << 1 << 1 << 0 << 0;
    QTest::newRow("connected") << QStringList{"connecting", "connected"} << 2 << 1 << 0 << 0;
    QTest::newRow("disconnected") << QStringList{"connected", "disconnected"} << 0 << 0 << 1 << 0;
    QTest::newRow("hung up") << QStringList{"connected", "hung up"} << 0 << 0 << 0 << 0;
    QTest::newRow("hang-up failed") << QStringList{"connected", "hang-up failed"} << 4 << 0 << 0 << 0;
    QTest::newRow("hang-up failed, then disconnected")
        << QStringList{"connected", "hang-up failed", "disconnected"} << 0 << 0 << 1 << 0;
    QTest::newRow("failure leaves the state") << QStringList{"connecting", "network failed"} << 1 << 1 << 0 << 1;
  }

  void stateFollowsTheWrapper() {
    QFETCH(QStringList, events);
    QFETCH(int, state);
    QFETCH(int, connectingIcons);
    QFETCH(int, cleanups);
    QFETCH(int, networkErrors);
    signInWithoutMeeting(m_control);
    // Brings the state back to 0, since the previous row may have left another one in the shared
    // controller. It comes before the spies so that its own cleanup signal is not counted.
    emitWrapperEvent(PjsipWrapper::getInstance(), "disconnected");
    QSignalSpy icon(m_controller, &PlixConference::sig_updateAudioIcon);
    QSignalSpy cleanup(m_controller, &PlixConference::sig_callCleanup);
    QSignalSpy networkError(m_controller,
                            &PlixConference::sig_audioCallNetworkError);
    for (const QString &event : events) emitWrapperEvent(PjsipWrapper::getInstance(), event);
    // The failure arrives queued.
    QTRY_COMPARE_WITH_TIMEOUT(networkError.count(), networkErrors, kWaitMs);
    QCOMPARE(int(m_controller->getComputerAudioState()), state);
    QCOMPARE(icon.count(), connectingIcons);
    for (const QList<QVariant> &arguments : icon)
      QCOMPARE(arguments.first().value<AudioConferencing::eAudioConferencingIcon>(),
               AudioConferencing::eIconComputerConnecting);
    QCOMPARE(cleanup.count(), cleanups);
    if (networkErrors)
      QCOMPARE(networkError.first().first().value<AudioConferencing::eAudioCallFailedErrorCode>(),
               AudioConferencing::eCallNetworkIssue);
  }

  void startingACallMarksItConnecting() {
    signInWithoutMeeting(m_control);
    emitWrapperEvent(PjsipWrapper::getInstance(), "disconnected");
    QSignalSpy icon(m_controller, &PlixConference::sig_updateAudioIcon);
    // No wrapper event is emitted here: the start itself must set state 1 and show the icon,
    // before any answer from the SIP side.
    m_controller->startAudioCall(-1, -2);
    QCOMPARE(int(m_controller->getComputerAudioState()), 1);
    QCOMPARE(icon.count(), 1);
    m_controller->changeAudioCallFailed();
    QCOMPARE(int(m_controller->getComputerAudioState()), 3);
  }

  // A SIP stack that cannot start is tried three times in a row; then the
  // meeting is left. A start that succeeds in between begins the count anew.
  void failingStackStartsLeaveTheMeeting() {
    VOIPConfig config;  // no bridge address: every start of the stack fails
    config.attendeePin = "271828";
    config.voipEnabled = true;
    // The configuration itself is delivered successfully, so what fails is the start of the stack
    // and not the fetch before it.
    config.response.httpStatus = 200;
    config.response.status = 1;
    m_control.qvstub_scriptVOIPConfig(&config);
    QSignalSpy quit(m_controller, &PlixConference::sig_quitMeeting);
    QSignalSpy added(m_controller, &PlixConference::sig_addUserDone);
    TestSupport::TraceCapture trace;
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(quit.wait(kWaitMs));
    // The signal may have come while the test waited for quit; wait() sees only later emissions,
    // so the count is checked first.
    QVERIFY(added.count() == 1 || added.wait(kWaitMs));
    // Counts the starts in the captured trace from the beginning of the test, so the numbers below
    // are running totals.
    auto starts = [&] { return trace.lines().filter("PjsipWrapper::audioApplicationInit").size(); };
    QCOMPARE(starts(), 3);
    QCOMPARE(trace.lines().filter("sip URL is wrong").size(), 3);

    // A successful start, then three more failures.
    PjsipWrapper *wrapper = PjsipWrapper::getInstance();
    // The success sets the failure count back to zero. The failure emitted by hand is then the
    // first of the new run and causes a real start; that one and the next fail as well, which
    // makes three. Only two of them are real starts, so the total goes from 3 to 5.
    emit wrapper->sig_initStatus(true);
    emit wrapper->sig_initStatus(false);
    QVERIFY(quit.wait(kWaitMs));
    QCOMPARE(quit.count(), 2);
    QCOMPARE(starts(), 5);
    // Leaves no meeting timer running into the next test.
    m_controller->stopMeetingTimer();
  }

  // After the teardown the facade is neutral again until the next sign-in.
  void teardownReleasesTheWrapper() {
    signInWithoutMeeting(m_control);
    QSignalSpy icon(m_controller, &PlixConference::sig_updateAudioIcon);
    m_controller->audioApplicationDestroy();
    // Carries out pending deleteLater() calls now, without waiting for the event loop, so the
    // calls below meet the state after the teardown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_controller->startAudioCall(0, 0);
    QCOMPARE(icon.count(), 0);
    QCOMPARE(m_controller->getAudioDevCount(), 0);

    // The wrapper of the next sign-in is taken when its account arrives; the
    // icon follows its events from then on.
    QSignalSpy account(m_controller, &PlixConference::sig_getAccountsSuccess);
    // This returns once the meeting start is refused, which says nothing about the account signal.
    // The spy therefore exists beforehand, and the check below accepts a signal that came during
    // the sign-in or comes later.
    signInWithoutMeeting(m_control);
    QTRY_COMPARE_WITH_TIMEOUT(account.count(), 1, kWaitMs);
    // The icon spy is older than the teardown and still at 0, so a count of 1 shows that the
    // controller is connected to the new wrapper, and connected only once.
    emitWrapperEvent(PjsipWrapper::getInstance(), "connecting");
    QTRY_COMPARE_WITH_TIMEOUT(icon.count(), 1, kWaitMs);
  }
};

QTEST_MAIN(ControllerAudioTest)
#include "tst_controlleraudio.moc"
