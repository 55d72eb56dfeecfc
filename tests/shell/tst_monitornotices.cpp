// Monitor change notices on a real X server: a resize of the screen made
// through RandR, as a display settings tool would; monitors that such a tool
// defines as parts of the one screen, listed and announced in the program's
// numbering (the resize of a monitor is the screen's above), each change
// told once: the desktop object's own notices are not repeated beside the
// monitor list.

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "randrmonitors.h"
#include "shell/monitorimpl.h"
#include "shell/monitorlist.h"
#include "shell/timings.h"

namespace {

// Sets the size of the X server's only screen through RandR: a new mode on
// its output, the CRTC switched to it, the screen's size set to match.
bool setScreenSize(int width, int height) {
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 2), nullptr));
  xcb_randr_get_screen_resources_reply_t *resources =
      xcb_randr_get_screen_resources_reply(c, xcb_randr_get_screen_resources(c, root), nullptr);
  bool done = false;
  if (resources && resources->num_crtcs > 0 && resources->num_outputs > 0) {
    xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_crtcs(resources)[0];
    xcb_randr_output_t output = xcb_randr_get_screen_resources_outputs(resources)[0];
    const QByteArray name = QByteArray::number(width) + "x" + QByteArray::number(height) + "-test";
    xcb_randr_mode_info_t info{};
    info.width = uint16_t(width);
    info.height = uint16_t(height);
    info.htotal = uint16_t(width);
    info.vtotal = uint16_t(height);
    info.dot_clock = uint32_t(width * height * 60);
    info.name_len = uint16_t(name.size());
    xcb_randr_create_mode_reply_t *mode = xcb_randr_create_mode_reply(
        c, xcb_randr_create_mode(c, root, info, uint32_t(name.size()), name.constData()), nullptr);
    if (mode) {
      xcb_randr_add_output_mode(c, output, mode->mode);
      xcb_randr_set_crtc_config_reply_t *set = xcb_randr_set_crtc_config_reply(
          c, xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, XCB_CURRENT_TIME, 0, 0, mode->mode,
                                       XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
          nullptr);
      xcb_generic_error_t *error = xcb_request_check(
          c, xcb_randr_set_screen_size_checked(c, root, uint16_t(width), uint16_t(height), uint32_t(width / 4),
                                               uint32_t(height / 4)));
      done = set && set->status == XCB_RANDR_SET_CONFIG_SUCCESS && !error;
      free(error);
      free(set);
      free(mode);
    }
  }
  free(resources);
  xcb_disconnect(c);
  return done;
}

}  // namespace

class MonitorNoticesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Timings::instance().monitorPollMs = 50; }

  void resizeOfTheScreenIsAnnounced() {
    MonitorImpl monitor;
    QVERIFY(monitor.getMonitorList().isEmpty());
    QSignalSpy resized(&monitor, &Monitor::resized);
    QSignalSpy count(&monitor, &Monitor::screenCountChanged);
    QVERIFY(setScreenSize(1024, 768));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    // Told once, though the desktop object sees the change as well.
    QTRY_VERIFY(!resized.isEmpty());
    QCOMPARE(resized.first().first().toInt(), 0);
    QTest::qWait(10 * Timings::instance().monitorPollMs);
    QCOMPARE(resized.count(), 1);
    QCOMPARE(count.count(), 0);
  }

  void monitorsOfOneScreenAreListedAndAnnounced() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect leftHalf(0, 0, screen.width() / 2, screen.height());
    const QRect rightHalf(screen.width() / 2, 0, screen.width() / 2, screen.height());
    MonitorImpl monitor;
    QSignalSpy count(&monitor, &Monitor::screenCountChanged);
    QVERIFY(RandrMonitors::set("SIDE-B", leftHalf, true));  // replaces the output's own monitor
    QTRY_VERIFY(!count.isEmpty() && count.last().first().toInt() == 1);
    QVERIFY(RandrMonitors::set("SIDE-A", rightHalf, false));
    QTRY_VERIFY(count.last().first().toInt() == 2);
    QList<MonitorDetails> list = MonitorList::build();
    QCOMPARE(list.size(), 2);
    // Ordered by name, not by place; the one at the origin is the primary one.
    QCOMPARE(list.at(0).deviceId, QString("SIDE-A"));
    QCOMPARE(list.at(0).friendlyName, QString("SIDE-A"));
    QCOMPARE(list.at(0).geometry(), rightHalf);
    QCOMPARE(list.at(0).screenName, QGuiApplication::primaryScreen()->name());
    QVERIFY(!list.at(0).isPrimary);
    QCOMPARE(list.at(1).geometry(), leftHalf);
    QVERIFY(list.at(1).isPrimary);
    const QRect available(list.at(0).availableX, list.at(0).availableY, list.at(0).availableWidth,
                          list.at(0).availableHeight);
    QVERIFY(!available.isEmpty() && rightHalf.contains(available));

    count.clear();
    QVERIFY(RandrMonitors::remove("SIDE-A"));
    QTRY_COMPARE(count.count(), 1);
    QCOMPARE(count.first().first().toInt(), 1);
    QVERIFY(RandrMonitors::remove("SIDE-B"));
    QTRY_COMPARE(count.count(), 2);
    list = MonitorList::build();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().deviceId, QGuiApplication::primaryScreen()->name());
  }

  // Where the window system keeps a monitor list, the desktop object's
  // notices (numbered by its screens, not by the list) are not repeated.
  void desktopNoticesAreNotRepeatedBesideTheMonitorList() {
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
    QT_WARNING_POP
    QCOMPARE(primary.count() + resized.count() + count.count(), 0);
  }
};

QTEST_MAIN(MonitorNoticesTest)
#include "tst_monitornotices.moc"
