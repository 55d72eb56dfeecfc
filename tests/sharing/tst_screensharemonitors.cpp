// Sharing one monitor of a real X server (Xvfb) whose screen a display tool
// divided into two monitors: the engine captures exactly the chosen
// monitor, a shared monitor that goes away is reported once, and a viewer's
// remote-control input lands on the chosen monitor (also on one below
// another, away from the top of the desktop); a shared window comes
// to the front for the viewer's input, and a click lands where the viewer
// pointed in its picture.

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "enginecontrol.h"
#include "randrmonitors.h"
#include "screensharecontrol.h"
#include "engine/quorvantis_remotecontrol.h"
#include "platform/inputinjector.h"
#include "platform/windowsystem.h"
#include "sharing/remotecontroloperations.h"
#include "sharing/screenshareoperations.h"
#include "shell/platformbridge.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"
#include "videocontrol.h"

namespace {

const int kWaitMs = 10000;

// A frame of the share with the colour at one of its points.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  QColor at(int x, int y) const {
    const unsigned char *p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return QColor(p[2], p[1], p[0]);
  }
};

// Counts the injected keys and buttons instead of making them.
class Recorder : public Platform::InputInjector {
 public:
  bool isAvailable() const override { return true; }
  QByteArray unavailableReason() const override { return QByteArray(); }
  void key(uint32_t, bool) override { ++actions; }
  void button(int, bool) override { ++actions; }
  void moveTo(int, int) override {}
  int actions = 0;
};

// The buttons the X server holds down for the pointer, as its button mask
// (XCB_BUTTON_MASK_1 for the left one); -1 when it could not be asked.
int pointerButtons() {
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  int mask = -1;
  if (!xcb_connection_has_error(connection)) {
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (reply) mask = reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3);
    std::free(reply);
  }
  xcb_disconnect(connection);
  return mask;
}

// A window that keeps where its presses land.
class PressedWindow : public QWidget {
 public:
  QList<QPoint> presses;

 protected:
  void mousePressEvent(QMouseEvent *event) override { presses << event->pos(); }
};

}  // namespace

class TestScreenShareMonitors : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  ScreenShareControl m_shareControl;
  ConferenceInfo m_meeting;
  QRect m_left;
  QRect m_right;

  Frame latestFrame() {
    Frame frame;
    if (!m_shareControl.qvstub_screenShareLatestFrame(nullptr, 0, &frame.width, &frame.height)) return frame;
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height) * 4);
    m_shareControl.qvstub_screenShareLatestFrame(frame.pixels.data(), int(frame.pixels.size()), &frame.width,
                                                 &frame.height);
    return frame;
  }

 private slots:
  void initTestCase() {
    Timings::instance().monitorPollMs = 50;
    QVERIFY(TestSupport::installVideoEngine(m_control, m_video));
    QVERIFY(m_shareControl.resolve(m_control.library()));
    m_shareControl.qvstub_setScreenSharePattern(0);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m_left = QRect(0, 0, screen.width() / 2, screen.height());
    m_right = QRect(screen.width() / 2, 0, screen.width() / 2, screen.height());
    QVERIFY(RandrMonitors::set("LEFT", m_left, true));
    QVERIFY(RandrMonitors::set("RIGHT", m_right, false));
  }

  void cleanupTestCase() {
    RandrMonitors::remove("RIGHT");
    RandrMonitors::remove("LEFT");
  }

  void theChosenMonitorIsCapturedAndItsLossReported() {
    // Known colours on both monitors, above everything else.
    QWidget left;
    QWidget right;
    for (auto [widget, area, colour] : {std::make_tuple(&left, m_left, Qt::blue), std::make_tuple(&right, m_right, Qt::red)}) {
      widget->setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
      widget->setGeometry(area);
      widget->setStyleSheet(QString("background: %1;").arg(QColor(colour).name()));
      widget->setAttribute(Qt::WA_StyledBackground);
      widget->show();
      QVERIFY(QTest::qWaitForWindowExposed(widget));
    }
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("MonitorID", 1);  // RIGHT: the list is ordered by name
    store->setValue("WindowID", 0);
    ScreenShareOperations share(nullptr);
    QSignalSpy started(&share, &ScreenShareOperations::sig_screenShareStarted);
    QSignalSpy gone(&share, &ScreenShareOperations::sig_monitorDisconnected);
    share.ScreenShareInit(&m_meeting, {}, "808");
    QVERIFY(started.wait(kWaitMs));
    QCOMPARE(QString(share.configuration().cameraIdentifier), QString("RIGHT"));

    Frame frame;
    QVERIFY(QTest::qWaitFor([&] { return (frame = latestFrame()).width > 0 && frame.at(frame.width / 2, frame.height / 2) == Qt::red; }, kWaitMs));
    QCOMPARE(QSize(frame.width, frame.height), m_right.size());
    for (const QPoint &point : {QPoint(0, 0), QPoint(frame.width - 1, frame.height - 1)})
      QCOMPARE(frame.at(point.x(), point.y()), QColor(Qt::red));  // nothing of the left monitor

    TestSupport::TraceCapture trace;
    QVERIFY(RandrMonitors::remove("RIGHT"));
    QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, kWaitMs);
    QCOMPARE(trace.lines().filter("Monitor Disconnected").size(), 1);
    // Until the share stops, the engine sends nothing of the rest of the desktop.
    QTest::qWait(300);
    frame = latestFrame();
    QVERIFY(frame.width == 0 || frame.at(frame.width / 4, frame.height / 2) != QColor(Qt::blue));
    QCOMPARE(gone.count(), 1);

    QSignalSpy stopped(&share, &ScreenShareOperations::sig_screenShareStopped);
    share.ScreenShareStop();
    QVERIFY(stopped.wait(kWaitMs));
    QVERIFY(RandrMonitors::set("RIGHT", m_right, false));
  }

  void remoteInputLandsOnTheSharedMonitor_data() {
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("shared");
    QTest::newRow("right of two side by side") << m_left << m_right;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect upper(0, 0, screen.width(), screen.height() / 2);
    QTest::newRow("lower of two one below the other")
        << upper << QRect(0, upper.height(), screen.width(), screen.height() - upper.height());
  }

  // A move to (10, 20) of the shared picture (the second monitor of the
  // list).
  void remoteInputLandsOnTheSharedMonitor() {
    QFETCH(QRect, first);
    QFETCH(QRect, shared);
    auto fire = reinterpret_cast<decltype(&qvstub_fireRemoteCtrlEvent)>(
        m_control.library().resolve("qvstub_fireRemoteCtrlEvent"));
    QVERIFY(fire);
    // Another layout in place of LEFT and RIGHT while the row runs.
    struct Layout {
      TestScreenShareMonitors *test;
      bool own;
      ~Layout() {
        if (!own) return;
        RandrMonitors::remove("SECOND");
        RandrMonitors::remove("FIRST");
        RandrMonitors::set("LEFT", test->m_left, true);
        RandrMonitors::set("RIGHT", test->m_right, false);
      }
    } layout{this, first != m_left || shared != m_right};
    if (layout.own) {
      QVERIFY(RandrMonitors::remove("RIGHT"));
      QVERIFY(RandrMonitors::remove("LEFT"));
      QVERIFY(RandrMonitors::set("FIRST", first, true));
      QVERIFY(RandrMonitors::set("SECOND", shared, false));
    }
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("MonitorID", 1);  // RIGHT or SECOND: the list is ordered by name
    store->setValue("WindowID", 0);
    RemoteControlOperations remote(nullptr);
    remote.remoteCtrlInit(&m_meeting, {}, true);
    RemoteCtrlEvents move;
    move.x = 10;
    move.y = 20;
    move.source = 1;
    move.type = MOUSEMOVE;
    // Fired again until the channel is open and its origin taken.
    QVERIFY(QTest::qWaitFor(
        [&] {
          fire(&move);
          QTest::qWait(50);
          return QCursor::pos() == shared.topLeft() + QPoint(10, 20);
        },
        kWaitMs));
    QSignalSpy closed(&remote, &RemoteControlOperations::sig_remoteCtrlUninitDone);
    remote.remoteCtrlUnInit(true);
    QVERIFY(closed.wait(kWaitMs));
  }

  void controlEndedMidDragLetsTheButtonGo_data() {
    QTest::addColumn<bool>("channelClosed");  // else the program ends
    QTest::newRow("control ended") << true;
    QTest::newRow("program ended") << false;
  }

  // The viewer presses and drags, and control ends before the button comes
  // up (the close, the viewer gone, the program's end): the button is up on
  // the display, and a release or press the channel still delivers after
  // the close changes nothing.
  void controlEndedMidDragLetsTheButtonGo() {
    QFETCH(bool, channelClosed);
    auto fire = reinterpret_cast<decltype(&qvstub_fireRemoteCtrlEvent)>(
        m_control.library().resolve("qvstub_fireRemoteCtrlEvent"));
    QVERIFY(fire);
    QVERIFY(Platform::inputInjector()->isAvailable());
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("MonitorID", 1);
    store->setValue("WindowID", 0);
    QCOMPARE(pointerButtons(), 0);
    auto remote = std::make_unique<RemoteControlOperations>(nullptr);
    remote->remoteCtrlInit(&m_meeting, {}, true);
    RemoteCtrlEvents record;
    record.source = 1;
    record.type = MOUSEMOVE;
    record.x = 40;
    record.y = 40;
    QVERIFY(QTest::qWaitFor(
        [&] {
          fire(&record);
          QTest::qWait(50);
          return QCursor::pos() == m_right.topLeft() + QPoint(40, 40);
        },
        kWaitMs));
    record.type = MOUSEDOWN;
    fire(&record);
    record.type = MOUSEMOVE;
    record.x = 120;
    fire(&record);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), m_right.topLeft() + QPoint(120, 40), kWaitMs);
    QCOMPARE(pointerButtons(), int(XCB_BUTTON_MASK_1));

    if (channelClosed) {
      QSignalSpy closed(remote.get(), &RemoteControlOperations::sig_remoteCtrlUninitDone);
      remote->remoteCtrlUnInit(true);
      QCOMPARE(pointerButtons(), 0);
      for (int type : {int(MOUSEUP), int(MOUSEDOWN)}) {
        record.type = type;
        fire(&record);
      }
      QVERIFY(closed.wait(kWaitMs));
      QTest::qWait(300);
    } else {
      remote.reset();
      QCOMPARE(pointerButtons(), 0);
      // The engine's channel still names the object that went.
      RemoteControlOperations closer(nullptr);
      QSignalSpy closed(&closer, &RemoteControlOperations::sig_remoteCtrlUninitDone);
      closer.remoteCtrlUnInit(true);
      QVERIFY(closed.wait(kWaitMs));
    }
    QCOMPARE(pointerButtons(), 0);
  }

  // An application share: the shared window comes to the front when the
  // channel opens, and again with a key or button record, which act where
  // the focus and the pointer are (here recorded, not typed anywhere).
  void sharedWindowComesToTheFront() {
    auto fire = reinterpret_cast<decltype(&qvstub_fireRemoteCtrlEvent)>(
        m_control.library().resolve("qvstub_fireRemoteCtrlEvent"));
    QVERIFY(fire);
    Platform::WindowSystem *system = PlatformBridge::windowSystem();
    QWidget shared, other;
    shared.setWindowTitle("Shared Document");
    other.setWindowTitle("Other Window");
    shared.setGeometry(100, 100, 300, 200);
    other.setGeometry(150, 150, 300, 200);
    for (QWidget *window : {&shared, &other}) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    const auto toFront = [&](QWidget &window) {
      system->bringToFront(window.winId());
      return QTest::qWaitFor([&] { return system->foregroundWindow() == window.winId(); }, kWaitMs);
    };
    QVERIFY(toFront(other));
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("MonitorID", 0);
    store->setValue("WindowID", quint64(shared.winId()));
    Recorder recorder;
    RemoteControlOperations remote(nullptr, &recorder);
    remote.remoteCtrlInit(&m_meeting, {}, true);
    QTRY_COMPARE_WITH_TIMEOUT(system->foregroundWindow(), Platform::WindowId(shared.winId()), kWaitMs);

    for (int type : {int(KEYDOWN), int(MOUSEDOWN)}) {
      QVERIFY(toFront(other));
      RemoteCtrlEvents record;
      record.type = type;
      record.source = type == KEYDOWN ? 0 : 1;
      std::strcpy(record.key, type == KEYDOWN ? "q" : "");
      const int before = recorder.actions;
      // Fired again until the channel is open and the record injected.
      QVERIFY(QTest::qWaitFor(
          [&] {
            fire(&record);
            QTest::qWait(50);
            return recorder.actions > before;
          },
          kWaitMs));
      QTRY_COMPARE_WITH_TIMEOUT(system->foregroundWindow(), Platform::WindowId(shared.winId()), kWaitMs);
    }
    QSignalSpy closed(&remote, &RemoteControlOperations::sig_remoteCtrlUninitDone);
    remote.remoteCtrlUnInit(true);
    QVERIFY(closed.wait(kWaitMs));
    store->setValue("WindowID", 0);
  }

  // The viewer's click on an application share lands where the viewer
  // pointed in the window's picture, which holds the window's content
  // without the title bar and borders of the window manager.
  void remoteClickLandsOnTheSharedWindow() {
    auto fire = reinterpret_cast<decltype(&qvstub_fireRemoteCtrlEvent)>(
        m_control.library().resolve("qvstub_fireRemoteCtrlEvent"));
    QVERIFY(fire);
    PressedWindow shared;
    shared.setWindowTitle("Pressed Document");
    shared.setGeometry(1100, 300, 300, 200);  // on the second monitor
    shared.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shared));
    QTRY_VERIFY_WITH_TIMEOUT(shared.frameGeometry().top() < shared.geometry().top(), kWaitMs);
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("MonitorID", 1);
    store->setValue("WindowID", quint64(shared.winId()));
    RemoteControlOperations remote(nullptr);
    remote.remoteCtrlInit(&m_meeting, {}, true);
    const QPoint spot(30, 40);
    RemoteCtrlEvents record;
    record.x = spot.x();
    record.y = spot.y();
    record.source = 1;
    record.type = MOUSEMOVE;
    // Fired again until the channel is open and the pointer moved.
    QVERIFY(QTest::qWaitFor(
        [&] {
          fire(&record);
          QTest::qWait(50);
          return shared.mapFromGlobal(QCursor::pos()) == spot;
        },
        kWaitMs));
    for (int type : {int(MOUSEDOWN), int(MOUSEUP)}) {
      record.type = type;
      fire(&record);
    }
    QTRY_COMPARE_WITH_TIMEOUT(shared.presses, QList<QPoint>{spot}, kWaitMs);
    QSignalSpy closed(&remote, &RemoteControlOperations::sig_remoteCtrlUninitDone);
    remote.remoteCtrlUnInit(true);
    QVERIFY(closed.wait(kWaitMs));
    store->setValue("WindowID", 0);
  }
};

QTEST_MAIN(TestScreenShareMonitors)
#include "tst_screensharemonitors.moc"
