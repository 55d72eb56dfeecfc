/*
 * Runs the X11 window layer against a real X server with a window manager, and feeds its two
 * parsers, for EDID blocks and X resources, with hand-made bytes. The live tests show Qt widgets
 * and compare what the layer reads with what Qt knows. What Qt cannot set, such as raw properties,
 * the compositor selection and the root resources, goes through a second xcb connection that syncs
 * after each change. The window manager answers in its own time, so its effects are polled with
 * QTRY checks, while synced changes are read back at once. The tests share one display: a test
 * that changes something global puts it back before it ends.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/monitorwatcher.h"
#include "platform/toplevelwindows.h"
#include "platform/windowsystem.h"
#include "platform/x11/x11windowsystem_p.h"
#include "shell/platformbridge.h"
#include "randrmonitors.h"
#include "testsupport.h"

namespace {

// The test's own view of the display, to change what the layer reads.
class Display {
 public:
  // With no name given, xcb takes the display from the environment, the same one Qt uses by
  // default.
  Display() : m_connection(xcb_connect(nullptr, nullptr)) {
    // The root of the first screen only, which is also the screen whose compositor selection
    // actAsCompositor() takes.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
  }
  // The server destroys the window of actAsCompositor() with the connection, and with it any
  // selection it still owns.
  ~Display() { xcb_disconnect(m_connection); }

  xcb_window_t root() const { return m_root; }

  // The length passed to xcb counts 32-bit items, not bytes. Replacing the property drops the
  // value a client or the window manager wrote there before.
  void setCardinals(xcb_window_t window, const char *name, const std::vector<uint32_t> &values) {
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name),
                        XCB_ATOM_CARDINAL, 32, values.size(), values.data());
    sync();
  }
  // The text is stored with 8-bit items, so its size is the byte count and no closing zero is
  // sent.
  void setRootResources(const QByteArray &text) {
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, text.size(), text.constData());
    sync();
  }
  void removeRootResources() {
    xcb_delete_property(m_connection, m_root, XCB_ATOM_RESOURCE_MANAGER);
    sync();
  }
  // Takes (or with false gives up) the selection a compositing manager holds.
  void actAsCompositor(bool active) {
    // The owner window is made on the first call and kept for later ones. It is never mapped: a
    // selection merely needs some window to own it.
    if (m_owner == XCB_WINDOW_NONE) {
      m_owner = xcb_generate_id(m_connection);
      xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_owner, m_root, 0, 0, 1, 1, 0,
                        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    // Naming no window as the owner clears the selection, which is how the compositor goes away
    // again. The ending S0 stands for screen 0.
    xcb_set_selection_owner(m_connection, active ? m_owner : xcb_window_t(XCB_WINDOW_NONE),
                            atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    sync();
  }

 private:
  xcb_atom_t atom(const char *name) {
    // The 0 asks the server to create the atom if no client has used the name yet; with 1 a first
    // use would give no atom.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
    // A failed request leaves no reply and gives XCB_ATOM_NONE; freeing the null reply is
    // harmless.
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
  }
  // A round trip: the server has carried out every earlier request.
  void sync() {
    // Only the wait matters, the reply is thrown away. Without it a request could still sit in
    // xcb's output buffer while the layer already reads the old value.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  }

  xcb_connection_t *m_connection;
  xcb_window_t m_root;
  xcb_window_t m_owner = XCB_WINDOW_NONE;
};

// An EDID block has four descriptors of 18 bytes from byte 54 on, so slot runs from 0 to 3: slot 3
// starts at 54 + 3 * 18 = 108 and ends before byte 126. The replaced range is as long as the
// descriptor, which keeps the block at 128 bytes. Header and checksum stay zero, and the rows
// still expect names to be found.
QByteArray edidWithDescriptor(int slot, const QByteArray &descriptor) {
  QByteArray edid(128, '\0');
  edid.replace(54 + slot * 18, descriptor.size(), descriptor);
  return edid;
}

QByteArray nameDescriptor(const QByteArray &name) {
  // The length is given because the bytes contain zeros, at which a plain C string would end. The
  // tag FC marks a monitor name.
  QByteArray descriptor("\x00\x00\x00\xFC\x00", 5);
  // Padded or cut to 13 bytes, so that header and text make exactly 18: "PX2710\n" has 7
  // characters and gets 6 spaces.
  return descriptor + name.leftJustified(13, ' ', true);
}

}  // namespace

// QtTest runs the slots in the order declared here, all in one process and on one display.
class TestX11WindowSystem : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void decoratedWindowHasFrameAroundClient();
  void maximizedAndMinimizedStates();
  void keptAboveOnceTheWindowManagerKeepsIt();
  void clientSideShadowsGiveVisibleBounds();
  void bringToFrontActivatesAndFocuses();
  void goneWindowDoesNotExist();
  void topLevelWindowIcons_data();
  void topLevelWindowIcons();
  void monitorOfTheDisplay();
  void monitorsDefinedByAClientAreListedAndWatched();
  void dpiFollowsXftResource();
  void compositionFollowsCompositingManager();
  void edidMonitorName_data();
  void edidMonitorName();
  void xftDpi_data();
  void xftDpi();

 private:
  // Borrowed from PlatformBridge in initTestCase() and not deleted here.
  Platform::WindowSystem *m_windows = nullptr;
  Display m_display;
};

void TestX11WindowSystem::initTestCase() {
  // When a check here fails, QtTest skips all the other tests, so none of them runs against
  // another window system than X11.
  m_windows = PlatformBridge::windowSystem();
  QCOMPARE(m_windows->name(), QString("x11"));
  QVERIFY(m_windows->isAvailable());
}

void TestX11WindowSystem::decoratedWindowHasFrameAroundClient() {
  QWidget window;
  window.setGeometry(200, 150, 400, 300);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Platform::WindowId id = window.winId();

  // The window manager may still move the window or add its frame after the first exposure. Both
  // rectangles are waited for before the single snapshot below is taken, so its fields describe
  // the settled window.
  QTRY_COMPARE(m_windows->windowInfo(id).client, window.geometry());
  QTRY_VERIFY(m_windows->windowInfo(id).frame.top() < window.geometry().top());  // title bar
  const Platform::WindowInfo info = m_windows->windowInfo(id);
  QVERIFY(info.exists);
  QVERIFY(info.viewable);
  QVERIFY(info.frame.contains(info.client));
  QVERIFY(info.extendedFrameBounds.isNull());
  QVERIFY(!info.maximized);
  QVERIFY(!info.minimized);
}

void TestX11WindowSystem::maximizedAndMinimizedStates() {
  QWidget window;
  window.resize(300, 200);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Platform::WindowId id = window.winId();

  // Each state is a request to the window manager and is awaited before the next one, or the
  // requests could overtake what is being checked.
  window.showMaximized();
  QTRY_VERIFY(m_windows->windowInfo(id).maximized);
  window.showNormal();
  QTRY_VERIFY(!m_windows->windowInfo(id).maximized);
  window.showMinimized();
  QTRY_VERIFY(m_windows->windowInfo(id).minimized);
  // Minimizing also unmaps the window, which may be seen a moment after the state itself.
  QTRY_VERIFY(!m_windows->windowInfo(id).viewable);
}

// The one-request check agrees with windowInfo() before and after the
// window manager honours the request.
void TestX11WindowSystem::keptAboveOnceTheWindowManagerKeepsIt() {
  QWidget window;
  window.resize(300, 200);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Platform::WindowId id = window.winId();
  QVERIFY(!m_windows->isKeptAbove(id));
  QVERIFY(!m_windows->windowInfo(id).keptAbove);

  QVERIFY(m_windows->keepAbove(id));
  // Once the quick check has seen the state, it is on the server, so windowInfo() must agree
  // without another wait.
  QTRY_VERIFY(m_windows->isKeptAbove(id));
  QVERIFY(m_windows->windowInfo(id).keptAbove);
  // Id 0 names no window and gives false instead of an error.
  QVERIFY(!m_windows->isKeptAbove(0));
}

void TestX11WindowSystem::clientSideShadowsGiveVisibleBounds() {
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setGeometry(100, 100, 300, 200);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Platform::WindowId id = window.winId();

  // The property lists left, right, top, bottom, while QMargins takes left, top, right, bottom:
  // hence 10, 12, 20, 30 here and 10, 20, 12, 30 below. A client area of 300 x 200 leaves visible
  // bounds of 278 x 150.
  m_display.setCardinals(xcb_window_t(id), "_GTK_FRAME_EXTENTS", {10, 12, 20, 30});
  const Platform::WindowInfo info = m_windows->windowInfo(id);
  QCOMPARE(info.extendedFrameBounds, info.client.marginsRemoved(QMargins(10, 20, 12, 30)));
}

// The window manager would focus each newly shown window as it maps it, at a
// moment of its own, at times after the request here: the windows are shown
// without activation, so only the requests move the focus.
void TestX11WindowSystem::bringToFrontActivatesAndFocuses() {
  QWidget first, second;
  first.setAttribute(Qt::WA_ShowWithoutActivating);
  second.setAttribute(Qt::WA_ShowWithoutActivating);
  first.setGeometry(50, 50, 300, 200);
  second.setGeometry(500, 50, 300, 200);
  first.show();
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&first));
  QVERIFY(QTest::qWaitForWindowExposed(&second));

  QVERIFY(m_windows->bringToFront(first.winId()));
  // Checked from both sides: the layer's own reading of the foreground window, then Qt's idea of
  // which widget is active.
  QTRY_COMPARE(m_windows->foregroundWindow(), Platform::WindowId(first.winId()));
  QTRY_VERIFY(first.isActiveWindow());

  // Waiting until the window is really minimized makes sure that the next request has something to
  // restore.
  second.showMinimized();
  QTRY_VERIFY(m_windows->windowInfo(second.winId()).minimized);
  QVERIFY(m_windows->bringToFront(second.winId()));  // also restores a minimized window
  QTRY_COMPARE(m_windows->foregroundWindow(), Platform::WindowId(second.winId()));
  QTRY_VERIFY(second.isActiveWindow());
  QVERIFY(m_windows->windowInfo(second.winId()).viewable);
}

void TestX11WindowSystem::goneWindowDoesNotExist() {
  Platform::WindowId id = 0;
  {
    // The inner scope destroys the window while its id lives on. The server learns of it through
    // Qt's connection, so the id may still answer for a moment.
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    id = window.winId();
  }
  QTRY_VERIFY(!m_windows->windowInfo(id).exists);
  QVERIFY(!m_windows->windowInfo(0).exists);
}

// Icons of _NET_WM_ICON, one after another: width, height, ARGB pixels of
// one colour each.
namespace {
// An icon takes two entries for its size and one for each pixel: 16 x 16 gives 2 + 256 = 258.
std::vector<uint32_t> iconData(const QList<QPair<QSize, uint32_t>> &icons) {
  std::vector<uint32_t> data;
  for (const auto &icon : icons) {
    data.push_back(uint32_t(icon.first.width()));
    data.push_back(uint32_t(icon.first.height()));
    data.insert(data.end(), size_t(icon.first.width() * icon.first.height()), icon.second);
  }
  return data;
}
}  // namespace

// The picker's icon of a window: of the sizes offered, the smallest at least
// 32 wide, else the largest; a size larger than what follows ends the list.
// (A window without a usable icon gets the window manager's: openbox writes
// its own into the property.)
void TestX11WindowSystem::topLevelWindowIcons_data() {
  QTest::addColumn<QByteArray>("icons");  // width x height = colour, ...
  QTest::addColumn<QSize>("size");
  QTest::addColumn<uint>("colour");
  // Packs the 32-bit values as raw bytes in host order, since the column holds a QByteArray;
  // topLevelWindowIcons() copies them back the same way.
  const auto pack = [](const QList<QPair<QSize, uint32_t>> &icons) {
    const std::vector<uint32_t> data = iconData(icons);
    return QByteArray(reinterpret_cast<const char *>(data.data()), int(data.size() * sizeof(uint32_t)));
  };
  // The 32 x 32 icon comes last, after a 48 x 48 one that is also wide enough, so taking the first
  // match would fail.
  QTest::newRow("several sizes") << pack({{{16, 16}, 0xff0000ffu}, {{48, 48}, 0xff00ff00u}, {{32, 32}, 0xffff0000u}})
                                 << QSize(32, 32) << 0xffff0000u;
  QTest::newRow("only small ones") << pack({{{16, 16}, 0xff0000ffu}, {{24, 24}, 0xff00ff00u}}) << QSize(24, 24)
                                   << 0xff00ff00u;
  QByteArray cut = pack({{{16, 16}, 0xff0000ffu}});
  // A header that claims 1000 x 1000 pixels with none behind it. Reading must stop there and keep
  // the 16 x 16 icon found before.
  const uint32_t claim[2] = {1000, 1000};
  cut.append(reinterpret_cast<const char *>(claim), sizeof claim);
  QTest::newRow("a size beyond the data") << cut << QSize(16, 16) << 0xff0000ffu;
}

void TestX11WindowSystem::topLevelWindowIcons() {
  QFETCH(QByteArray, icons);
  QFETCH(QSize, size);
  QFETCH(uint, colour);
  QWidget window;
  window.setWindowTitle("Icon Window");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The rows are built from whole 32-bit values, so the division leaves no rest and the copy fills
  // the vector exactly.
  std::vector<uint32_t> data(size_t(icons.size()) / sizeof(uint32_t));
  std::memcpy(data.data(), icons.constData(), size_t(icons.size()));
  m_display.setCardinals(xcb_window_t(window.winId()), "_NET_WM_ICON", data);
  Platform::TopLevelWindow listed;
  // The window manager may list the window late, so each try fetches a new list and keeps a copy
  // of the matching entry. The icon was set and synced before, so the first listing that has the
  // window can already show it.
  QTRY_VERIFY([&] {
    for (const Platform::TopLevelWindow &each : Platform::topLevelWindows())
      if (each.id == window.winId()) listed = each;
    return listed.id == window.winId();
  }());
  QCOMPARE(listed.icon.size(), size);
  // Each icon has a single colour, so one pixel from the middle tells which was chosen; the
  // comparison includes alpha.
  if (!size.isEmpty()) QCOMPARE(listed.icon.pixel(size.width() / 2, size.height() / 2), colour);
}

// Counts on the display having one monitor of 1920 x 1080 and on no client monitors being left
// over.
void TestX11WindowSystem::monitorOfTheDisplay() {
  const QList<Platform::MonitorInfo> monitors = m_windows->monitors();
  QCOMPARE(monitors.size(), 1);
  const Platform::MonitorInfo &monitor = monitors.first();
  QCOMPARE(monitor.name, QGuiApplication::primaryScreen()->name());  // what Qt calls it
  QCOMPARE(monitor.geometry, QRect(0, 0, 1920, 1080));
  QVERIFY(monitor.primary);
  QVERIFY(monitor.friendlyName.isEmpty());  // Xvfb's monitor has no EDID
  QVERIFY(!monitor.physicalSizeMm.isEmpty());
}

// A display tool divides the screen into two monitors and deletes one; the
// server announces none of it, and the watcher still notices each step.
void TestX11WindowSystem::monitorsDefinedByAClientAreListedAndWatched() {
  std::unique_ptr<Platform::MonitorWatcher> watcher(m_windows->createMonitorWatcher(nullptr, 50));
  QVERIFY(watcher);
  QSignalSpy changed(watcher.get(), &Platform::MonitorWatcher::sig_monitorsChanged);
  QVERIFY(RandrMonitors::set("LEFT", QRect(0, 0, 960, 1080), true));
  // Each step waits for its own signal before the next one starts; two quick steps could otherwise
  // be noticed as one change and the counts would not add up.
  QTRY_COMPARE(changed.count(), 1);
  QVERIFY(RandrMonitors::set("RIGHT", QRect(960, 0, 960, 1080), false));
  QTRY_COMPARE(changed.count(), 2);
  QList<Platform::MonitorInfo> monitors = m_windows->monitors();
  QCOMPARE(monitors.size(), 2);
  QCOMPARE(monitors.at(0).name, QString("LEFT"));
  QCOMPARE(monitors.at(0).geometry, QRect(0, 0, 960, 1080));
  QVERIFY(monitors.at(0).primary);  // the first, as no monitor is marked primary
  QCOMPARE(monitors.at(1).name, QString("RIGHT"));
  QCOMPARE(monitors.at(1).geometry, QRect(960, 0, 960, 1080));
  QVERIFY(!monitors.at(1).primary);
  QTest::qWait(200);  // nothing more while nothing changes
  QCOMPARE(changed.count(), 2);

  QVERIFY(RandrMonitors::remove("RIGHT"));
  QTRY_COMPARE(changed.count(), 3);
  QCOMPARE(m_windows->monitors().size(), 1);
  // Without client monitors the output's own monitor is back.
  QVERIFY(RandrMonitors::remove("LEFT"));
  // Removing the last client monitor also restores the display for later tests, which look up the
  // first monitor by name.
  QTRY_COMPARE(changed.count(), 4);
  monitors = m_windows->monitors();
  QCOMPARE(monitors.size(), 1);
  QCOMPARE(monitors.first().name, QGuiApplication::primaryScreen()->name());
}

void TestX11WindowSystem::dpiFollowsXftResource() {
  QWidget window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QString monitor = m_windows->monitors().first().name;

  m_display.removeRootResources();
  // Without the resource both readings fall back to 96. No wait is needed: the change is synced,
  // and the value is expected to be read anew at each call.
  QCOMPARE(m_windows->windowDpi(window.winId()), 96.0);
  QCOMPARE(m_windows->monitorDpi(monitor), 96.0);

  // The dpi entry stands on the second line with a tab after the colon, so both a search over
  // lines and the trimming of blanks are needed to get 144.
  m_display.setRootResources("Xft.antialias:\t1\nXft.dpi:\t144\n");
  QCOMPARE(m_windows->windowDpi(window.winId()), 144.0);
  QCOMPARE(m_windows->monitorDpi(monitor), 144.0);
  m_display.removeRootResources();
}

void TestX11WindowSystem::compositionFollowsCompositingManager() {
  TestSupport::TraceCapture trace;
  // Holds only while no real compositing manager runs on the display.
  QVERIFY(!m_windows->isCompositionEnabled());
  m_display.actAsCompositor(true);
  QVERIFY(m_windows->isCompositionEnabled());

  // No global switch on X11: said once, and never reported as done.
  QVERIFY(!m_windows->setCompositionEnabled(false));
  QVERIFY(!m_windows->setCompositionEnabled(true));
  // Two refused calls, one for each direction, leave a single line in the trace.
  QCOMPARE(trace.lines().filter("Desktop composition switch is unavailable").size(), 1);

  m_display.actAsCompositor(false);
  QVERIFY(!m_windows->isCompositionEnabled());
}

void TestX11WindowSystem::edidMonitorName_data() {
  QTest::addColumn<QByteArray>("edid");
  QTest::addColumn<QString>("name");
  QTest::newRow("name ended by line feed")
      << edidWithDescriptor(1, nameDescriptor("PX2710\n")) << "PX2710";
  QTest::newRow("name filling all 13 bytes")
      << edidWithDescriptor(3, nameDescriptor("ABCDEFGHIJKLM")) << "ABCDEFGHIJKLM";
  // A text descriptor of the right form, but its tag FF means a serial number, so no name comes
  // out. The literal is split so that the digits are not read as part of the hex escape.
  QTest::newRow("serial number descriptor only")
      << edidWithDescriptor(0, QByteArray("\x00\x00\x00\xFF\x00" "12345\n       ", 18)) << "";
  // A descriptor starts with two zero bytes; anything else there is the pixel clock of a timing.
  // The FC in fourth place must then not be taken for the name tag.
  QTest::newRow("detailed timing, not a descriptor")
      << edidWithDescriptor(0, QByteArray("\x01\x1d\x00\xFC\x00" "NOTANAME\n    ", 18)) << "";
  // 60 bytes end 6 bytes into slot 0: the name tag is there, but only the first letter of the
  // text. The answer is empty rather than a partial name.
  QTest::newRow("block cut short") << edidWithDescriptor(0, nameDescriptor("PX2710\n")).left(60)
                                   << "";
}

void TestX11WindowSystem::edidMonitorName() {
  QFETCH(QByteArray, edid);
  QFETCH(QString, name);
  QCOMPARE(Platform::edidMonitorName(edid), name);
}

void TestX11WindowSystem::xftDpi_data() {
  QTest::addColumn<QByteArray>("resources");
  QTest::addColumn<double>("dpi");
  QTest::newRow("set") << QByteArray("Xft.dpi:\t120\n") << 120.0;
  // The entry is neither first nor last, and the text ends without a line feed.
  QTest::newRow("among others") << QByteArray("Xcursor.size: 24\nXft.dpi: 192\nXft.hinting: 1")
                                << 192.0;
  QTest::newRow("fractional") << QByteArray("Xft.dpi:\t110.5\n") << 110.5;
  // Zero stands for no usable value, whether the key is absent or its value is not a number.
  QTest::newRow("not set") << QByteArray("Xcursor.size: 24\n") << 0.0;
  QTest::newRow("not a number") << QByteArray("Xft.dpi: large\n") << 0.0;
  // The key begins with "Xft.dpi" but goes on, so a match on the beginning alone would wrongly
  // give 2.
  QTest::newRow("similar key") << QByteArray("Xft.dpiScale: 2\n") << 0.0;
}

void TestX11WindowSystem::xftDpi() {
  QFETCH(QByteArray, resources);
  QFETCH(double, dpi);
  QCOMPARE(Platform::xftDpiFromResources(resources), dpi);
}

// The tests show widgets, so they need the full application object that this macro creates.
QTEST_MAIN(TestX11WindowSystem)
#include "tst_x11windowsystem.moc"
