// Cost of the window and network services that run on the GUI thread at
// intervals: the share border follows a shared window every 100 ms with
// getWindowShareInfo, NetworkInterface checks every 5 s.
//   bench_windowservices [rounds]
// Run it on an X display for the X11 figures (for example through
// tests/support/run_test.sh --xvfb -- bench/bin/bench_windowservices), or
// with QT_QPA_PLATFORM=offscreen for the "none" services.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "platform/connectivity.h"
#include "shell/monitorlist.h"
#include "shell/networkinterface.h"
#include "shell/platformbridge.h"
#include "shell/utilities.h"

namespace {

void measure(const char *what, int rounds, const std::function<void()> &call) {
  call();  // first use: connections, atoms
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < rounds; ++i) call();
  std::printf("%-40s %9.1f us per call\n", what, timer.nsecsElapsed() / 1000.0 / rounds);
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  QWidget window;
  window.setGeometry(100, 100, 640, 480);
  window.show();
  app.processEvents();
  const Platform::WindowId id = window.winId();
  Platform::WindowSystem *windows = PlatformBridge::windowSystem();
  std::printf("window services: %s, %d rounds\n", qPrintable(windows->name()), rounds);

  measure("WindowSystem::windowInfo", rounds, [&] { windows->windowInfo(id); });
  measure("WindowSystem::monitors", rounds, [&] { windows->monitors(); });
  measure("MonitorList::build", rounds, [&] { MonitorList::build(); });
  measure("Utilities::getWindowShareInfo", rounds, [&] {
    int monitor = 0;
    QRect rect;
    bool maximized = false, foreground = false;
    Utilities::getInstance()->getWindowShareInfo(id, &monitor, &rect, &maximized, &foreground);
  });
  measure("Connectivity::hasInternet", rounds, [] { Platform::Connectivity::hasInternet(2000); });
  measure("NetworkInterface::getProxySettings", rounds,
          [] { NetworkInterface::getInstance()->getProxySettings(); });
  return 0;
}
