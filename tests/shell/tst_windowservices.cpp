/*
 * Exercises the window, monitor, mouse hook and keyboard services against a running X11 display
 * with a window manager and one 1920 x 1080 monitor. The tests show real windows or send input
 * with xdotool, then read the state back through Utilities and PlatformBridge. The window manager
 * and the X server act in their own time, so state that changes is polled with the QTRY macros
 * before exact comparisons are made.
 */
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include "platform/mousehook.h"
#include "shell/monitorinfoworker.h"
#include "shell/monitorlist.h"
#include "shell/platformbridge.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

// The start values tell what the call has written: an index of 0 in a result cannot be a leftover,
// because it starts at -1.
struct ShareInfo {
  bool visible = false;
  int monitorIndex = -1;
  QRect rect;
  bool maximized = false;
  bool foreground = false;
};

// preset is the rectangle the call finds in its in-out parameter, so a test can see whether it was
// replaced.
ShareInfo shareInfo(Platform::WindowId window, const QRect &preset = QRect()) {
  ShareInfo info;
  info.rect = preset;
  info.visible = Utilities::getInstance()->getWindowShareInfo(
      window, &info.monitorIndex, &info.rect, &info.maximized, &info.foreground);
  return info;
}

// Asks the window system anew on each call, so it can be polled. The frame includes the
// decoration, unlike QWidget::geometry().
QRect frameOf(Platform::WindowId window) {
  return PlatformBridge::windowSystem()->windowInfo(window).frame;
}

// Returns when the tool has ended, but the events it sent may still be on their way, so callers
// poll for the effect. A failing QCOMPARE leaves only this helper: the test is marked as failed,
// yet its next lines still run.
void xdotool(const QStringList &arguments) {
  QCOMPARE(QProcess::execute("xdotool", arguments), 0);
}

// Sets the property from outside, as a client that draws its own shadows would declare it: four
// 32-bit numbers in the order left, right, top, bottom.
void setShadowMargins(QWidget &window, const QString &leftRightTopBottom) {
  QCOMPARE(QProcess::execute("xprop", {"-id", QString::number(window.winId()), "-f",
                                       "_GTK_FRAME_EXTENTS", "32c", "-set", "_GTK_FRAME_EXTENTS",
                                       leftRightTopBottom}),
           0);
}

// A shown top-level window that the window manager has decorated and placed.
// One shown without activation tells the window manager not to focus it as
// it maps it (a user time of 0), so only an explicit request activates it.
class ShownWindow : public QWidget {
 public:
  enum Activation { ActivatedOnShow, NotActivatedOnShow };
  explicit ShownWindow(const QRect &geometry, Qt::WindowFlags flags = Qt::WindowFlags(),
                       Activation activation = ActivatedOnShow)
      : QWidget(nullptr, flags) {
    // Has to be set before show(), since it is taken into account as the window is shown.
    setAttribute(Qt::WA_ShowWithoutActivating, activation == NotActivatedOnShow);
    setGeometry(geometry);
    show();
  }
  Platform::WindowId id() { return winId(); }
};

}  // namespace

class TestWindowServices : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void shareInfoOfAnOrdinaryWindow();
  void shareInfoFollowsTheWindowState();
  void borderlessWindowFillingTheMonitorCountsAsMaximized();
  void declaredShadowsReplaceTheFrameOnlyWhenClose_data();
  void declaredShadowsReplaceTheFrameOnlyWhenClose();
  void goneWindowKeepsTheGivenRectangle();
  void bringWindowToFrontMakesItTheForegroundWindow();
  void monitorListOfTheDisplay();
  void monitorInfoWorker_data();
  void monitorInfoWorker();
  void hookReportsOnlyMovesWithTheLeftButtonDown();
  void capsLockFollowsTheKeyboard();
};

void TestWindowServices::initTestCase() {
  TestSupport::makeProgramFolder();
  // The xdotool and xprop calls of the other tests work only on X11, so another window system
  // should fail here first.
  QCOMPARE(PlatformBridge::windowSystem()->name(), QString("x11"));
  xdotool({"mousemove", "960", "1000"});  // out of the test windows' way
}

void TestWindowServices::shareInfoOfAnOrdinaryWindow() {
  ShownWindow window(QRect(300, 200, 400, 300));
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // A window can be exposed before its decoration is there. The frame's top edge lies above the
  // content once the title bar has been added.
  QTRY_VERIFY(frameOf(window.id()).top() < window.geometry().top());  // decorated

  const ShareInfo info = shareInfo(window.id());
  QVERIFY(info.visible);
  QCOMPARE(info.rect, frameOf(window.id()));
  QVERIFY(info.rect.contains(window.geometry()));
  QCOMPARE(info.monitorIndex, 0);
  QVERIFY(!info.maximized);
}

void TestWindowServices::shareInfoFollowsTheWindowState() {
  ShownWindow window(QRect(100, 100, 300, 200));
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  window.showMaximized();
  QTRY_VERIFY(shareInfo(window.id()).maximized);
  QVERIFY(shareInfo(window.id()).visible);

  window.showMinimized();
  // A minimised window is not shown, so it is not shown maximised either,
  // although the window manager keeps its state and, once its iconify
  // animation is over, its place: the frame covers the monitor again.
  QTRY_VERIFY(PlatformBridge::windowSystem()->windowInfo(window.id()).minimized);
  QTRY_COMPARE(frameOf(window.id()), QRect(0, 0, 1920, 1080));
  QVERIFY(PlatformBridge::windowSystem()->windowInfo(window.id()).maximized);
  const ShareInfo minimized = shareInfo(window.id());
  // The platform still reports the maximized state at this point, so the share info must put the
  // minimized state before it.
  QVERIFY(!minimized.visible);
  QVERIFY(!minimized.maximized);

  QTRY_VERIFY(window.isMinimized());  // Qt restores only what it knows is minimized
  window.showNormal();
  QTRY_VERIFY(shareInfo(window.id()).visible);
  window.hide();
  QTRY_VERIFY(!shareInfo(window.id()).visible);
}

void TestWindowServices::borderlessWindowFillingTheMonitorCountsAsMaximized() {
  ShownWindow window(QRect(0, 0, 1920, 1080), Qt::FramelessWindowHint);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_COMPARE(frameOf(window.id()), QRect(0, 0, 1920, 1080));
  // The window manager has not maximized this window. The share info calls it maximized because
  // its frame covers the monitor.
  QVERIFY(!PlatformBridge::windowSystem()->windowInfo(window.id()).maximized);
  QVERIFY(shareInfo(window.id()).maximized);

  // One pixel less in width is enough to lose that status.
  window.setGeometry(0, 0, 1919, 1080);
  QTRY_COMPARE(frameOf(window.id()), QRect(0, 0, 1919, 1080));
  QVERIFY(!shareInfo(window.id()).maximized);
}

void TestWindowServices::declaredShadowsReplaceTheFrameOnlyWhenClose_data() {
  QTest::addColumn<QString>("margins");  // left, right, top, bottom
  QTest::addColumn<bool>("replaced");
  QTest::newRow("all within nine pixels") << "9, 9, 9, 9" << true;
  // Nine pixels is the largest margin still accepted, and one edge beyond it is enough to keep the
  // whole frame, even with the other three at 1.
  QTest::newRow("one edge ten pixels in") << "1, 1, 10, 1" << false;
  QTest::newRow("wide shadows") << "24, 24, 20, 28" << false;
}

void TestWindowServices::declaredShadowsReplaceTheFrameOnlyWhenClose() {
  QFETCH(QString, margins);
  QFETCH(bool, replaced);
  ShownWindow window(QRect(200, 200, 400, 300), Qt::FramelessWindowHint);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  setShadowMargins(window, margins);
  // The property was set by another X client, so it may take a moment until the bounds can be
  // read.
  QTRY_VERIFY(!PlatformBridge::windowSystem()->windowInfo(window.id()).extendedFrameBounds.isNull());

  const Platform::WindowInfo platform = PlatformBridge::windowSystem()->windowInfo(window.id());
  QCOMPARE(shareInfo(window.id()).rect,
           replaced ? platform.extendedFrameBounds : platform.frame);
}

void TestWindowServices::goneWindowKeepsTheGivenRectangle() {
  // Kept outside the block because the window is destroyed at its end and only the id is needed
  // afterwards.
  Platform::WindowId id = 0;
  {
    ShownWindow window(QRect(100, 100, 200, 200));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    id = window.id();
  }
  QTRY_VERIFY(!PlatformBridge::windowSystem()->windowInfo(id).exists);
  // No window can have this invalid rectangle, so finding it again shows that the call left it
  // alone. The index, in contrast, is written: it goes from -1 to 0.
  const ShareInfo info = shareInfo(id, QRect(0, 0, -1, -1));
  QVERIFY(!info.visible);
  QCOMPARE(info.rect, QRect(0, 0, -1, -1));
  QCOMPARE(info.monitorIndex, 0);
  QVERIFY(!info.foreground);
  QVERIFY(!info.maximized);
}

// The window manager would focus each newly shown window as it maps it, at a
// moment of its own: a request made meanwhile could be undone by it. The
// windows are shown without activation, so only the requests move the focus.
void TestWindowServices::bringWindowToFrontMakesItTheForegroundWindow() {
  ShownWindow first(QRect(100, 100, 300, 200), Qt::WindowFlags(), ShownWindow::NotActivatedOnShow);
  ShownWindow second(QRect(600, 100, 300, 200), Qt::WindowFlags(), ShownWindow::NotActivatedOnShow);
  QVERIFY(QTest::qWaitForWindowExposed(&first));
  QVERIFY(QTest::qWaitForWindowExposed(&second));

  // Success here is only the request being accepted; the window manager carries it out later, so
  // the result is polled.
  QVERIFY(Utilities::getInstance()->bringWindowToFront(first.id()));
  QTRY_VERIFY_WITH_TIMEOUT(shareInfo(first.id()).foreground, 15000);
  QTRY_VERIFY_WITH_TIMEOUT(first.isActiveWindow(), 15000);  // with the keyboard focus
  // The foreground flag belongs to one window at a time, so the other one must not have it.
  QVERIFY(!shareInfo(second.id()).foreground);

  QVERIFY(Utilities::getInstance()->bringWindowToFront(second.id()));
  QTRY_VERIFY(shareInfo(second.id()).foreground);
  QTRY_VERIFY(second.isActiveWindow());
  QVERIFY(!shareInfo(first.id()).foreground);
}

void TestWindowServices::monitorListOfTheDisplay() {
  const QList<MonitorDetails> monitors = MonitorList::build();
  QCOMPARE(monitors.size(), 1);
  const MonitorDetails &monitor = monitors.first();
  const QScreen *screen = QGuiApplication::primaryScreen();
  QCOMPARE(monitor.screenName, screen->name());
  QCOMPARE(monitor.deviceId, screen->name());      // the RandR monitor of that name
  QCOMPARE(monitor.friendlyName, screen->name());  // no EDID name on Xvfb
  QCOMPARE(QRect(monitor.x, monitor.y, monitor.width, monitor.height), QRect(0, 0, 1920, 1080));
  QVERIFY(monitor.isPrimary);
  QCOMPARE(QRect(monitor.availableX, monitor.availableY, monitor.availableWidth,
                 monitor.availableHeight),
           screen->availableGeometry());
  QCOMPARE(monitor.scaleFactor, 1.0);
}

void TestWindowServices::monitorInfoWorker_data() {
  // QRect serves as a holder of two corner points here. Built from points, right() returns the
  // given 1920, while QRect(0, 0, 1920, 1080) would return 1919.
  QTest::addColumn<QRect>("input");  // left, top, right, bottom as points
  QTest::addColumn<QRect>("result");
  // The monitor is found by its top left corner alone: 0, 0 matches, and the 10, 10 is replaced by
  // the monitor's far corner.
  QTest::newRow("the monitor's origin") << QRect(QPoint(0, 0), QPoint(10, 10))
                                        << QRect(QPoint(0, 0), QPoint(1920, 1080));
  // The point 5, 5 lies on the monitor but is not its origin, so the input comes back unchanged.
  QTest::newRow("no monitor there") << QRect(QPoint(5, 5), QPoint(50, 50))
                                    << QRect(QPoint(5, 5), QPoint(50, 50));
}

void TestWindowServices::monitorInfoWorker() {
  QFETCH(QRect, input);
  QFETCH(QRect, result);
  auto *worker = new MonitorInfoWorker();
  worker->setMonitorRect(input.left(), input.top(), input.right(), input.bottom());
  worker->start();
  // The worker fills its fields in its own thread; they may be read, and the object deleted, only
  // after that thread has ended.
  QVERIFY(worker->wait());
  QCOMPARE(QRect(QPoint(worker->left, worker->top), QPoint(worker->right, worker->bottom)),
           result);
  // Expected in both rows, also when no monitor matches.
  QCOMPARE(worker->dpi, 96.0);
  worker->unloadLibraries();
  worker->deleteLater();
}

void TestWindowServices::hookReportsOnlyMovesWithTheLeftButtonDown() {
  // Created before the hook, so that the message about establishing it is captured.
  TestSupport::TraceCapture trace;
  Utilities *utilities = Utilities::getInstance();
  QSignalSpy moved(utilities, &Utilities::sig_mouseMoved);
  utilities->createHook();
  QVERIFY(trace.contains("Hook Established"));
  // The hook is a child of the Utilities object from createHook() on, and the test finds it there
  // to compare its raw events with the filtered signal.
  auto *hook = utilities->findChild<Platform::MouseHook *>();
  QVERIFY(hook);
  QSignalSpy hookEvents(hook, &Platform::MouseHook::sig_mouseEvent);

  // Moves without a button, a drag, moves again, then a click that marks
  // the end: once the hook has seen that click, it has seen everything.
  xdotool({"mousemove_relative", "5", "5", "mousemove_relative", "5", "5"});
  xdotool({"mousedown", "1", "mousemove_relative", "20", "10", "mousemove_relative", "20", "10",
           "mouseup", "1"});
  // The "--" keeps xdotool from reading the negative numbers as options.
  xdotool({"mousemove_relative", "--", "-5", "-5"});
  xdotool({"click", "1"});
  auto leftUps = [&] {
    int count = 0;
    for (const QList<QVariant> &event : hookEvents)
      if (event.first().value<Platform::MouseHook::Action>() == Platform::MouseHook::LeftUp)
        ++count;
    return count;
  };
  // One release ends the drag and the other belongs to the final click. Polling runs the event
  // loop, which lets waiting events arrive.
  QTRY_COMPARE(leftUps(), 2);

  // The expected number is worked out by replaying the recorded events, not taken from the xdotool
  // commands, because the hook need not report exactly one event per command.
  int movesWhileDown = 0;
  bool down = false;
  for (const QList<QVariant> &event : hookEvents) {
    const auto action = event.first().value<Platform::MouseHook::Action>();
    if (action == Platform::MouseHook::LeftDown) down = true;
    if (action == Platform::MouseHook::LeftUp) down = false;
    if (action == Platform::MouseHook::Move && down) ++movesWhileDown;
  }
  // Without this, the comparison below would also pass with no moves at all on both sides.
  QVERIFY(movesWhileDown >= 2);
  QCOMPARE(moved.count(), movesWhileDown);

  utilities->destroyHook();
  QVERIFY(trace.contains("destroyHook"));
  // Checked without running the event loop, so destroyHook() must have removed the child by the
  // time it returns.
  QVERIFY(!utilities->findChild<Platform::MouseHook *>());
}

void TestWindowServices::capsLockFollowsTheKeyboard() {
  Platform::WindowSystem *windows = PlatformBridge::windowSystem();
  // An empty optional is not equal to false, so a state that cannot be read fails here instead of
  // passing as off.
  QCOMPARE(windows->capsLockOn(), std::optional<bool>(false));
  xdotool({"key", "Caps_Lock"});
  QTRY_COMPARE(windows->capsLockOn(), std::optional<bool>(true));
  // The second press also gives the display back with Caps Lock off, the state the first check
  // expects.
  xdotool({"key", "Caps_Lock"});
  QTRY_COMPARE(windows->capsLockOn(), std::optional<bool>(false));
}

// Unlike the guiless variant, this creates the application object that widgets and screens need.
QTEST_MAIN(TestWindowServices)
#include "tst_windowservices.moc"
