/*
 * Drives QHotkey on a live X server from three sides: the test's own hot keys, real key presses
 * made by xdotool, and a second X connection, m_other, that tries the same key combinations to see
 * whether they are taken. That second view is needed because X refuses a grab only to a different
 * client. Activations arrive through the event loop, so the tests wait for them with QTRY_COMPARE,
 * while registration results are checked at once. Grabs and lock keys belong to the whole server,
 * so each test has to give back what it took.
 */
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "otherxclient.h"
#include "shell/qhotkey.h"
#include "shell/qhotkey_p.h"
#include "testsupport.h"

namespace {

// Presses keys as a user would, through the X server's test extension.
bool press(const QString &keys) {
  // Blocks without running the event loop, so activations are delivered later, when the caller
  // waits. The exit code counts only after a normal exit, hence the order of the checks.
  QProcess xdotool;
  xdotool.start("xdotool", {"key", keys});
  return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
         xdotool.exitCode() == 0;
}

// The session controller as the hot keys see it.
class FakeController : public QObject {
  Q_OBJECT
 signals:
  // True asks for the hot key to be registered, false for it to be released.
  void sig_registerHotKey(bool registerFlag);
};

}  // namespace

// Global hot keys on a real X server: grabs, key presses from another
// client's point of view, registration bookkeeping and register requests.
class TestHotkeys : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void translatesToKeysOfTheKeyboard_data();
  void translatesToKeysOfTheKeyboard();
  void shortcutsThatCannotBeTakenAsGiven();
  void firesWhateverTheLockState_data();
  void firesWhateverTheLockState();
  void pressReadDuringAGrabStillFires();
  void hotKeysOfOneShortcutShareOneGrab();
  void unregisteringGivesEveryLockVariantBack();
  void keyHeldByAnotherProgram();
  void changingTheShortcutOfARegisteredHotKey();
  void mappedAndNativeShortcuts();
  void registerRequestSwitchesEscOnly();

 private:
  OtherClient m_other;
  // Key codes depend on the keyboard map, so initTestCase() looks them up; 0 means that the
  // keyboard lacks the key.
  xcb_keycode_t m_escape = 0, m_s = 0;
};

void TestHotkeys::initTestCase() {
  m_escape = m_other.keycode(XK_Escape);
  m_s = m_other.keycode(XK_s);
  QVERIFY(m_escape != 0 && m_s != 0);
  // Lock keys toggle, so with one already on, the presses in the lock tests would switch it off.
  QCOMPARE(m_other.lockState(), uint16_t(0));
}

void TestHotkeys::translatesToKeysOfTheKeyboard_data() {
  QTest::addColumn<QString>("sequence");
  QTest::addColumn<uint>("keysym");
  QTest::addColumn<uint>("modifiers");
  QTest::newRow("esc") << "esc" << uint(XK_Escape) << 0u;
  // The key is named by its unshifted symbol, a small s; Shift appears in the modifiers alone.
  QTest::newRow("Ctrl+Shift+S") << "Ctrl+Shift+S" << uint(XK_s) << uint(kControl | kShift);
  QTest::newRow("Alt+F4") << "Alt+F4" << uint(XK_F4) << uint(XCB_MOD_MASK_1);
  QTest::newRow("Meta+Left") << "Meta+Left" << uint(XK_Left) << uint(XCB_MOD_MASK_4);
  QTest::newRow("Ctrl+1") << "Ctrl+1" << uint(XK_1) << uint(kControl);
  QTest::newRow("Shift+Tab") << "Shift+Tab" << uint(XK_Tab) << uint(kShift);
  QTest::newRow("Media Play") << "Media Play" << uint(XF86XK_AudioPlay) << 0u;
}

void TestHotkeys::translatesToKeysOfTheKeyboard() {
  QFETCH(QString, sequence);
  QFETCH(uint, keysym);
  QFETCH(uint, modifiers);
  // False leaves the hot key unregistered: the translation is there without any grab.
  QHotkey hotkey(QKeySequence(sequence), false);
  QCOMPARE(hotkey.shortcut(), QKeySequence(sequence));
  const QHotkey::NativeShortcut native = hotkey.currentNativeShortcut();
  QVERIFY(native.isValid());
  // The native key is a key code, so it is turned back into a symbol through the second connection
  // and does not rely on QHotkey's own translation.
  QCOMPARE(uint(m_other.keysym(xcb_keycode_t(native.key))), keysym);
  QCOMPARE(uint(native.modifier), modifiers);
  QVERIFY(!hotkey.isRegistered());
}

void TestHotkeys::shortcutsThatCannotBeTakenAsGiven() {
  // The keyboard has no F35: the hot key is cleared.
  QVERIFY(m_other.keycode(XK_F35) == 0);
  // Has to stand before the constructor, which emits the warning. An announced message that never
  // comes fails the test.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^Unable to map shortcut to native keys\\. "
                                          "Key: Qt::Key_F35 Modifiers: .*ControlModifier"));
  // Registration was asked for, but without a native key there is nothing to grab, and the
  // constructor can report that only through the object's state.
  QHotkey unmapped(QKeySequence("Ctrl+F35"), true);
  QVERIFY(!unmapped.isRegistered());
  QVERIFY(unmapped.shortcut().isEmpty());
  QVERIFY(!unmapped.currentNativeShortcut().isValid());

  // Of several chords only the first counts.
  QTest::ignoreMessage(QtWarningMsg, "Keysequences with multiple shortcuts are not allowed! "
                                     "Only the first shortcut will be used!");
  QHotkey chords(QKeySequence("Ctrl+Shift+S, Esc"), true);
  QCOMPARE(chords.shortcut(), QKeySequence("Ctrl+Shift+S"));
  QVERIFY(chords.isRegistered());
}

void TestHotkeys::firesWhateverTheLockState_data() {
  QTest::addColumn<QStringList>("lockKeys");
  QTest::addColumn<uint>("lockState");
  QTest::newRow("no lock") << QStringList() << 0u;
  QTest::newRow("Caps Lock") << QStringList{"Caps_Lock"} << uint(kCapsLock);
  QTest::newRow("Num Lock") << QStringList{"Num_Lock"} << uint(kNumLock);
  QTest::newRow("both") << QStringList{"Caps_Lock", "Num_Lock"} << uint(kCapsLock | kNumLock);
}

// An X key grab matches one exact modifier state, so Escape with Caps Lock on is a different
// combination from plain Escape. Two lock keys make four variants for every hot key.
void TestHotkeys::firesWhateverTheLockState() {
  QFETCH(QStringList, lockKeys);
  QFETCH(uint, lockState);
  QHotkey escape(QKeySequence("esc"), true);
  QHotkey hide(QKeySequence("Ctrl+Shift+S"), true);
  QVERIFY(escape.isRegistered() && hide.isRegistered());
  QSignalSpy escapes(&escape, &QHotkey::activated);
  QSignalSpy hides(&hide, &QHotkey::activated);

  for (const QString &lock : lockKeys) QVERIFY(press(lock));
  // Waits until the server shows the new lock state; a press sent earlier could still carry the
  // old one.
  QTRY_COMPARE(uint(m_other.lockState()), lockState);
  // Pressing the same keys again switches the locks off, also when a check below fails, so the
  // next row starts from state 0.
  const auto unlock = qScopeGuard([&] {
    for (const QString &lock : lockKeys) press(lock);
  });

  QVERIFY(press("Escape"));
  QTRY_COMPARE(escapes.count(), 1);
  QVERIFY(press("ctrl+shift+s"));
  QTRY_COMPARE(hides.count(), 1);
  // Neither fires for the other's key, nor for the key without its modifiers.
  QVERIFY(press("s"));
  QVERIFY(press("Escape"));
  // Key presses arrive in order, so once this second Escape has fired, an activation by the s
  // before it would have been counted already. That is why the next line needs no wait.
  QTRY_COMPARE(escapes.count(), 2);
  QCOMPARE(hides.count(), 1);
}

// A key press that arrives while another grab waits for the X server's
// answer is read off the socket on the way, and still fires.
void TestHotkeys::pressReadDuringAGrabStillFires() {
  QHotkey escape(QKeySequence("esc"), true);
  QVERIFY(escape.isRegistered());
  QSignalSpy escapes(&escape, &QHotkey::activated);
  QVERIFY(press("Escape"));  // no event loop runs meanwhile: the press waits on the socket
  QHotkey hide(QKeySequence("Ctrl+Shift+S"), true);
  QVERIFY(hide.isRegistered());
  // The press was read while hide was being registered; it fires once, neither lost nor repeated.
  QTRY_COMPARE(escapes.count(), 1);
}

// For X, repeated grabs by one client are a single grab, and one release ends it. The hot keys of
// a shortcut must therefore be counted, and the grab given up with the last of them.
void TestHotkeys::hotKeysOfOneShortcutShareOneGrab() {
  auto first = std::make_unique<QHotkey>(QKeySequence("esc"), true);
  auto second = std::make_unique<QHotkey>(QKeySequence("esc"), true);
  QVERIFY(first->isRegistered() && second->isRegistered());
  QSignalSpy firstFired(first.get(), &QHotkey::activated);
  QSignalSpy secondFired(second.get(), &QHotkey::activated);

  QVERIFY(press("Escape"));
  QTRY_COMPARE(firstFired.count(), 1);
  QTRY_COMPARE(secondFired.count(), 1);

  // The grab stays while one of them holds the shortcut.
  first.reset();
  QVERIFY(m_other.isTakenInEveryLockState(m_escape, 0));
  QVERIFY(press("Escape"));
  QTRY_COMPARE(secondFired.count(), 2);

  second.reset();
  QVERIFY(m_other.isFreeInEveryLockState(m_escape, 0));
}

void TestHotkeys::unregisteringGivesEveryLockVariantBack() {
  auto hotkey = std::make_unique<QHotkey>(QKeySequence("Ctrl+Shift+S"), true);
  // Made after the constructor has registered, so it counts later changes only.
  QSignalSpy changes(hotkey.get(), &QHotkey::registeredChanged);
  QVERIFY(m_other.isTakenInEveryLockState(m_s, kControl | kShift));
  // Rules out a grab with any modifier, which would cover the lock states too but also take the
  // key from other programs.
  QVERIFY(m_other.isFree(m_s, kControl));  // other combinations of the key stay free

  QVERIFY(hotkey->setRegistered(false));
  QVERIFY(m_other.isFreeInEveryLockState(m_s, kControl | kShift));
  QVERIFY(hotkey->setRegistered(false));  // already so
  QVERIFY(hotkey->setRegistered(true));
  QVERIFY(m_other.isTakenInEveryLockState(m_s, kControl | kShift));
  // Three of the calls succeed but two change something: the repeated release returns true without
  // a signal.
  QCOMPARE(changes.count(), 2);
  QCOMPARE(changes.at(0).at(0).toBool(), false);
  QCOMPARE(changes.at(1).at(0).toBool(), true);

  // Destroying a registered hot key releases its grabs as well.
  hotkey.reset();
  QVERIFY(m_other.isFreeInEveryLockState(m_s, kControl | kShift));
}

void TestHotkeys::keyHeldByAnotherProgram() {
  const QString refused =
      "Failed to register hotkey. Error: BadAccess (another program holds this key combination)";

  // Held outright.
  QVERIFY(m_other.grab(m_s, kControl | kShift));
  // Announces one warning; the second refused attempt further down needs its own line.
  QTest::ignoreMessage(QtWarningMsg, refused.toUtf8().constData());
  QHotkey hotkey(QKeySequence("Ctrl+Shift+S"), true);
  QSignalSpy changes(&hotkey, &QHotkey::registeredChanged);
  QVERIFY(!hotkey.isRegistered());
  QCOMPARE(hotkey.shortcut(), QKeySequence("Ctrl+Shift+S"));  // kept for a later try
  m_other.ungrab(m_s, kControl | kShift);
  QVERIFY(hotkey.setRegistered(true));
  // The refused attempt kept the shortcut but not the registration, so the retry is the first
  // change this spy sees.
  QCOMPARE(changes.count(), 1);
  QVERIFY(hotkey.setRegistered(false));

  // Held only with Num Lock on: what was granted is given back.
  QVERIFY(m_other.grab(m_s, kControl | kShift | kNumLock));
  QTest::ignoreMessage(QtWarningMsg, refused.toUtf8().constData());
  // Registration is all or nothing: one refused lock variant makes it fail, and the variants
  // already granted are released, as the next checks show.
  QVERIFY(!hotkey.setRegistered(true));
  QVERIFY(!hotkey.isRegistered());
  QVERIFY(m_other.isFree(m_s, kControl | kShift));
  QVERIFY(m_other.isFree(m_s, kControl | kShift | kCapsLock));
  m_other.ungrab(m_s, kControl | kShift | kNumLock);
}

void TestHotkeys::changingTheShortcutOfARegisteredHotKey() {
  QHotkey hotkey(QKeySequence("esc"), true);
  // A registered hot key refuses a new shortcut unless told to register it, and keeps the old one
  // in force.
  QVERIFY(!hotkey.setShortcut(QKeySequence("Ctrl+Shift+S")));  // without autoRegister
  QCOMPARE(hotkey.shortcut(), QKeySequence("esc"));
  // With true the old grab is released and the new one taken in a single call.
  QVERIFY(hotkey.setShortcut(QKeySequence("Ctrl+Shift+S"), true));
  QVERIFY(hotkey.isRegistered());
  QVERIFY(m_other.isFreeInEveryLockState(m_escape, 0));
  QVERIFY(m_other.isTakenInEveryLockState(m_s, kControl | kShift));

  // Clears the shortcut and releases its grab; afterwards setRegistered(true) has nothing to take
  // and returns false.
  QVERIFY(hotkey.resetShortcut());
  QVERIFY(!hotkey.isRegistered());
  QVERIFY(hotkey.shortcut().isEmpty());
  QVERIFY(!hotkey.setRegistered(true));  // nothing to register
  QVERIFY(m_other.isFreeInEveryLockState(m_s, kControl | kShift));
}

void TestHotkeys::mappedAndNativeShortcuts() {
  // A mapping stands in for the keyboard's translation: F35 becomes Shift+Esc.
  const QHotkey::NativeShortcut shiftEscape(m_escape, kShift);
  // Called by name, so the argument types must match the method's signature. Nothing here removes
  // the mapping again: the test that expects F35 to be unmappable has to stay declared before this
  // one, as test functions run in that order.
  QVERIFY(QMetaObject::invokeMethod(QHotkeyPrivate::getInstance(), "addMappingInvoked",
                                    Q_ARG(Qt::Key, Qt::Key_F35),
                                    Q_ARG(Qt::KeyboardModifiers, Qt::NoModifier),
                                    Q_ARG(QHotkey::NativeShortcut, shiftEscape)));
  QHotkey mapped(QKeySequence(Qt::Key_F35), true);
  QVERIFY(mapped.isRegistered());
  QCOMPARE(mapped.currentNativeShortcut(), shiftEscape);
  QSignalSpy fired(&mapped, &QHotkey::activated);
  QVERIFY(press("shift+Escape"));
  QTRY_COMPARE(fired.count(), 1);

  // A native shortcut alone, held by a second hot key as well.
  QHotkey native(QKeySequence(), false);
  QVERIFY(native.setNativeShortcut(shiftEscape, true));
  QVERIFY(native.shortcut().isEmpty());
  QVERIFY(native.isRegistered());
  // The mapped hot key lets go first, yet the combination stays taken, because hot keys are
  // counted by native shortcut and not by key sequence.
  QVERIFY(mapped.setRegistered(false));
  QVERIFY(m_other.isTakenInEveryLockState(m_escape, kShift));
  // An invalid native shortcut clears the hot key and counts as success, even with registration
  // asked for.
  QVERIFY(native.setNativeShortcut(QHotkey::NativeShortcut(), true));
  QVERIFY(m_other.isFreeInEveryLockState(m_escape, kShift));
}

void TestHotkeys::registerRequestSwitchesEscOnly() {
  // A request reaches hot keys that existed before the source was bound, not just later ones.
  QHotkey escape(QKeySequence("esc"), false);  // made before the source is bound
  FakeController controller;
  QVERIFY(QHotkey::setRegisterRequestSource(&controller));
  QHotkey hide(QKeySequence("Ctrl+Shift+S"), true);
  QSignalSpy escapes(&escape, &QHotkey::activated);

  emit controller.sig_registerHotKey(true);
  // Checked without waiting, so the request must take effect before emit returns.
  QVERIFY(escape.isRegistered());
  QVERIFY(m_other.isTakenInEveryLockState(m_escape, 0));
  QVERIFY(press("Escape"));
  QTRY_COMPARE(escapes.count(), 1);

  emit controller.sig_registerHotKey(false);
  QVERIFY(!escape.isRegistered());
  QVERIFY(m_other.isFreeInEveryLockState(m_escape, 0));
  QVERIFY(hide.isRegistered());
  // A repeated release is harmless and still leaves the other shortcut alone.
  emit controller.sig_registerHotKey(false);
  QVERIFY(hide.isRegistered());

  // A new source replaces the old one.
  FakeController next;
  QVERIFY(QHotkey::setRegisterRequestSource(&next));
  // Emitted by the replaced source, so it must change nothing; the same signal from next then
  // registers.
  emit controller.sig_registerHotKey(true);
  QVERIFY(!escape.isRegistered());
  emit next.sig_registerHotKey(true);
  QVERIFY(escape.isRegistered());

  // Unbound, requests reach no hot key.
  QVERIFY(QHotkey::setRegisterRequestSource(nullptr));
  // The hot key keeps its last state after unbinding: still registered, although a release was
  // requested.
  emit next.sig_registerHotKey(false);
  QVERIFY(escape.isRegistered());
}

QTEST_MAIN(TestHotkeys)
#include "tst_hotkeys.moc"
