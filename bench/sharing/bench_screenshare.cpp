// What screen sharing and the preferences' background preview cost.
//
// Screen sharing on X11 goes the program's own way: the engine library
// loaded from a program folder as the program loads it, its simulated
// service, ScreenShareOperations started from the user's MonitorID and
// WindowID settings. For a 1280x720 display, a 640x480 RandR monitor on it
// and a 640x480 window it prints the process CPU time per second of sharing,
// the frames per second the engine captured and the size of the last frame.
//
// The background preview runs BackgroundPreview on 640x480 BGRA frames with
// the generated "bright" network as the program's model, and prints the mean
// and 95th percentile milliseconds per frame (after the first frame, which
// builds the object and is printed on its own) for none, blur, a stock
// picture and an own picture.
//
//   xvfb-run -a build/bench/bin/bench_screenshare [seconds per share, default 5] [frames, default 100]
// Everything it writes goes to a private temporary folder. Without an X
// server it says so and measures the preview only.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <opencv2/imgproc.hpp>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "enginecontrol.h"
#include "preferences/backgroundpreview.h"
#include "randrmonitors.h"
#include "screensharecontrol.h"
#include "segmasktesting.h"
#include "sharing/screenshareoperations.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "testsupport.h"
#include "videocontrol.h"

namespace {

constexpr int kWaitMs = 10000;
const QRect kDisplay(0, 0, 1280, 720);
const QRect kMonitor(0, 0, 640, 480);
const QSize kFrame(640, 480);

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// HOME, the XDG folders and the test helpers' sandbox in a folder of our
// own, so that settings, logs and the program folder stay out of the user's.
void useSandbox(const QString &folder) {
  for (const char *sub : {"home", "config", "data", "cache", "run"}) QDir().mkpath(folder + "/" + sub);
  QFile::setPermissions(folder + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", (folder + "/home").toUtf8());
  qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (folder + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (folder + "/cache").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (folder + "/run").toUtf8());
  qputenv("PLIX_TEST_SANDBOX", folder.toUtf8());
  qputenv("PLIX_SOURCE_DIR", PLIX_BENCH_SOURCE_DIR);
  qputenv("PLIX_BIN_DIR", PLIX_BENCH_BIN_DIR);
}

bool xServerThere() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  const bool there = !xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  return there;
}

class ShareBench {
 public:
  bool load() {
    return TestSupport::installVideoEngine(m_control, m_video) && m_share.resolve(m_control.library());
  }

  // Shares the monitor at index (or the window when not 0) for seconds.
  void measure(const char *label, int monitor, quint64 window, int seconds) {
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("MonitorID", monitor);
    store->setValue("WindowID", window);
    ScreenShareOperations share(nullptr);
    QSignalSpy started(&share, &ScreenShareOperations::sig_screenShareStarted);
    share.ScreenShareInit(&m_meeting, {}, "808");
    if (!started.wait(kWaitMs) || !QTest::qWaitFor([&] { return m_share.qvstub_screenShareFrames() > 0; }, kWaitMs)) {
      std::printf("%-28s did not start\n", label);
    } else {
      QTest::qWait(1000);
      const int framesBefore = m_share.qvstub_screenShareFrames();
      const double cpuBefore = processCpuSeconds();
      QElapsedTimer run;
      run.start();
      QTest::qWait(seconds * 1000);
      const double elapsed = run.elapsed() / 1000.0;
      const double cpu = processCpuSeconds() - cpuBefore;
      const int frames = m_share.qvstub_screenShareFrames() - framesBefore;
      int width = 0, height = 0;
      m_share.qvstub_screenShareLatestFrame(nullptr, 0, &width, &height);
      std::printf("%-28s %10s %16.1f %12.1f\n", label, qPrintable(QString("%1x%2").arg(width).arg(height)),
                  cpu * 1000.0 / elapsed, frames / elapsed);
    }
    std::fflush(stdout);
    QSignalSpy stopped(&share, &ScreenShareOperations::sig_screenShareStopped);
    share.ScreenShareStop();
    stopped.wait(kWaitMs);
  }

 private:
  EngineControl m_control;
  VideoControl m_video;
  ScreenShareControl m_share;
  ConferenceInfo m_meeting;
};

// The display is a RandR monitor of 1280x720 taking the screen's output;
// the second case adds a 640x480 monitor on it ("PART" sorts after
// "DISPLAY"); the window is a 640x480 top-level window on the display.
void benchSharing(int seconds) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  if (!screen.contains(kDisplay)) {
    std::printf("screen share: the X screen (%dx%d) is smaller than 1280x720, not measured\n", screen.width(),
                screen.height());
    return;
  }
  ShareBench bench;
  if (!bench.load()) {
    std::printf("screen share: the engine library could not be loaded from %s\n", PLIX_BENCH_BIN_DIR);
    return;
  }
  std::printf("screen share, X11 capture through the engine, %d s per share\n", seconds);
  std::printf("%-28s %10s %16s %12s\n", "shared", "frame", "process cpu ms/s", "frames/s");
  if (!RandrMonitors::set("DISPLAY", kDisplay, true)) {
    std::printf("screen share: could not define the 1280x720 display monitor\n");
    return;
  }
  bench.measure("whole display 1280x720", 0, 0, seconds);
  if (RandrMonitors::set("PART", kMonitor, false)) {
    bench.measure("RandR monitor 640x480", 1, 0, seconds);
    RandrMonitors::remove("PART");
  }
  QWidget window;
  window.setWindowTitle("Shared window");
  window.setStyleSheet("background: #3060c0;");
  window.setAttribute(Qt::WA_StyledBackground);
  window.resize(kMonitor.size());
  window.show();
  if (QTest::qWaitForWindowExposed(&window)) bench.measure("window 640x480", 0, window.winId(), seconds);
  RandrMonitors::remove("DISPLAY");
}

// The program's folder with the generated network as its model, a stock
// picture in its assets and an own picture in the home folder.
struct PreviewCase {
  const char *label;
  QString type;
  QString picture;
};

QList<PreviewCase> preparePreview() {
  const QString folder = TestSupport::makeProgramFolder();
  QDir().mkpath(folder + "/resource/bgrp/models");
  QDir().mkpath(folder + "/resource/bgrp/assets");
  QFile::copy(QString::fromStdString(SegmaskTesting::graph("bright_97x161.pb")),
              folder + "/resource/bgrp/models/deeplab_human_161.pb");
  AppPaths::setProgramFolder(folder);
  auto savePicture = [](cv::Size size, const QString &path) {
    cv::Mat rgb;
    cv::cvtColor(SegmaskTesting::gradientPicture(size), rgb, cv::COLOR_BGR2RGB);
    QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).save(path);
    return path;
  };
  const QString stock = savePicture(cv::Size(1280, 720), folder + "/resource/bgrp/assets/stock.jpg");
  const QString own = savePicture(cv::Size(4032, 3024), QDir::homePath() + "/own.png");
  return {{"none", "None", "none.png"},
          {"blur", "Blur", "blur.png"},
          {"stock picture 1280x720", "Image", stock},
          {"own picture 4032x3024", "Image", own}};
}

void benchPreview(int frames) {
  const cv::Rect person(200, 100, 240, 380);
  cv::Mat frame;
  cv::cvtColor(SegmaskTesting::personFrame(cv::Size(kFrame.width(), kFrame.height()), person), frame,
               cv::COLOR_BGR2BGRA);
  std::printf("background preview, 640x480 BGRA frames, generated 97x161 network, %d frames each\n", frames);
  std::printf("%-28s %14s %10s %10s\n", "background", "first ms", "mean ms", "p95 ms");
  for (const PreviewCase &c : preparePreview()) {
    BackgroundPreview preview;
    preview.choose(c.type, c.picture);
    std::vector<double> times;
    for (int n = 0; n <= frames; ++n) {
      cv::Mat copy = frame.clone();
      QElapsedTimer clock;
      clock.start();
      preview.process(copy.data, kFrame.width(), kFrame.height());
      times.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double first = times.front();
    times.erase(times.begin());
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    const double p95 = times[std::min(times.size() - 1, size_t(times.size() * 0.95))];
    std::printf("%-28s %14.2f %10.2f %10.2f\n", c.label, first, sum / double(times.size()), p95);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char **argv) {
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 1;
  useSandbox(sandbox.path());
  const bool x11 = xServerThere();
  qputenv("QT_QPA_PLATFORM", x11 ? "xcb" : "offscreen");
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  if (x11)
    benchSharing(seconds);
  else
    std::printf("screen share: no X server (DISPLAY unset or unreachable), not measured; run under xvfb-run -a\n");
  std::printf("\n");
  benchPreview(frames);
  return 0;
}
