/*
 * Plays the user of the real program: start() launches the run command and waits through the probe
 * for the sign-in window, the input methods turn places the probe reports into xdotool calls, and
 * closeAndEnd() or killProgram() waits until the run command is gone. A step answers true or
 * passes its reason to fail(), so steps chain with && and || and stop at the first failure. The
 * pointer's last place and the screenshot number carry over from step to step. startSoundDevices()
 * stands apart, as start() does not call it.
 */
#include "programroad.h"

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

#include "testsupport.h"

using namespace SipPeers;

namespace {

// Blocks until the helper ends. A normal exit with code 0 within kWaitMs counts as success, so a
// tool that reports "nothing found" with code 1 answers false here, and output then keeps what it
// held.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (process.waitForFinished(ProgramRoad::kWaitMs) && process.exitStatus() == QProcess::NormalExit &&
      process.exitCode() == 0) {
    if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
  }
  qWarning() << program << arguments << "failed:" << process.readAllStandardError();
  return false;
}

QDir logFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/PlixConference/logs");
}

// The network namespace a process lies in ("net:[<inode>]"), empty when it
// cannot be read. The link is read as it is: resolved as a path it would
// name a file beside the link, different for every process.
QByteArray networkOf(const QString &process) {
  char target[64];
  // readlink() writes no closing null, so the bytes are built from the length it returns; its -1
  // on failure gives the empty answer.
  const ssize_t size = ::readlink(QFile::encodeName("/proc/" + process + "/ns/net").constData(), target, sizeof target);
  return size > 0 ? QByteArray(target, int(size)) : QByteArray();
}

// The parent of a process, 0 when it cannot be read.
qint64 parentOf(const QString &process) {
  QFile stat("/proc/" + process + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  // "pid (comm) state ppid ...": the name may hold blanks and brackets.
  const QByteArray line = stat.readAll();
  // Two characters past the last bracket the fields begin with the state, so index 1 is the
  // parent: "42 (a b) c) S 7 1" leaves "S 7 1" and gives 7. A search for the first bracket would
  // stop inside such a name.
  return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// The processes in this network namespace, other than this test, the peers
// it started itself (the sound server, the stand-ins of the system's
// services) and the programs of those names (the machine's own services).
QStringList processesInThisNetwork(const QStringList &except) {
  const QByteArray own = networkOf("self");
  const qint64 test = QCoreApplication::applicationPid();
  QStringList found;
  for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    // Entries such as "self" are no numbers and are passed over. Of the test's descendants just
    // the direct children are left out here; what the run command starts in turn is still listed.
    if (!number || pid == test || parentOf(entry) == test) continue;
    // Two unreadable links would both be empty and compare equal, so an unknown namespace of its
    // own lets nothing through.
    if (own.isEmpty() || networkOf(entry) != own) continue;
    QFile name("/proc/" + entry + "/comm"), commandLine("/proc/" + entry + "/cmdline");
    // A process may end while /proc is walked; its files then fail to open and it is skipped. The
    // name in comm ends with a line break, which has to go before the comparison.
    if (!name.open(QIODevice::ReadOnly) || except.contains(QString::fromLocal8Bit(name.readAll()).trimmed())) continue;
    // The arguments in cmdline are parted by null bytes, made blanks for the failure text.
    // programPid() relies on the number standing in front, up to the first blank.
    if (commandLine.open(QIODevice::ReadOnly))
      found << QString("%1 %2").arg(pid).arg(QString::fromLocal8Bit(commandLine.readAll().replace('\0', ' ')));
  }
  return found;
}

}  // namespace

// The halves are whole numbers: x 10 and width 25 give 22. Absent keys count as 0, so an empty
// object would give the screen's corner, which click() rules out beforehand.
QPoint centreOf(const QJsonObject &quickItem) {
  return QPoint(quickItem.value("x").toInt() + quickItem.value("width").toInt() / 2,
                quickItem.value("y").toInt() + quickItem.value("height").toInt() / 2);
}

// Screenshot numbers start again with each object, so pictures of an earlier run are removed lest
// they mix with the new ones. The parameter hides the method of the same name, hence
// this->folder().
ProgramRoad::ProgramRoad(const QString &folder) : m_folder(folder) { QDir(this->folder()).removeRecursively(); }

// Ends a run command that a test left behind when it stopped halfway, with up to 5 seconds for it
// to go before m_runCommand is destroyed.
ProgramRoad::~ProgramRoad() {
  if (m_runCommand.state() == QProcess::NotRunning) return;
  m_runCommand.kill();
  m_runCommand.waitForFinished(5000);
}

QString ProgramRoad::folder() const { return TestSupport::artifactsDir() + "/" + m_folder; }

// The constant false lets a step end with "return fail(...)" or "done || fail(...)". The latest
// reason stays in m_why; a later success does not clear it.
bool ProgramRoad::fail(const QString &what) {
  m_why = what;
  qWarning("%s", qPrintable(what));
  return false;
}

// The order counts: modules need a running server, and pactl can make a device the default once it
// exists.
bool ProgramRoad::startSoundDevices() {
  if (!m_pulse.start(TestSupport::sandbox() + "/pulse")) return fail("the sound server did not start");
  if (m_pulse.loadModule({"module-null-sink", "sink_name=speakers",
                          pulseDeviceProperty("sink", "Speakers (Built-in Audio)")}) < 0 ||
      m_pulse.loadModule({"module-sine-source", "source_name=microphone", "frequency=440",
                          pulseDeviceProperty("source", "Microphone (Built-in Audio)")}) < 0)
    return fail("the sound devices were not made");
  if (!run("pactl", {"set-default-sink", "speakers"}) || !run("pactl", {"set-default-source", "microphone"}))
    return fail("the sound devices are not the defaults");
  return true;
}

// The copy starts from this process's own environment, so variables set earlier with qputenv()
// come along unless they are named in the list below.
QProcessEnvironment ProgramRoad::environment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *variable : {"QV_SIP_HOST", "PLIX_CA_FILE", "QV_SCRIPT", "QV_SERVICE_DATA", "QV_SIMULATION_PERIOD_MS"})
    environment.remove(variable);
  // absolutePath() drops the last part of the path: programs in /b/bin give /b.
  environment.insert("PLIX_BUILD_DIR", QFileInfo(TestSupport::binDir()).absolutePath());
  return environment;
}

// A fake source tree around the real run command: the set-up and build
// steps are done (this is the built tree), the rest is scripts/run.sh.
QString ProgramRoad::runCommand() {
  const QString top = TestSupport::sandbox() + "/top";
  QDir().mkpath(top + "/scripts");
  // QFile::link() answers false where a link is already in place; that is not looked at, so the
  // tree can be set up a second time.
  for (const char *script : {"run.sh", "meetingbridge.sh"})
    QFile::link(TestSupport::sourceDir() + "/scripts/" + script, top + "/scripts/" + script);
  for (const char *step : {"install-deps.sh", "build.sh"}) {
    QFile stub(top + "/scripts/" + step);
    stub.open(QIODevice::WriteOnly);
    // A script with no commands exits with 0, so the step counts as done. The execute bit has to
    // be added, as a newly written file lacks it.
    stub.write("#!/bin/sh\n");
    stub.setPermissions(stub.permissions() | QFile::ExeOwner);
  }
  return top + "/scripts/run.sh";
}

// The waits go from the outside in: the process, the probe's socket (up to 60 seconds), then the
// sign-in window. The socket's name goes into a copy, so the caller's environment stays as it was.
bool ProgramRoad::start(const QProcessEnvironment &environment) {
  const QString socketName = TestSupport::sandbox() + "/probe.socket";
  QProcessEnvironment withProbe = environment;
  ProbeClient::addToEnvironment(withProbe, socketName);
  m_runCommand.setProcessEnvironment(withProbe);
  // The program's output goes straight to the test's own, so no pipe has to be read while it runs.
  m_runCommand.setProcessChannelMode(QProcess::ForwardedChannels);
  m_runCommand.start(runCommand(), QStringList());
  if (!m_runCommand.waitForStarted()) return fail("the run command did not start");
  if (!m_probe.connectTo(socketName, 60000)) return fail("the program did not start");
  if (!m_probe.waitFor("Loginscreen").found()) return fail("no sign-in window after the start");
  QTest::qWait(500);  // the window manager's frame drawn
  return screenshot("sign-in");
}

// The number grows with every call and has at least two digits, so the files sort in the order
// taken: a first call with "sign-in" gives 01-sign-in.png.
bool ProgramRoad::screenshot(const QString &name) {
  QDir().mkpath(folder());
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  const QString file = QString("%1/%2-%3.png").arg(folder()).arg(++m_shot, 2, 10, QChar('0')).arg(name);
  return screen.save(file) || fail("the screenshot " + file + " was not saved");
}

// xdotool's synchronous move waits for the pointer to move, which it does
// not when it is already there: it is moved only where it is not.
QStringList ProgramRoad::pointerTo(const QPoint &point) {
  // m_pointer starts at (-1, -1), so a first point on the screen brings a move. It is updated
  // before xdotool runs: the arguments returned must be used, or it no longer tells where the
  // pointer is.
  if (point == m_pointer) return {};
  m_pointer = point;
  return {"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())};
}

bool ProgramRoad::clickAt(const QPoint &point) {
  return run("xdotool", pointerTo(point) + QStringList{"click", "1"}) || fail("xdotool could not click");
}

bool ProgramRoad::click(const Seen &widget) {
  if (!widget.found()) return fail("the widget to click is not shown");
  // A window the program has just shown may not be on the screen yet (the
  // window manager maps it in its own time): a user clicks what is seen, so
  // the click waits until the X server shows the widget's window.
  const QString window = QString::number(widget.window());
  QString state;
  // xwininfo fails for a window it cannot find; that counts as not yet shown, and the polling goes
  // on.
  const bool shown = QTest::qWaitFor(
      [&] { return run("xwininfo", {"-id", window}, &state) && state.contains("Map State: IsViewable"); }, kWaitMs);
  if (!shown) return fail("the widget's window " + window + " is not on the screen");
  return clickAt(widget.centre());
}

// Unlike the click on a widget this does not wait for the window to be mapped, so the item must
// already be on the screen.
bool ProgramRoad::click(const QJsonObject &quickItem) {
  if (quickItem.isEmpty()) return fail("the item to click is not shown");
  return clickAt(centreOf(quickItem));
}

// The keys go to whatever holds the keyboard focus, so a click into the field has to come first.
bool ProgramRoad::type(const QString &text) {
  return run("xdotool", {"type", "--delay", "30", text}) || fail("xdotool could not type");
}

bool ProgramRoad::key(const QString &name) { return run("xdotool", {"key", name}) || fail("xdotool could not press " + name); }

// The keys are pressed once the probe has confirmed the text; earlier they could paste what the
// clipboard held before.
bool ProgramRoad::paste(const QString &text) {
  if (!m_probe.setClipboard(text)) return fail("the program did not take the copied text");
  return key("ctrl+v");
}

// X treats the wheel as buttons, 4 for up and 5 for down, with one click for each notch: clicks of
// -3 become three clicks of button 5, 40 ms apart.
bool ProgramRoad::wheel(const QPoint &point, int clicks) {
  return run("xdotool", pointerTo(point) + QStringList{"click", "--repeat", QString::number(qAbs(clicks)), "--delay",
                                                        "40", clicks > 0 ? "4" : "5"}) ||
         fail("xdotool could not turn the wheel");
}

bool ProgramRoad::signIn(const QString &user, const QString &password) {
  const Seen signIn = m_probe.waitFor("Loginscreen");
  if (!signIn.found()) return fail("no sign-in window");
  // Ctrl+A selects what the field held, so the typed text replaces it instead of being added to
  // it.
  for (const auto &[field, text] : {std::pair{"userNameEdit", user}, std::pair{"passwordEdit", password}})
    if (!click(m_probe.first(field, signIn.id())) || !key("ctrl+a") || !type(text)) return false;
  return screenshot("sign-in-typed") && key("Return");
}

QString ProgramRoad::barId() { return m_probe.first("PlixConferenceHomeDialog", QString(), true).id(); }

// A round that found alerts answers them and still reports false, so success takes a further round
// that finds none. This also catches an alert that opens after another is answered.
bool ProgramRoad::answerAlerts() {
  const bool answered = QTest::qWaitFor(
      [&] {
        const QList<Seen> alerts = m_probe.find("AlertDialog");
        for (const Seen &alert : alerts) {
          const Seen single = m_probe.first("centerButton", alert.id());
          // An alert without a centre button is answered with cancel. The click's result is not
          // looked at, since an alert that stays open is found again in the next round.
          clickAt((single.found() ? single : m_probe.first("cancelButton", alert.id())).centre());
          QTest::qWait(300);
        }
        return alerts.isEmpty();
      },
      kWaitMs);
  return answered || fail("the alerts cannot be answered");
}

bool ProgramRoad::closeAndEnd() {
  if (!answerAlerts() || !screenshot("before-closing")) return false;
  Seen close = m_probe.first("CloseButton", barId());
  // A close button of the video window takes the place of the bar's. Those within the chat are
  // passed over, as they share the name but belong to another window.
  for (const Seen &button : m_probe.find("closeButton", m_probe.first("VideoDialog").id()))
    if (!button.liesIn("ChatDialog")) close = button;
  return click(close) && confirmEndOfMeeting();
}

bool ProgramRoad::confirmEndOfMeeting() {
  Seen question;
  // question is set inside the polling and used after it: its id leads to the OK button of this
  // very alert, not of another one open beside it.
  if (!QTest::qWaitFor(
          [&] {
            for (const Seen &alert : m_probe.find("AlertDialog"))
              if (alert.labels().contains("End this meeting?")) question = alert;
            return question.found();
          },
          kWaitMs))
    return fail("no question before the meeting ends");
  if (!screenshot("end-this-meeting") || !click(m_probe.first("okButton", question.id()))) return false;
  // The bridge's folders may rightly exist while the run command lives, so they are looked for
  // after its end.
  if (!m_runCommand.waitForFinished(kWaitMs)) return fail("the run command did not end");
  if (m_runCommand.exitStatus() != QProcess::NormalExit || m_runCommand.exitCode() != 0)
    return fail(QString("the run command ended with %1 (status %2)").arg(m_runCommand.exitCode()).arg(m_runCommand.exitStatus()));
  if (!screenshot("closed")) return false;
  const QStringList bridgeFolders =
      QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList({"plixconference-bridge.*"}, QDir::AllEntries);
  if (!bridgeFolders.isEmpty()) return fail("the bridge's folders are left: " + bridgeFolders.join(", "));
  // Processes may need a moment to go, hence up to 5 seconds. The last list found is kept, so the
  // message names what is still there.
  QStringList left;
  (void)QTest::qWaitFor([&] { return (left = processesInThisNetwork({"pulseaudio"})).isEmpty(); }, 5000);
  return left.isEmpty() || fail("left running: " + left.join("; "));
}

// A pid of 0 or below must not reach kill(), which would take it for a whole group of processes.
// The run command has to end afterwards, but its exit code is not compared, unlike after a
// confirmed close.
bool ProgramRoad::killProgram() {
  const qint64 pid = m_probe.pid();
  if (pid <= 0) return fail("the program did not tell its process id");
  if (::kill(pid_t(pid), SIGKILL) != 0) return fail("the program could not be killed");
  if (!m_runCommand.waitForFinished(kWaitMs)) return fail("the run command did not end after the kill");
  return screenshot("killed");
}

void ProgramRoad::keepLog() {
  if (m_runCommand.state() != QProcess::NotRunning) {
    m_runCommand.kill();
    m_runCommand.waitForFinished(5000);
  }
  const QDir logs = logFolder();
  QDir().mkpath(folder());
  const QString kept = folder() + "/program.log";
  // QFile::copy() does not overwrite, so the old copy has to go first. Where several logs match,
  // the first in name order is the one kept.
  QFile::remove(kept);
  for (const QString &name : logs.entryList({"PlixConference_*.log"}, QDir::Files)) QFile::copy(logs.filePath(name), kept);
}

// Reads the files anew at every call, so a test can poll it for a line. Several logs are joined in
// name order, and none gives an empty text.
QString ProgramRoad::logText() const {
  QString text;
  const QDir logs = logFolder();
  for (const QString &name : logs.entryList({"PlixConference_*.log"}, QDir::Files)) {
    QFile log(logs.filePath(name));
    if (log.open(QIODevice::ReadOnly)) text += QString::fromUtf8(log.readAll());
  }
  return text;
}

qint64 ProgramRoad::programPid() const {
  for (const QString &process : processesInThisNetwork({})) {
    const qint64 pid = process.section(' ', 0, 0).toLongLong();
    QFile name(QString("/proc/%1/comm").arg(pid));
    // The kernel cuts the name in comm to 15 characters; "PlixConference" has 14 and so can be
    // compared whole.
    if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "PlixConference") return pid;
  }
  return 0;
}

QStringList ProgramRoad::shownWindows() const {
  const qint64 pid = programPid();
  QString ids;
  // xdotool answers 1 when no window matches.
  if (!pid || !run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."}, &ids))
    return {};
  QStringList names;
  // xdotool prints one id to a line. A window that closes before its name is asked for is left
  // out.
  for (const QString &id : ids.split('\n', Qt::SkipEmptyParts)) {
    QString name;
    if (run("xdotool", {"getwindowname", id}, &name)) names << name.trimmed();
  }
  return names;
}
