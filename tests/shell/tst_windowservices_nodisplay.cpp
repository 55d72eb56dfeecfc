/*
 * Runs the window services, the utilities and the monitor classes on Qt's offscreen platform and
 * checks the neutral answers they fall back to. main prepares the environment before the
 * application object exists, and Qt Test then calls initTestCase first and the other slots in
 * declaration order. The slots share one trace capture, so what a slot finds there depends on what
 * ran, or cleared it, earlier. The grab-area and icon tests are table driven and need nothing from
 * the window system.
 */
#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include "platform/mousehook.h"
#include "shell/monitorimpl.h"
#include "shell/monitorinfoworker.h"
#include "shell/monitorlist.h"
#include "shell/platformbridge.h"
#include "shell/screenlookup.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

// A worker's left, top, right and bottom as corner points.
QRect cornersOf(const GeometryWorker &worker) {
  // QRect takes the second point as inside the rectangle, so corners (0, 0) and (800, 600) give a
  // width of 801. Compare the result only with a rectangle built from two points as well.
  return QRect(QPoint(worker.left, worker.top), QPoint(worker.right, worker.bottom));
}

}  // namespace

// Window services without an X11 display (Wayland, offscreen, none at all):
// everything answers neutrally, says once that it is unavailable, and
// nothing crashes.
class TestWindowServicesNoDisplay : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Must stay ahead of utilitiesWithoutDisplay, which clears the trace: a notice given once and
  // wiped there would be counted zero times here.
  void everyPlatformServiceAnswersNeutrallyAndSaysSoOnce();
  void utilitiesWithoutDisplay();
  void monitorWorkerKeepsItsInputs();
  void monitorListComesFromQtScreens();
  void desktopNoticesAreRepeated();
  void desktopAreasOnScaledScreens_data();
  void desktopAreasOnScaledScreens();
  void iconStyleFromExtension_data();
  void iconStyleFromExtension();

 private:
  // Built with the test object, before qExec runs a slot, so the line naming the chosen window
  // system is already captured when initTestCase looks for it.
  TestSupport::TraceCapture m_trace;
};

void TestWindowServicesNoDisplay::initTestCase() {
  TestSupport::makeProgramFolder();
  QCOMPARE(PlatformBridge::windowSystem()->name(), QString("none"));
  QVERIFY(m_trace.contains("Window services: none"));
}

void TestWindowServicesNoDisplay::everyPlatformServiceAnswersNeutrallyAndSaysSoOnce() {
  Platform::WindowSystem *windows = PlatformBridge::windowSystem();
  QWidget window;
  window.show();
  // The second round asks the same questions again, so a notice given on each call would be
  // counted twice below.
  for (int round = 0; round < 2; ++round) {
    QVERIFY(!windows->isAvailable());
    // The window is real and shown, so the refusal comes from the service and not from a bad id.
    QVERIFY(!windows->windowInfo(window.winId()).exists);
    QCOMPARE(windows->foregroundWindow(), Platform::WindowId(0));
    QVERIFY(!windows->bringToFront(window.winId()));
    QVERIFY(windows->monitors().isEmpty());
    // 96 DPI is the usual 100 % scale, so callers that divide by it get a factor of 1.
    QCOMPARE(windows->windowDpi(window.winId()), 96.0);
    QCOMPARE(windows->monitorDpi("screen"), 96.0);
    // An empty optional keeps "unknown" apart from "caps lock is off".
    QVERIFY(!windows->capsLockOn().has_value());
    QVERIFY(!windows->isCompositionEnabled());
    QVERIFY(!windows->setCompositionEnabled(false));
    QCOMPARE(windows->createMouseHook(this), nullptr);
  }
  const QStringList notices = m_trace.lines().filter("is unavailable");
  // Related calls share a notice: windowDpi and monitorDpi run twice each, yet those four calls
  // may leave only one "DPI" line.
  for (const char *feature : {"Window geometry", "Foreground window", "Window activation",
                              "Monitor list", "DPI", "Keyboard lock state", "Desktop composition",
                              "Global mouse hook"})
    QCOMPARE(notices.filter(QString(feature) + " is unavailable").size(), 1);
}

void TestWindowServicesNoDisplay::utilitiesWithoutDisplay() {
  Utilities *utilities = Utilities::getInstance();
  QWidget window;
  window.show();

  // The starting values differ from the neutral ones, so a write shows: on failure the rectangle
  // stays as the caller left it, while the index becomes 0 and both flags false.
  int monitorIndex = 7;
  QRect rect(1, 2, 3, 4);
  bool maximized = true, foreground = true;
  QVERIFY(!utilities->getWindowShareInfo(window.winId(), &monitorIndex, &rect, &maximized,
                                         &foreground));
  QCOMPARE(rect, QRect(1, 2, 3, 4));
  QCOMPARE(monitorIndex, 0);
  QVERIFY(!maximized);
  QVERIFY(!foreground);
  // True here does not mean the window was activated: the window system's own bringToFront returns
  // false without a display.
  QVERIFY(utilities->bringWindowToFront(window.winId()));

  // Drops the earlier lines so that the searches below see only what the hook calls write.
  m_trace.clear();
  // Watches from before createHook, so a move reported at any point up to the final check would be
  // counted.
  QSignalSpy moved(utilities, &Utilities::sig_mouseMoved);
  utilities->createHook();
  QVERIFY(m_trace.contains("Failed to set hook"));
  utilities->destroyHook();
  QVERIFY(!m_trace.contains("destroyHook"));  // nothing was installed
  utilities->disableDesktopComposition();
  utilities->enableDesktopComposition();
  QCOMPARE(moved.count(), 0);
}

void TestWindowServicesNoDisplay::monitorWorkerKeepsItsInputs() {
  MonitorInfoWorker monitorWorker;
  monitorWorker.setMonitorRect(0, 0, 800, 600);
  monitorWorker.start();
  // The results are read only after the thread has ended, so the reads cannot race with its
  // writes.
  QVERIFY(monitorWorker.wait());
  QCOMPARE(cornersOf(monitorWorker), QRect(QPoint(0, 0), QPoint(800, 600)));
  QCOMPARE(monitorWorker.dpi, 96.0);
  monitorWorker.unloadLibraries();
}

void TestWindowServicesNoDisplay::monitorListComesFromQtScreens() {
  const QList<MonitorDetails> monitors = MonitorList::build();
  QCOMPARE(monitors.size(), QGuiApplication::screens().size());
  const QScreen *screen = QGuiApplication::primaryScreen();
  // first() needs a non-empty list, which the offscreen platform's screen provides. Comparing it
  // with Qt's primary screen also requires that screen to head the list.
  const MonitorDetails &monitor = monitors.first();
  QCOMPARE(monitor.screenName, screen->name());
  QCOMPARE(QRect(monitor.x, monitor.y, monitor.width, monitor.height), screen->geometry());
  QCOMPARE(QRect(monitor.availableX, monitor.availableY, monitor.availableWidth,
                 monitor.availableHeight),
           screen->availableGeometry());
  // The expected flag follows the position: a screen counts as primary when its corner is (0, 0),
  // whatever Qt calls primary.
  QCOMPARE(monitor.isPrimary, screen->geometry().topLeft() == QPoint(0, 0));
  QCOMPARE(monitor.scaleFactor, screen->devicePixelRatio());
}

// Without a monitor list of the window system, the desktop object's notices
// are the monitor notices, each repeated once.
void TestWindowServicesNoDisplay::desktopNoticesAreRepeated() {
  // Must exist before the signals are emitted, since it can only repeat what it is already
  // connected to.
  MonitorImpl monitor;
  QSignalSpy primary(&monitor, &Monitor::primaryScreenChanged);
  QSignalSpy resized(&monitor, &Monitor::resized);
  QSignalSpy count(&monitor, &Monitor::screenCountChanged);
  QDesktopWidget *desktop = QApplication::desktop();
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  emit desktop->screenCountChanged(2);
  emit desktop->primaryScreenChanged();
  emit desktop->resized(1);
  emit desktop->screenCountChanged(1);
  QT_WARNING_POP
  QCOMPARE(primary.count(), 1);
  QCOMPARE(resized.count(), 1);
  QCOMPARE(resized.first().first().toInt(), 1);
  // Both count changes must arrive, in order and with their own values: 2, then 1.
  QCOMPARE(count.count(), 2);
  QCOMPARE(count.at(0).first().toInt(), 2);
  QCOMPARE(count.at(1).first().toInt(), 1);
}

// The area a screen's grab of the desktop is asked for: Qt's grab takes it
// relative to the screen's corner in the screen's own device-independent
// pixels, multiplies it by that screen's ratio, rounding, and adds the
// corner, so the grab must hold the desktop pixels asked for, and the part
// of it cut out must be exactly them.
void TestWindowServicesNoDisplay::desktopAreasOnScaledScreens_data() {
  // "physical" is in desktop pixels. "screen" has its corner in desktop pixels but its size in
  // device-independent ones, "grab" is device-independent and relative to that corner, and "part"
  // is in pixels of the grabbed image.
  QTest::addColumn<QRect>("physical");
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<double>("ratio");
  QTest::addColumn<QRect>("grab");
  QTest::addColumn<QRect>("part");
  QTest::newRow("unscaled") << QRect(100, 100, 800, 600) << QRect(0, 0, 1920, 1080) << 1.0
                            << QRect(100, 100, 800, 600) << QRect(0, 0, 800, 600);
  QTest::newRow("unscaled screen away from the origin") << QRect(1200, 150, 300, 200) << QRect(1000, 0, 920, 1080)
                                                        << 1.0 << QRect(200, 150, 300, 200) << QRect(0, 0, 300, 200);
  // The corner is subtracted before dividing: (2000 - 1920) / 2 = 40 and 100 / 2 = 50, with a size
  // of 800 / 2 by 600 / 2.
  QTest::newRow("second screen at twice the scale") << QRect(2000, 100, 800, 600) << QRect(1920, 0, 960, 540)
                                                    << 2.0 << QRect(40, 50, 400, 300) << QRect(0, 0, 800, 600);
  QTest::newRow("second screen at one and a half") << QRect(2220, 150, 600, 300) << QRect(1920, 0, 1280, 720)
                                                   << 1.5 << QRect(200, 100, 400, 200) << QRect(0, 0, 600, 300);
  QTest::newRow("scaled primary screen") << QRect(400, 200, 1000, 500) << QRect(0, 0, 960, 540) << 2.0
                                         << QRect(200, 100, 500, 250) << QRect(0, 0, 1000, 500);
  // 920 x 880 desktop pixels are 613.3 x 586.7 at one and a half: the grab
  // takes 921 x 881 of them.
  QTest::newRow("a monitor of no whole size at one and a half")
      << QRect(1000, 0, 920, 880) << QRect(1000, 0, 613, 587) << 1.5 << QRect(0, 0, 614, 587)
      << QRect(0, 0, 920, 880);
  // The near edges round down and the far edges up: 1 / 1.5 gives 0 and 301 / 1.5 gives 201, while
  // 151 / 1.5 gives 100 and 351 / 1.5 is 234, a height of 134. The grab then starts at pixel (0,
  // 150), one before the wanted corner both ways, hence the part at (1, 1).
  QTest::newRow("a corner between two scaled pixels")
      << QRect(1001, 151, 300, 200) << QRect(1000, 0, 613, 587) << 1.5 << QRect(0, 100, 201, 134)
      << QRect(1, 1, 300, 200);
}

void TestWindowServicesNoDisplay::desktopAreasOnScaledScreens() {
  QFETCH(QRect, physical);
  QFETCH(QRect, screen);
  QFETCH(double, ratio);
  QFETCH(QRect, grab);
  QFETCH(QRect, part);
  const QRect area = ScreenLookup::grabArea(physical, screen, ratio);
  QCOMPARE(area, grab);
  QCOMPARE(ScreenLookup::partOfGrab(physical, screen, ratio), part);
  // What Qt grabs for that area holds the part.
  const QRect grabbed(area.topLeft() * ratio, area.size() * ratio);
  // In the last row 201 x 134 becomes 302 x 201 pixels, as 301.5 rounds up, which holds a part
  // reaching to 301 x 201.
  QVERIFY(QRect(QPoint(0, 0), grabbed.size()).contains(part));
  // Adding the offsets back must give the requested corner: in the last row 1 + 0 + 1000 = 1001
  // and 1 + 150 + 0 = 151.
  QCOMPARE(part.topLeft() + grabbed.topLeft() + screen.topLeft(), physical.topLeft());
}

void TestWindowServicesNoDisplay::iconStyleFromExtension_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("asStyleSheet");
  QTest::addColumn<QString>("result");
  // The plain result is this path without a colon; the style sheet form adds the colon that marks
  // a Qt resource.
  const QString path = "/Images/images/fileImagesWin/";
  QTest::newRow("upper-case docx") << "report.DOCX" << false << path + "word.png";
  QTest::newRow("jpg as style sheet") << "holiday.jpg" << true
                                      << "url(:" + path + "jpeg.png);";
  QTest::newRow("csv") << "table.csv" << false << path + "excel.png";
  // The text after the dot is " pdf ", which matches only once its blanks are trimmed.
  QTest::newRow("blanks around the extension") << "a. pdf " << false << path + "pdf.png";
  // Only "gz" is looked up, and having no image it gets the general one.
  QTest::newRow("last extension counts") << "archive.tar.gz" << false
                                         << path + "ic_chat_file.bmp";
  QTest::newRow("no dot") << "README" << true << "url(:" + path + "ic_chat_file.bmp);";
  QTest::newRow("trailing dot") << "notes." << false << path + "ic_chat_file.bmp";
  QTest::newRow("no image for it") << "tool.exe" << false << path + "ic_chat_file.bmp";
}

void TestWindowServicesNoDisplay::iconStyleFromExtension() {
  QFETCH(QString, fileName);
  QFETCH(bool, asStyleSheet);
  QFETCH(QString, result);
  QCOMPARE(Utilities::getInstance()->getIconStyleFromExtension(fileName, asStyleSheet), result);
}

int main(int argc, char **argv) {
  // Offscreen still gives Qt windows and a screen, while removing DISPLAY keeps code that opens X
  // by itself from reaching the desktop the test is started from. Both must come before
  // QApplication, which picks its platform plug-in while it is constructed.
  qunsetenv("DISPLAY");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestWindowServicesNoDisplay test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_windowservices_nodisplay.moc"
