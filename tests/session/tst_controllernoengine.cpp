// The session controller in a program folder without the engine library:
// it is built, a sign-in fails with a message, and nothing crashes.

#include <QSignalSpy>
#include <QTest>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/networkinterface.h"
#include "testsupport.h"

class ControllerNoEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TestSupport::makeProgramFolder(QString(), "program-without-engine");
    NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", 9);
  }

  void signInWithoutEngineFailsWithLoggedLoadFailure() {
    TestSupport::TraceCapture trace;
    PlixConference *controller = PlixConference::getInstance();
    QVERIFY(controller);
    QSignalSpy failed(controller, &PlixConference::sig_getAccountsError);
    QSignalSpy succeeded(controller, &PlixConference::sig_getAccountsSuccess);
    ControllerTesting::signIn(ControllerTesting::kDemoUser, ControllerTesting::kDemoPassword);
    QVERIFY(failed.wait(ControllerTesting::kMeetingWaitMs));
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    QCOMPARE(succeeded.count(), 0);
    QVERIFY(trace.contains("2 MeetingInterface::LibInit Quorvantis library failed to load - "));

    // A second sign-in is refused the same way.
    ControllerTesting::signIn(ControllerTesting::kDemoUser, ControllerTesting::kDemoPassword);
    QVERIFY(failed.wait(ControllerTesting::kMeetingWaitMs));
    QCOMPARE(succeeded.count(), 0);
  }
};

QTEST_MAIN(ControllerNoEngineTest)
#include "tst_controllernoengine.moc"
