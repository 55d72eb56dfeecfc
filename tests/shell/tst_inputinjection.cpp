// Key names between the peers and what a name does on the controlled
// computer: the actions handed to the desktop for each name and peer
// platform (recorded here), and under Xvfb the text typed into a focused
// window and the pointer moved on the real display.

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>

#include "platform/inputinjector.h"
#include "shell/inputinjection.h"

namespace {

// Keeps the actions as "+keysym", "-keysym", "b1+", "move x,y" (hex keysyms).
class RecordingInjector : public Platform::InputInjector {
 public:
  bool isAvailable() const override { return true; }
  QByteArray unavailableReason() const override { return QByteArray(); }
  void key(uint32_t keysym, bool down) override {
    // Base 16 with field width 0 gives unpadded lower-case hex, so expected strings must be
    // written that way: keysym 0xff0d pressed becomes "+ff0d".
    actions << QString("%1%2").arg(down ? '+' : '-').arg(keysym, 0, 16);
  }
  void button(int button, bool down) override { actions << QString("b%1%2").arg(button).arg(down ? '+' : '-'); }
  void moveTo(int x, int y) override { actions << QString("move %1,%2").arg(x).arg(y); }
  QStringList actions;
};

}  // namespace

// Qt Test runs keyNames, keyDown and keyUp once for each row of the function with the same name
// plus _data. In those rows viewerType 0 is a Windows peer and 1 any other peer.
class InputInjectionTest : public QObject {
  Q_OBJECT

 private slots:
  void keyNames_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<QString>("name");
    QTest::newRow("F1") << int(Qt::Key_F1) << "F1";
    QTest::newRow("F19") << int(Qt::Key_F19) << "F19";
    // F19 and F20 pin the edge of the named function keys: from F20 on the row expects the same
    // "Key" that letters and the apostrophe get.
    QTest::newRow("F20 has no name") << int(Qt::Key_F20) << "Key";
    QTest::newRow("Return") << int(Qt::Key_Return) << "enter";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "enter";
    QTest::newRow("Left") << int(Qt::Key_Left) << "leftarrow";
    // A shifted symbol is named after the key that carries it on a US layout, so "!" gives "1",
    // "_" gives "-" and "|" gives a backslash.
    QTest::newRow("exclamation as its key") << int(Qt::Key_Exclam) << "1";
    QTest::newRow("underscore as its key") << int(Qt::Key_Underscore) << "-";
    QTest::newRow("bar as its key") << int(Qt::Key_Bar) << "\\";
    QTest::newRow("Context3") << int(Qt::Key_Context3) << "context";
    QTest::newRow("letter") << int(Qt::Key_A) << "Key";
    QTest::newRow("apostrophe") << int(Qt::Key_Apostrophe) << "Key";
    QTest::newRow("unknown") << int(Qt::Key_unknown) << "unknown";
  }

  void keyNames() {
    QFETCH(int, qtKey);
    QFETCH(QString, name);
    QCOMPARE(InputInjection::keyNameFromQtKey(qtKey), name);
  }

  void keyDown_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("viewerType");
    QTest::addColumn<QStringList>("actions");
    const QStringList none;
    QTest::newRow("enter") << "enter" << 1 << QStringList({"+ff0d", "-ff0d"});
    QTest::newRow("F24") << "F24" << 0 << QStringList({"+ffd5", "-ffd5"});
    QTest::newRow("keypad star") << "*" << 1 << QStringList({"+ffaa", "-ffaa"});
    // Names are case-sensitive. "enter" is the Return key (ff0d), while "Enter" is no special name
    // and falls back to its first letter, E, which is keysym 45.
    QTest::newRow("Enter is the key of E") << "Enter" << 1 << QStringList({"+45", "-45"});
    QTest::newRow("letter") << "A" << 1 << QStringList({"+41", "-41"});
    // Modifiers are pressed without a release here; the release arrives separately through
    // sendModifierKey, so that keys sent in between are modified.
    QTest::newRow("shift held") << "shift" << 1 << QStringList({"+ffe1"});
    QTest::newRow("alt held") << "alt" << 0 << QStringList({"+ffe9"});
    QTest::newRow("ctrl from Windows") << "ctrl" << 0 << QStringList({"+ffe3"});
    // For a peer that is not Windows, command plays the part of ctrl: command presses ffe3 and
    // ctrl itself does nothing. From Windows, ctrl presses ffe3 and command is a plain tap of
    // ffeb.
    QTest::newRow("ctrl from elsewhere") << "ctrl" << 1 << none;
    QTest::newRow("command from Windows") << "command" << 0 << QStringList({"+ffeb", "-ffeb"});
    QTest::newRow("command from elsewhere") << "command" << 1 << QStringList({"+ffe3"});
    QTest::newRow("context from Windows") << "context" << 0 << QStringList({"+ff67", "-ff67"});
    QTest::newRow("clear stays down") << "clear" << 1 << QStringList({"+ff0b"});
    QTest::newRow("empty") << "" << 1 << none;
  }

  void keyDown() {
    QFETCH(QString, name);
    QFETCH(int, viewerType);
    QFETCH(QStringList, actions);
    RecordingInjector recorder;
    // A temporary InputInjection for each row keeps held keys of one row from affecting the next.
    InputInjection(&recorder).GenerateKey(name.toUtf8().constData(), viewerType);
    QCOMPARE(recorder.actions, actions);
  }

  void keyUp_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("viewerType");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("shift") << "shift" << 0 << QStringList({"-ffe1"});
    QTest::newRow("command from elsewhere") << "command" << 1 << QStringList({"-ffe3"});
    // Nothing is left to release: from Windows, command was already pressed and released by
    // GenerateKey.
    QTest::newRow("command from Windows") << "command" << 0 << QStringList();
    QTest::newRow("ctrl from elsewhere") << "ctrl" << 1 << QStringList();
    // Caps Lock acts on the release message with a full press and release, which toggles the lock
    // once.
    QTest::newRow("capslock from elsewhere") << "capslock" << 1 << QStringList({"+ffe5", "-ffe5"});
    QTest::newRow("capslock from Windows") << "capslock" << 0 << QStringList();
    QTest::newRow("ordinary key") << "enter" << 1 << QStringList();
  }

  void keyUp() {
    QFETCH(QString, name);
    QFETCH(int, viewerType);
    QFETCH(QStringList, actions);
    RecordingInjector recorder;
    InputInjection(&recorder).sendModifierKey(name.toUtf8().constData(), viewerType);
    QCOMPARE(recorder.actions, actions);
  }

  // What the remote side still holds when control ends is let go, and a key
  // or button already released is not released again.
  void heldInputReleasedAtTheEnd() {
    RecordingInjector recorder;
    InputInjection input(&recorder);
    input.GenerateKey("shift", 1);
    input.GenerateKey("command", 1);
    input.GenerateKey("clear", 1);
    input.sendModifierKey("command", 1);
    input.mouseLeftDown();
    recorder.actions.clear();
    input.releaseHeldInput();
    // Command was released before and must not appear again. Keys come before buttons, and clear
    // comes before shift although shift was pressed first, so the order is not that of pressing.
    QCOMPARE(recorder.actions, QStringList({"-ff0b", "-ffe1", "b1-"}));
    recorder.actions.clear();
    // The first call must also forget what it released; otherwise this one would send the releases
    // twice.
    input.releaseHeldInput();
    QVERIFY(recorder.actions.isEmpty());
    // A button pressed and released again, or clicked, is not held.
    input.mouseLeftDown();
    input.mouseLeftUp();
    input.mouseLeftClick();
    recorder.actions.clear();
    input.releaseHeldInput();
    QVERIFY(recorder.actions.isEmpty());
  }

  void escapeRecognised() {
    QCOMPARE(InputInjection::virtualKeyFromName("escape"), 27);
    QCOMPARE(InputInjection::virtualKeyFromName("Escape"), -1);
  }

  // On the display: names typed into the focused window, Shift held by the
  // remote side, and the pointer placed on the desktop.
  void injectedOnTheDisplay() {
    Platform::InputInjector *injector = Platform::inputInjector();
    if (!injector->isAvailable()) QSKIP(injector->unavailableReason().constData());
    QLineEdit edit;
    edit.setGeometry(100, 100, 300, 40);
    edit.show();
    edit.activateWindow();
    // Injected keys go to whichever window has the focus, so typing has to wait until the edit is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    InputInjection input;
    // Letter names carry no case: "I" without Shift types "i". Shift then stays down, turning "1"
    // into "!" and "-" into "_". After its release "2" stays "2", which gives "hi !_2" on a US
    // layout.
    for (const char *name : {"h", "I", "space", "shift", "1", "-"}) input.GenerateKey(name, 1);
    input.sendModifierKey("shift", 1);
    input.GenerateKey("2", 1);
    // Injected input comes back through the display server as ordinary events, so the text is
    // polled while the event loop runs.
    QTRY_COMPARE(edit.text(), QString("hi !_2"));
    input.GenerateKey("backspace", 1);
    QTRY_COMPARE(edit.text(), QString("hi !_"));

    input.mouseMoveTo(37, 52);
    QTRY_COMPARE(QCursor::pos(), QPoint(37, 52));
  }
};

QTEST_MAIN(InputInjectionTest)
#include "tst_inputinjection.moc"
