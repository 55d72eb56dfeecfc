// What a meeting costs the main program, side by side with a minimal Qt
// Widgets plus Qt Quick program showing one 640x480 picture at 15 frames a
// second (bench_minimalmeeting) in the same run. The program is driven as a
// user would: sign in with the demo account, join without audio, start the
// own video (the simulated camera's 640x480 test pattern at 15 frames a
// second) from the bar's video button, which opens the video window with the
// chat panel docked; then it is measured for the given time. Printed: RSS
// and PSS at the end, threads, processor time (percent of one core), context
// switches and wake-ups a second, as medians of the rounds, against the
// goals; then the program's busiest threads of the last round.
//   bench_meetingcost [rounds] [seconds] [program]
// Run it with a window manager and a keyring, through
//   tests/support/run_test.sh --xvfb --keyring -- build/bench/bin/bench_meetingcost
// Both programs draw as the main program does where no GPU is present
// (no GLX, Qt Quick's software scene graph).
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "processcost.h"
#include "x11windows.h"

namespace {

const int kWindowWaitMs = 30000;
// The title of the program's small dialogs.
const char kDialog[] = "Dialog";
const int kSettleMs = 5000;

const double kRssGoalMb = 150;
const double kCpuGoalPercent = 15;
const double kSwitchesGoal = 500;

void stop(QProcess &process) {
  ::kill(pid_t(process.processId()), SIGTERM);
  if (!process.waitForFinished(20000)) process.kill();
  process.waitForFinished();
}

QProcessEnvironment rasterEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_XCB_GL_INTEGRATION", "none");
  environment.insert("QT_QUICK_BACKEND", "software");
  return environment;
}

ProcessCost::Cost measureMinimal(const QString &program, int milliseconds) {
  X11Windows display;
  QProcess process;
  process.setProcessEnvironment(rasterEnvironment());
  process.start(program, {"-platform", "xcb"});
  display.waitUntilViewable("BenchMeeting", kWindowWaitMs);
  QThread::msleep(kSettleMs);
  const ProcessCost::Cost cost = ProcessCost::over(pid_t(process.processId()), milliseconds);
  stop(process);
  return cost;
}

bool fail(QProcess &process, const char *what) {
  std::fprintf(stderr, "bench_meetingcost: %s\n", what);
  stop(process);
  return false;
}

// Signs in, joins without audio and starts the own video.
bool enterMeetingWithVideo(X11Windows &display, QProcess &process) {
  if (display.waitUntilViewable("Sign In", kWindowWaitMs) < 0) return fail(process, "no sign-in window");
  X11Windows::activate("Sign In");
  X11Windows::xdotool({"type", "--delay", "20", "demo@plix.example"});
  X11Windows::xdotool({"key", "Tab"});
  X11Windows::xdotool({"type", "--delay", "20", "PlixDemo-2024"});
  X11Windows::xdotool({"key", "Return"});
  // The choice of audio has the focus: Escape joins without audio.
  if (display.waitUntilViewable(kDialog, kWindowWaitMs, nullptr, 400) < 0) return fail(process, "no choice of audio");
  QThread::msleep(2000);
  X11Windows::xdotool({"key", "Escape"});
  QThread::msleep(2000);
  // The bar's video button opens the video settings, which take the
  // focus; their connect button, 45 px above their lower edge, starts the
  // own video.
  X11Windows::xdotool({"search", "--onlyvisible", "--name", "^PlixConference$", "mousemove", "--window", "%1", "130",
                       "68", "click", "1"});
  QThread::msleep(3000);
  if (!display.clickAt("PlixConference", 235 + 77, -45)) return fail(process, "no video settings");
  // The video window, the program's largest.
  if (display.waitUntilViewable("PlixConference", kWindowWaitMs, nullptr, 600) < 0)
    return fail(process, "no video window");
  return true;
}

void printRow(const char *what, double minimal, double program, double goal) {
  std::printf("%-28s %12.1f %14.1f", what, minimal, program);
  if (goal >= 0)
    std::printf(" %8.0f  %s\n", goal, program <= goal ? "met" : "NOT met");
  else
    std::printf("\n");
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int milliseconds = 1000 * (argc > 2 ? std::max(1, std::atoi(argv[2])) : 60);
  const QString binDir = QCoreApplication::applicationDirPath();
  const QString program = argc > 3 ? QString(argv[3]) : binDir + "/../../bin/PlixConference";
  const QString minimal = binDir + "/bench_minimalmeeting";
  X11Windows display;
  if (!display.usable()) {
    std::fprintf(stderr, "bench_meetingcost: no X display\n");
    return 1;
  }
  ProcessCost::Series minimalSeries, programSeries;
  ProcessCost::Cost last;
  for (int round = 0; round < rounds; ++round) {
    minimalSeries.add(measureMinimal(minimal, milliseconds));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {"-platform", "xcb"});
    if (!enterMeetingWithVideo(display, process)) return 1;
    QThread::msleep(kSettleMs);
    last = ProcessCost::over(pid_t(process.processId()), milliseconds);
    programSeries.add(last);
    stop(process);
  }
  using ProcessCost::median;
  std::printf("median of %d rounds of %d s    minimal meeting  PlixConference     goal\n", rounds,
              milliseconds / 1000);
  printRow("RSS, MB", median(minimalSeries.rss), median(programSeries.rss), kRssGoalMb);
  printRow("PSS, MB", median(minimalSeries.pss), median(programSeries.pss), -1);
  printRow("threads", median(minimalSeries.threads), median(programSeries.threads), -1);
  printRow("CPU, % of one core", median(minimalSeries.cpu), median(programSeries.cpu), kCpuGoalPercent);
  printRow("context switches a second", median(minimalSeries.switches), median(programSeries.switches),
           kSwitchesGoal);
  printRow("wake-ups a second", median(minimalSeries.wakeups), median(programSeries.wakeups), -1);
  std::printf("busiest threads of the program (last round), wake-ups a second and CPU %%:\n");
  for (int i = 0; i < std::min(12, int(last.busiest.size())); ++i)
    std::printf("  %-18s %8.1f %6.2f\n", qPrintable(last.busiest[i].name), last.busiest[i].wakeupsPerSecond,
                last.busiest[i].cpuPercent);
  std::printf("load average at the end: ");
  std::fflush(stdout);
  QProcess::execute("cat", {"/proc/loadavg"});
  return 0;
}
