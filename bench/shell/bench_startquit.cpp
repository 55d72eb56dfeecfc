// Start and quit times of the main program, side by side with a minimal Qt
// dialog program (bench_minimaldialog), on the X display it runs on:
//   - window mapped: from the start of the process until its window (the home
//     bar "PlixConference", the dialog "BenchDialog") is viewable;
//   - quit after SIGTERM / SIGINT: from the signal until the process has ended;
//   - quit after OK: from the Return key in the "Another Instance" alert of a
//     second start (in the dialog) until the process has ended.
// Prints the median of the rounds against the goal of 300 ms each, and the
// time to the mapped window against 1.5 times the minimal dialog's.
//   bench_startquit [rounds] [program]
// Run it with a window manager, for example through
//   tests/support/run_test.sh --xvfb -- build/bench/bin/bench_startquit
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "x11windows.h"

namespace {

const double kGoalMs = 300;
// Start to the home bar mapped, against the minimal dialog's start.
const double kMappedGoalRatio = 1.5;
const int kWindowWaitMs = 20000;

double sinceMs(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

// Milliseconds until the window is viewable, or -1.
double waitForWindow(X11Windows &display, const QByteArray &name, const QElapsedTimer &since) {
  return display.waitUntilViewable(name, kWindowWaitMs, &since);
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
void measureRound(X11Windows &display, const QString &program, const QByteArray &windowName, bool secondStartAlert,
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
  X11Windows::activate(alert);
  figures->quitOk.push_back(quitTime(*ended, [] { X11Windows::xdotool({"key", "--clearmodifiers", "Return"}); }));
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
  X11Windows display;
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
  const double ratio = median(programFigures.mapped) / median(minimalFigures.mapped);
  std::printf("%-44s %14s %14.2f %8.2f  %s\n", "mapped, program / minimal dialog", "", ratio, kMappedGoalRatio,
              ratio <= kMappedGoalRatio ? "met" : "NOT met");
  printRow("quit after SIGTERM", median(minimalFigures.quitTerm), median(programFigures.quitTerm));
  printRow("quit after SIGINT (dialog: not handled)", -1, median(programFigures.quitInt));
  printRow("quit after OK (program: \"Another Instance\")", median(minimalFigures.quitOk),
           median(programFigures.quitOk));
  return 0;
}
