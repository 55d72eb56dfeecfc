// The session controller's register request reaches the global Esc hot key
// on a real X server, and leaves Ctrl+Shift+S registered.

#include <QProcess>
#include <QTest>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/qhotkey.h"
#include "testsupport.h"

namespace {

// Presses keys as a user would, through the X server's test extension.
bool press(const QString &keys) {
  QProcess xdotool;
  xdotool.start("xdotool", {"key", keys});
  return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

}  // namespace

class ControllerEscRegisterTest : public QObject {
  Q_OBJECT

  EngineControl m_control;

 private slots:
  void initTestCase() { QVERIFY(ControllerTesting::prepare(m_control)); }

  void registerRequestReachesTheEscHotKey() {
    PlixConference *controller = PlixConference::getInstance();
    QVERIFY(QHotkey::setRegisterRequestSource(controller));
    QHotkey escape(QKeySequence("esc"), false);
    QHotkey hide(QKeySequence("Ctrl+Shift+S"), true);
    QVERIFY(hide.isRegistered());
    QSignalSpy escapes(&escape, &QHotkey::activated);
    TestSupport::TraceCapture trace;

    controller->registerHotKeyEscEvent(true);
    QVERIFY(trace.contains("registerHotKeyEscEvent[1]"));
    QVERIFY(escape.isRegistered());
    QVERIFY(press("Escape"));
    QTRY_COMPARE(escapes.count(), 1);

    controller->registerHotKeyEscEvent(false);
    QVERIFY(trace.contains("registerHotKeyEscEvent[0]"));
    QVERIFY(!escape.isRegistered());
    QVERIFY(hide.isRegistered());
    QVERIFY(QHotkey::setRegisterRequestSource(nullptr));
  }
};

QTEST_MAIN(ControllerEscRegisterTest)
#include "tst_controllerescregister.moc"
