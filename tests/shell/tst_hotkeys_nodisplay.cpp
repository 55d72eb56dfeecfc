/*
 * Builds two hot keys on a platform that cannot register them, drives them through direct and
 * signalled register requests, a shortcut change and destruction, then checks the outcome. A
 * message handler gathers warnings into a file-level list, a trace capture collects log lines and
 * a signal spy counts registration changes. The results are compared after both hot keys are gone,
 * so whatever their destruction emits or logs is included.
 */
#include <QSignalSpy>
#include <QtTest>

#include "shell/qhotkey.h"
#include "testsupport.h"

namespace {

QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (type == QtWarningMsg) g_warnings << text;
  g_previousHandler(type, context, text);
}

class FakeController : public QObject {
  Q_OBJECT
 signals:
  void sig_registerHotKey(bool registerFlag);
};

}  // namespace

// Global hot keys where the desktop has none (here Qt's offscreen platform;
// Wayland and a missing display take the same road): they keep their
// shortcuts, never register, say once why, and nothing crashes.
class TestHotkeysNoDisplay : public QObject {
  Q_OBJECT

 private slots:
  void hotKeysStayUnregisteredAndSaySoOnce();
};

void TestHotkeysNoDisplay::hotKeysStayUnregisteredAndSaySoOnce() {
  TestSupport::TraceCapture trace;
  g_previousHandler = qInstallMessageHandler(collectWarnings);
  FakeController controller;
  QVERIFY(QHotkey::setRegisterRequestSource(&controller));

  auto escape = std::make_unique<QHotkey>(QKeySequence("esc"), false);
  auto hide = std::make_unique<QHotkey>(QKeySequence("Ctrl+Shift+S"), true);
  // The spy keeps its own list of received signals, so its count can still be read after hide is
  // destroyed.
  QSignalSpy changes(hide.get(), &QHotkey::registeredChanged);
  QCOMPARE(escape->keyCode(), Qt::Key_Escape);
  QCOMPARE(hide->shortcut(), QKeySequence("Ctrl+Shift+S"));
  QVERIFY(hide->currentNativeShortcut().isValid());
  QVERIFY(!hide->isRegistered());
  QVERIFY(!hide->setRegistered(true));
  // After setRegistered(true) above this is a further attempt to register, yet the trace must hold
  // the reason once.
  emit controller.sig_registerHotKey(true);
  QVERIFY(!escape->isRegistered());
  emit controller.sig_registerHotKey(false);
  QVERIFY(hide->setShortcut(QKeySequence("Alt+F4")));
  escape.reset();
  hide.reset();

  qInstallMessageHandler(g_previousHandler);
  QCOMPARE(changes.count(), 0);
  QCOMPARE(g_warnings, QStringList());
  QCOMPARE(trace.lines().filter("Global hot key registration is unavailable").size(), 1);
  QVERIFY(trace.contains("Global hot key registration is unavailable: the program runs on the "
                         "Qt platform \"offscreen\", not X11"));
}

QTEST_MAIN(TestHotkeysNoDisplay)
#include "tst_hotkeys_nodisplay.moc"
