// What the idle main program costs, side by side with a minimal Qt dialog
// program (bench_minimaldialog) in the same run:
//   - at the sign-in window, the cursor blinking in the user name field,
//     against the minimal dialog with a focused text field;
//   - at the signed-in bar, in the demo meeting joined without audio with no
//     text field focused, against the minimal dialog without one.
// For each: RSS and PSS at the end, threads, processor time (percent of one
// core), wake-ups (voluntary context switches) and all context switches a
// second over the measured stretch, as medians of the rounds; then what the
// program had loaded at the sign-in window and its busiest threads.
//   bench_idlecost [rounds] [seconds] [program]
// Run it with a window manager and a keyring, through
//   tests/support/run_test.sh --xvfb --keyring -- build/bench/bin/bench_idlecost
#include <QCoreApplication>
#include <QProcess>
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
const int kSettleMs = 3000;
// How long the next of the dialogs after the sign-in may take to come up.
const int kNextDialogWaitMs = 5000;

// The goals at the signed-in bar.
const double kBarRssGoalMb = 100;
const double kBarCpuGoalPercent = 0.5;
const double kBarWakeupsGoal = 10;

void stop(QProcess &process) {
  ::kill(pid_t(process.processId()), SIGTERM);
  if (!process.waitForFinished(20000)) process.kill();
  process.waitForFinished();
}

ProcessCost::Cost measureMinimal(const QString &program, bool textField, int milliseconds) {
  X11Windows display;
  QProcess process;
  process.start(program, textField ? QStringList{"-platform", "xcb", "--text-field"} : QStringList{"-platform", "xcb"});
  display.waitUntilViewable("BenchDialog", kWindowWaitMs);
  X11Windows::activate("BenchDialog");
  QThread::msleep(kSettleMs);
  const ProcessCost::Cost cost = ProcessCost::over(pid_t(process.processId()), milliseconds);
  stop(process);
  return cost;
}

struct ProgramRound {
  ProcessCost::Cost signIn, bar;
  QStringList librariesAtSignIn;
  int llvmpipeThreadsAtSignIn = 0;
  bool reachedBar = false;
};

ProgramRound measureProgram(const QString &program, int milliseconds) {
  X11Windows display;
  ProgramRound round;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, {"-platform", "xcb"});
  const pid_t pid = pid_t(process.processId());
  if (display.waitUntilViewable("Sign In", kWindowWaitMs) < 0) {
    std::fprintf(stderr, "bench_idlecost: no sign-in window\n");
    stop(process);
    return round;
  }
  X11Windows::activate("Sign In");
  QThread::msleep(kSettleMs);
  round.signIn = ProcessCost::over(pid, milliseconds);
  round.librariesAtSignIn = ProcessCost::libraries(pid);
  round.llvmpipeThreadsAtSignIn = ProcessCost::threadsNamed(pid, "llvmpipe");

  X11Windows::activate("Sign In");
  X11Windows::xdotool({"type", "--delay", "20", "demo@plix.example"});
  X11Windows::xdotool({"key", "Tab"});
  X11Windows::xdotool({"type", "--delay", "20", "PlixDemo-2024"});
  X11Windows::xdotool({"key", "Return"});
  // A new user's first sign-in shows the quick tour, then the choice of
  // audio, each the largest "Dialog" while it is up: a click on its title
  // takes the focus and Escape closes it (in the choice of audio: joins
  // without audio). The choice left open would keep checking the sound
  // devices twice a second.
  if (display.closeWithEscape(kDialog, 400, 200, 40, kWindowWaitMs, kNextDialogWaitMs) == 0) {
    std::fprintf(stderr, "bench_idlecost: no choice of audio after the sign-in\n");
    stop(process);
    return round;
  }
  QThread::msleep(kSettleMs);
  round.bar = ProcessCost::over(pid, milliseconds);
  round.reachedBar = true;
  stop(process);
  return round;
}

void printRow(const char *what, double minimal, double program, double minimal2, double program2, double goal,
              bool lowerIsMet = true) {
  std::printf("%-26s %10.1f %10.1f   %10.1f %10.1f", what, minimal, program, minimal2, program2);
  if (goal >= 0)
    std::printf(" %8.1f  %s\n", goal, (lowerIsMet ? program2 <= goal : program2 >= goal) ? "met" : "NOT met");
  else
    std::printf("\n");
}

bool loaded(const QStringList &libraries, const char *part) {
  for (const QString &path : libraries)
    if (path.contains(part)) return true;
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int milliseconds = 1000 * (argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
  const QString binDir = QCoreApplication::applicationDirPath();
  const QString program = argc > 3 ? QString(argv[3]) : binDir + "/../../bin/PlixConference";
  const QString minimal = binDir + "/bench_minimaldialog";
  if (!X11Windows().usable()) {
    std::fprintf(stderr, "bench_idlecost: no X display\n");
    return 1;
  }
  ProcessCost::Series minimalField, programSignIn, minimalPlain, programBar;
  ProgramRound last;
  for (int round = 0; round < rounds; ++round) {
    minimalField.add(measureMinimal(minimal, true, milliseconds));
    minimalPlain.add(measureMinimal(minimal, false, milliseconds));
    const ProgramRound measured = measureProgram(program, milliseconds);
    if (!measured.reachedBar) return 1;
    programSignIn.add(measured.signIn);
    programBar.add(measured.bar);
    last = measured;
  }
  using ProcessCost::median;
  std::printf("median of %d rounds of %d s     minimal    program      minimal    program     goal\n", rounds,
              milliseconds / 1000);
  std::printf("                           text field    sign-in     no field signed-in bar\n");
  printRow("RSS, MB", median(minimalField.rss), median(programSignIn.rss), median(minimalPlain.rss),
           median(programBar.rss), kBarRssGoalMb);
  printRow("PSS, MB", median(minimalField.pss), median(programSignIn.pss), median(minimalPlain.pss),
           median(programBar.pss), -1);
  printRow("threads", median(minimalField.threads), median(programSignIn.threads), median(minimalPlain.threads),
           median(programBar.threads), -1);
  printRow("CPU, % of one core", median(minimalField.cpu), median(programSignIn.cpu), median(minimalPlain.cpu),
           median(programBar.cpu), kBarCpuGoalPercent);
  printRow("wake-ups a second", median(minimalField.wakeups), median(programSignIn.wakeups),
           median(minimalPlain.wakeups), median(programBar.wakeups), kBarWakeupsGoal);
  printRow("context switches a second", median(minimalField.switches), median(programSignIn.switches),
           median(minimalPlain.switches), median(programBar.switches), -1);

  std::printf("\nloaded at the sign-in window (last round):");
  for (const char *part : {"libLLVM", "swrast_dri", "libQt5WebEngineCore", "libsegmask", "libopencv", "libgdal",
                           "libQt5Quick.so"})
    std::printf(" %s %s;", part, loaded(last.librariesAtSignIn, part) ? "yes" : "no");
  std::printf(" llvmpipe threads %d\n", last.llvmpipeThreadsAtSignIn);
  for (const auto &stage : {std::make_pair("sign-in window", &last.signIn), std::make_pair("signed-in bar", &last.bar)}) {
    std::printf("busiest threads at the %s (last round), wake-ups a second and CPU %%:", stage.first);
    for (int i = 0; i < std::min(6, int(stage.second->busiest.size())); ++i)
      std::printf(" %s %.1f / %.2f;", qPrintable(stage.second->busiest[i].name),
                  stage.second->busiest[i].wakeupsPerSecond, stage.second->busiest[i].cpuPercent);
    std::printf("\n");
  }
  std::printf("load average at the end: ");
  std::fflush(stdout);
  QProcess::execute("cat", {"/proc/loadavg"});
  return 0;
}
