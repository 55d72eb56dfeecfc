// The Esc hot key reaches the session controller through the window that
// holds it: the home window in a meeting, the remote-presenter window in
// its mode.

#include <QTest>

#include "controllertesting.h"
#include "home/plixconferencehomedialog.h"
#include "session/plixconference.h"
#include "sharingwindows/mainwindow.h"
#include "shell/apphotkeyhandler.h"
#include "shell/launchmodes.h"

// Calls the Esc handler directly, so no key press or hot key registration takes part, and counts
// what the controller singleton emits. Each test builds one window, checks that it holds the
// controller and enters it in LaunchState, where the handler is to find it; the other pointer
// stays null.
class ControllerHotKeysTest : public QObject {
  Q_OBJECT

  EngineControl m_control;

 private slots:
  void initTestCase() { QVERIFY(ControllerTesting::prepare(m_control)); }

  // The windows are locals of the tests and are already destroyed here, so both pointers would
  // dangle into the next test. QTest also calls this after a failed check has returned early.
  void cleanup() {
    LaunchState::instance().homeWindow = nullptr;
    LaunchState::instance().remotePresenterWindow = nullptr;
  }

  void escapeInTheHomeWindow() {
    PlixConferenceHomeDialog home;
    QVERIFY(home.holdsController());
    LaunchState::instance().homeWindow = &home;
    QSignalSpy escape(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed);
    QSignalSpy remoteControlStop(PlixConference::getInstance(), &PlixConference::sig_hotKeyEvent);
    AppHotKeyHandler().onESCKeyPressed();
    QCOMPARE(escape.count(), 1);
    QCOMPARE(remoteControlStop.count(), 0);
  }

  void escapeInTheRemotePresenterWindow() {
    MainWindow window;
    QVERIFY(window.holdsController());
    LaunchState::instance().remotePresenterWindow = &window;
    QSignalSpy escape(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed);
    AppHotKeyHandler().onESCKeyPressed();
    QCOMPARE(escape.count(), 1);
  }
};

QTEST_MAIN(ControllerHotKeysTest)
#include "tst_controllerhotkeys.moc"
