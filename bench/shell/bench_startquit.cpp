// Start and quit times of the main program, side by side with a minimal Qt
// dialog program (bench_minimaldialog), on the X display it runs on:
//   - window mapped: from the start of the process until its window (the home
//     bar "PlixConference", the dialog "BenchDialog") is viewable;
//   - quit after SIGTERM / SIGINT: from the signal until the process has ended;
//   - quit after OK: from the Return key in the "Another Instance" alert of a
//     second start (in the dialog) until the process has ended.
// Prints the median of the rounds against the goal of 300 ms each.
//   bench_startquit [rounds] [program]
// Run it with a window manager, for example through
//   tests/support/run_test.sh --xvfb -- build/bench/bin/bench_startquit
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const double kGoalMs = 300;
const int kWindowWaitMs = 20000;

// Tells whether a window of a given name is viewable, from the window
// manager's list of the windows it manages.
class Display {
 public:
  Display() : m_connection(xcb_connect(nullptr, nullptr)) {
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_clientList = atom("_NET_CLIENT_LIST");
    m_name = atom("_NET_WM_NAME");
    m_utf8 = atom("UTF8_STRING");
  }
  ~Display() { xcb_disconnect(m_connection); }
  bool usable() const { return !xcb_connection_has_error(m_connection); }

  bool viewable(const QByteArray &name) {
    const std::vector<xcb_window_t> clients = windows();
    for (xcb_window_t window : clients) {
      if (property(window, m_name, m_utf8) != name) continue;
      std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
          xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
          &std::free);
      if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) return true;
    }
    return false;
  }

 private:
  xcb_atom_t atom(const char *name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr),
        &std::free);
    if (!reply) return QByteArray();
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
  }

  std::vector<xcb_window_t> windows() {
    const QByteArray list = property(m_root, m_clientList, XCB_ATOM_WINDOW);
    const auto *ids = reinterpret_cast<const xcb_window_t *>(list.constData());
    return std::vector<xcb_window_t>(ids, ids + list.size() / int(sizeof(xcb_window_t)));
  }

  xcb_connection_t *m_connection;
  xcb_window_t m_root = 0;
  xcb_atom_t m_clientList = XCB_ATOM_NONE, m_name = XCB_ATOM_NONE, m_utf8 = XCB_ATOM_NONE;
};

double sinceMs(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

// Milliseconds until the window is viewable, or -1.
double waitForWindow(Display &display, const QByteArray &name, const QElapsedTimer &since) {
  while (since.elapsed() < kWindowWaitMs) {
    if (display.viewable(name)) return sinceMs(since);
    QThread::usleep(500);
  }
  return -1;
}

bool xdotool(const QStringList &args) {
  QProcess tool;
  tool.start("xdotool", args);
  return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

// Milliseconds from the action until the process has ended, or -1.
template <class Action>
double quitTime(QProcess &process, Action action) {
  QElapsedTimer timer;
  timer.start();
  action();
  if (!process.waitForFinished(20000)) return -1;
  return sinceMs(timer);
}

void sendSignal(QProcess &process, int number) { ::kill(pid_t(process.processId()), number); }

struct Figures {
  std::vector<double> mapped, quitTerm, quitInt, quitOk;
};

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One round of the measures for a program whose window has the given name;
// alertName is the window of the second start that OK ends (the program's own
// window for the dialog).
void measureRound(Display &display, const QString &program, const QByteArray &windowName, bool secondStartAlert,
                  Figures *figures) {
  for (int signalNumber : {SIGTERM, SIGINT}) {
    QProcess process;
    QElapsedTimer started;
    started.start();
    process.start(program, {"-platform", "xcb"});
    const double mapped = waitForWindow(display, windowName, started);
    if (signalNumber == SIGTERM) figures->mapped.push_back(mapped);
    if (signalNumber == SIGINT && windowName == "BenchDialog") {
      sendSignal(process, SIGTERM);
      process.waitForFinished();
      continue;
    }
    const double quit = quitTime(process, [&] { sendSignal(process, signalNumber); });
    (signalNumber == SIGTERM ? figures->quitTerm : figures->quitInt).push_back(quit);
  }

  QProcess first, second;
  QProcess *ended = &first;
  QElapsedTimer started;
  started.start();
  first.start(program, {"-platform", "xcb"});
  waitForWindow(display, windowName, started);
  QByteArray alert = windowName;
  if (secondStartAlert) {
    second.start(program, {"-platform", "xcb"});
    alert = "Error";
    waitForWindow(display, alert, started);
    ended = &second;
  }
  xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + QString(alert) + "$", "windowactivate", "--sync"});
  figures->quitOk.push_back(quitTime(*ended, [] { xdotool({"key", "--clearmodifiers", "Return"}); }));
  if (secondStartAlert) {
    sendSignal(first, SIGTERM);
    first.waitForFinished();
  }
}

void printRow(const char *what, double minimal, double program) {
  std::printf("%-44s %14.1f %14.1f %8.0f  %s\n", what, minimal, program, kGoalMs, program <= kGoalMs ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString binDir = QCoreApplication::applicationDirPath();
  const QString program = argc > 2 ? QString(argv[2]) : binDir + "/../../bin/PlixConference";
  const QString minimal = binDir + "/bench_minimaldialog";
  Display display;
  if (!display.usable()) {
    std::fprintf(stderr, "bench_startquit: no X display\n");
    return 1;
  }
  Figures minimalFigures, programFigures;
  for (int round = 0; round < rounds; ++round) {
    measureRound(display, minimal, "BenchDialog", false, &minimalFigures);
    measureRound(display, program, "PlixConference", true, &programFigures);
  }
  std::printf("median of %d rounds, ms                       minimal dialog PlixConference     goal\n", rounds);
  printRow("window mapped after the start", median(minimalFigures.mapped), median(programFigures.mapped));
  printRow("quit after SIGTERM", median(minimalFigures.quitTerm), median(programFigures.quitTerm));
  printRow("quit after SIGINT (dialog: not handled)", -1, median(programFigures.quitInt));
  printRow("quit after OK (program: \"Another Instance\")", median(minimalFigures.quitOk),
           median(programFigures.quitOk));
  return 0;
}
