// The road a new user walks on the first day: the real program started by
// scripts/run.sh (with the meeting's own SIP bridge, as the README tells),
// inside a network of the test's own with IPv4 and IPv6 addresses and a
// default route for each family, as home and office networks have, on an X
// server with a window manager, a keyring and a sound server with a
// microphone and speakers. Driven through the window system as a user
// would: sign in with the demo account, close the quick tour, "PC Audio &
// Video", "Join Meeting", stay a minute and say hello in the chat, then
// close the bar. The program is watched from inside through the test probe
// (tests/support/probe), which reads what its windows show; the test sets
// no address and no authority. Screenshots of every step are kept.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QNetworkInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QVector>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <deque>

#include "probeclient.h"
#include "sippeers.h"
#include "testsupport.h"

using namespace SipPeers;

namespace {

const int kWaitMs = 30000;
const char kDemoUser[] = "demo@plix.example";
const char kDemoPassword[] = "PlixDemo-2024";
const char kDemoMeeting[] = "5550100001";
// What the user sees within these times after "Join Meeting".
const qint64 kAudioConnectedMs = 5000;
const qint64 kOwnVideoMs = 3000;
const qint64 kMeetingMs = 60000;
// The participant list follows the service through the program's poll of
// the meeting's details (every 2 s): a list may show the service as it was
// this long ago.
const qint64 kListLagMs = 8000;
const QString kHello = "Hello everybody, first time here";

bool run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  if (process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
    return true;
  qWarning() << program << arguments << "failed:" << process.readAllStandardError();
  return false;
}

// The user's hands: the pointer and the keyboard of the X server.
bool clickAt(const QPoint &point) {
  return run("xdotool", {"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click", "1"});
}
bool type(const QString &text) { return run("xdotool", {"type", "--delay", "30", text}); }
bool key(const QString &name) { return run("xdotool", {"key", name}); }

// How many people the service has in the meeting: a phone line whose PIN
// is that of a web participant is that person's telephone, not one more.
int peopleIn(const QJsonArray &present) {
  QSet<int> webPins;
  for (const QJsonValue &value : present) {
    const QJsonObject participant = value.toObject();
    if (!participant.value("byPhone").toBool() && participant.value("attendeePin").toInt() > 0)
      webPins.insert(participant.value("attendeePin").toInt());
  }
  int people = 0;
  for (const QJsonValue &value : present) {
    const QJsonObject participant = value.toObject();
    const int pin = participant.value("attendeePin").toInt();
    if (!participant.value("byPhone").toBool() || pin <= 0 || !webPins.contains(pin)) ++people;
  }
  return people;
}

// The columns of the camera pattern's white bar in the picture: those white
// across the middle of the tile, where the picture lies also when the tile
// is taller than the picture and shows bars above and below it (the bar
// wraps around the right edge, so it may lie in two pieces). Empty when
// there is none.
QVector<int> whiteBarColumns(const QImage &picture) {
  QVector<int> columns;
  if (picture.isNull()) return columns;
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const int top = image.height() * 9 / 20, bottom = image.height() * 11 / 20 + 1;
  for (int x = 0; x < image.width(); ++x) {
    bool white = true;
    for (int y = top; y < bottom && white; y += 4) white = qGray(image.pixel(x, y)) >= 235;
    if (white) columns << x;
  }
  return columns;
}

// The processes in this network namespace, other than this test and the
// programs of those names (the machine's own services).
QStringList processesInThisNetwork(const QStringList &except) {
  const QString own = QFileInfo("/proc/self/ns/net").symLinkTarget();
  QStringList found;
  for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number || pid == QCoreApplication::applicationPid()) continue;
    if (QFileInfo("/proc/" + entry + "/ns/net").symLinkTarget() != own) continue;
    QFile name("/proc/" + entry + "/comm"), commandLine("/proc/" + entry + "/cmdline");
    if (!name.open(QIODevice::ReadOnly) || except.contains(QString::fromLocal8Bit(name.readAll()).trimmed())) continue;
    if (commandLine.open(QIODevice::ReadOnly))
      found << QString("%1 %2").arg(pid).arg(QString::fromLocal8Bit(commandLine.readAll().replace('\0', ' ')));
  }
  return found;
}

}  // namespace

class NewcomerRoadTest : public QObject {
  Q_OBJECT

  PulseAudioServer m_pulse;
  QProcess m_runCommand;
  ProbeClient m_probe{kWaitMs};
  QElapsedTimer m_sinceJoin;
  qint64 m_videoWindowShownMs = -1;
  int m_shot = 0;
  QStringList m_faultKinds, m_faults;

  // The whole screen as the user sees it, kept as <n>-<name>.png.
  void screenshot(const QString &name) {
    const QString folder = TestSupport::artifactsDir() + "/newcomer";
    QDir().mkpath(folder);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QVERIFY(screen.save(QString("%1/%2-%3.png").arg(folder).arg(++m_shot, 2, 10, QChar('0')).arg(name)));
  }

  void click(const Seen &widget) {
    QVERIFY2(widget.found(), "the widget to click is not shown");
    QVERIFY(clickAt(widget.centre()));
  }

  // A fake source tree around the real run command: the set-up and build
  // steps are done (this is the built tree), the rest is scripts/run.sh.
  QString runCommand() {
    const QString top = TestSupport::sandbox() + "/top";
    QDir().mkpath(top + "/scripts");
    for (const char *script : {"run.sh", "meetingbridge.sh"})
      QFile::link(TestSupport::sourceDir() + "/scripts/" + script, top + "/scripts/" + script);
    for (const char *step : {"install-deps.sh", "build.sh"}) {
      QFile stub(top + "/scripts/" + step);
      stub.open(QIODevice::WriteOnly);
      stub.write("#!/bin/sh\n");
      stub.setPermissions(stub.permissions() | QFile::ExeOwner);
    }
    return top + "/scripts/run.sh";
  }

  // The bar, also while it has given way to the video window.
  QString barId() { return m_probe.first("PlixConferenceHomeDialog", QString(), true).id(); }

  // Computer audio as the bar shows it (once it is shown again, where the
  // video window has its place): the connected picture, no spinner.
  bool barShowsComputerAudio() {
    const QString bar = barId();
    return m_probe.first("ConferenceServiceInfoButton", bar, true).styleSheet().contains("computer_audio_connected") &&
           !m_probe.first("AudioConferencingLabel", bar, true).widget.value("visible").toBool();
  }

  // A fault seen on the road, reported once with a screenshot; the road
  // goes on, so that one run shows every fault.
  void fault(const QString &kind, const QString &what) {
    if (m_faultKinds.contains(kind)) return;
    m_faultKinds << kind;
    m_faults << QString("%1 (%2 ms after Join Meeting)").arg(what).arg(m_sinceJoin.isValid() ? m_sinceJoin.elapsed() : -1);
    screenshot("fault-" + kind);
  }

  // The same in the video window's top bar.
  bool videoWindowShowsComputerAudio() {
    const QString window = m_probe.first("VideoDialog").id();
    return !window.isEmpty() && m_probe.first("audioCallButton", window).styleSheet().contains("ic_nav_voip_con") &&
           !m_probe.first("audioConnectingLabel", window).found();
  }

  // The own tile of the video window: the tile named "You".
  Seen ownTile() {
    for (const Seen &tile : m_probe.find("CustomGraphicsVideoView", m_probe.first("VideoDialog").id()))
      if (tile.labels().contains("You")) return tile;
    return Seen();
  }

  // Own camera frames in the own tile: the pattern's white bar moves.
  bool ownTileShowsFrames() {
    const Seen tile = ownTile();
    if (!tile.found()) return false;
    const QVector<int> first = whiteBarColumns(m_probe.grab(tile.id()));
    QTest::qWait(300);
    const QVector<int> second = whiteBarColumns(m_probe.grab(tile.id()));
    return !first.isEmpty() && !second.isEmpty() && first != second;
  }

  // The participant list's names (without "All Participants (n)") and the
  // count it shows, or -1.
  QStringList listedNames(int *shownCount) {
    const QString panel = m_probe.first("ChatDialog").id();
    QStringList names = m_probe.items(panel, "participantName");
    *shownCount = -1;
    const QRegularExpression all("^All Participants \\((\\d+)\\)$");
    for (const QString &name : names) {
      const QRegularExpressionMatch match = all.match(name);
      if (match.hasMatch()) *shownCount = match.captured(1).toInt();
    }
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &name) { return all.match(name).hasMatch(); }),
                names.end());
    return names;
  }

 private slots:
  void initTestCase() {
    QDir(TestSupport::artifactsDir() + "/newcomer").removeRecursively();
    const bool dualStack = QNetworkInterface::allAddresses().contains(QHostAddress(kFirstAddress6));
    if (!dualStack) qWarning("not in the dual-stack network: the road runs on the machine's own network");
    // The user's sound devices, the system's defaults.
    QVERIFY(m_pulse.start(TestSupport::sandbox() + "/pulse"));
    QVERIFY(m_pulse.loadModule({"module-null-sink", "sink_name=speakers",
                                pulseDeviceProperty("sink", "Speakers (Built-in Audio)")}) >= 0);
    QVERIFY(m_pulse.loadModule({"module-sine-source", "source_name=microphone", "frequency=440",
                                pulseDeviceProperty("source", "Microphone (Built-in Audio)")}) >= 0);
    QVERIFY(run("pactl", {"set-default-sink", "speakers"}));
    QVERIFY(run("pactl", {"set-default-source", "microphone"}));
  }

  // The program's own log of the road is kept beside the screenshots.
  void cleanupTestCase() {
    if (m_runCommand.state() != QProcess::NotRunning) {
      m_runCommand.kill();
      m_runCommand.waitForFinished(5000);
    }
    const QDir logs(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/PlixConference/logs");
    const QString kept = TestSupport::artifactsDir() + "/newcomer/program.log";
    QFile::remove(kept);
    for (const QString &name : logs.entryList({"PlixConference_*.log"}, QDir::Files)) QFile::copy(logs.filePath(name), kept);
  }

  // ./scripts/run.sh, with nothing of the test's but the probe.
  void startedByTheRunCommand() {
    const QString socketName = TestSupport::sandbox() + "/probe.socket";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"QV_SIP_HOST", "PLIX_CA_FILE", "QV_SCRIPT", "QV_SERVICE_DATA", "QV_SIMULATION_PERIOD_MS"})
      environment.remove(variable);
    environment.insert("PLIX_BUILD_DIR", QFileInfo(TestSupport::binDir()).absolutePath());
    ProbeClient::addToEnvironment(environment, socketName);
    m_runCommand.setProcessEnvironment(environment);
    m_runCommand.setProcessChannelMode(QProcess::ForwardedChannels);
    m_runCommand.start(runCommand(), QStringList());
    QVERIFY(m_runCommand.waitForStarted());
    QVERIFY2(m_probe.connectTo(socketName, 60000), "the program did not start");
    QVERIFY(m_probe.waitFor("Loginscreen").found());
    QTest::qWait(500);  // the window manager's frame drawn
    screenshot("sign-in");
  }

  void signsInWithTheDemoAccount() {
    const Seen signIn = m_probe.waitFor("Loginscreen");
    click(m_probe.first("userNameEdit", signIn.id()));
    QVERIFY(type(kDemoUser));
    click(m_probe.first("passwordEdit", signIn.id()));
    QVERIFY(type(kDemoPassword));
    screenshot("sign-in-typed");
    QVERIFY(key("Return"));
    // The first sign-in shows the quick tour; the user closes it.
    const Seen tour = m_probe.waitFor("QuickTourDialog");
    QVERIFY2(tour.found(), "no quick tour after the first sign-in");
    screenshot("quick-tour");
    click(m_probe.first("closeButton", tour.id()));
    QVERIFY(m_probe.waitFor("VoiceConnection").found());
    QTest::qWait(500);
    screenshot("ready-to-join");
  }

  void joinsWithComputerAudioAndVideo() {
    click(m_probe.first("audioVideoButton", m_probe.waitFor("VoiceConnection").id()));
    const Seen settings = m_probe.waitFor("ComputerAudio");
    QVERIFY2(settings.found(), "no computer audio settings after \"PC Audio & Video\"");
    QVERIFY(QTest::qWaitFor([&] { return m_probe.first("connectButton", settings.id()).widget.value("enabled").toBool(); },
                            kWaitMs));
    QTest::qWait(500);  // the window manager's frame drawn
    screenshot("computer-audio-settings");
    click(m_probe.first("connectButton", settings.id()));
    m_sinceJoin.start();

    qint64 barConnectedMs = -1, videoConnectedMs = -1, framesMs = -1;
    while (m_sinceJoin.elapsed() < kWaitMs && (barConnectedMs < 0 || videoConnectedMs < 0 || framesMs < 0)) {
      if (barConnectedMs < 0 && barShowsComputerAudio()) barConnectedMs = m_sinceJoin.elapsed();
      if (m_videoWindowShownMs < 0 && m_probe.first("VideoDialog").found()) m_videoWindowShownMs = m_sinceJoin.elapsed();
      if (videoConnectedMs < 0 && videoWindowShowsComputerAudio()) videoConnectedMs = m_sinceJoin.elapsed();
      if (framesMs < 0 && ownTileShowsFrames()) framesMs = m_sinceJoin.elapsed();
      QTest::qWait(100);
    }
    screenshot("joined");
    qInfo("after Join Meeting: computer audio in the bar %lld ms, in the video window %lld ms; video window %lld ms, "
          "own frames %lld ms",
          barConnectedMs, videoConnectedMs, m_videoWindowShownMs, framesMs);
    if (barConnectedMs < 0 || barConnectedMs > kAudioConnectedMs)
      fault("bar-audio", "the bar did not show computer audio connected within 5 s");
    if (videoConnectedMs < 0 || videoConnectedMs > kAudioConnectedMs)
      fault("video-window-audio", "the video window did not show computer audio connected within 5 s");
    if (m_videoWindowShownMs < 0 || framesMs < 0 || framesMs - m_videoWindowShownMs > kOwnVideoMs)
      fault("own-video", "the own tile did not show camera frames within 3 s of the video window");
  }

  // A minute in the meeting: computer audio stays connected, the list names
  // everybody once and counts the service's people, no alert comes up, and
  // a chat message goes out and shows. Every fault of the whole road is
  // reported here.
  void staysAMinute() {
    // (ms since join, people present); until the first meeting record after
    // the join reaches the list, it names the user alone.
    std::deque<QPair<qint64, int>> servicePeople{{0, 1}};
    bool helloSent = false, helloShown = false;
    int samples = 0;
    qint64 nextShot = 15000;
    while (m_sinceJoin.elapsed() < kMeetingMs) {
      const QStringList windows = m_probe.windowClasses();
      if (windows.contains("AlertDialog")) fault("alert", "an alert came up: windows " + windows.join(", "));
      if (!barShowsComputerAudio()) fault("bar-audio-lost", "the bar does not show computer audio connected");
      if (!videoWindowShowsComputerAudio())
        fault("video-window-audio-lost", "the video window does not show computer audio connected");

      servicePeople.emplace_back(m_sinceJoin.elapsed(), peopleIn(m_probe.present(kDemoMeeting)));
      int shownCount = -1;
      const QStringList names = listedNames(&shownCount);
      const qint64 now = m_sinceJoin.elapsed();
      while (servicePeople.size() > 1 && servicePeople.front().first < now - kListLagMs) servicePeople.pop_front();
      if (QSet<QString>(names.begin(), names.end()).size() != names.size())
        fault("names-twice", "a name is listed more than once: " + names.join(", "));
      if (shownCount != names.size())
        fault("count-shown", QString("\"All Participants (%1)\" over %2 names").arg(shownCount).arg(names.size()));
      bool matchesService = false;
      for (const auto &snapshot : servicePeople) matchesService = matchesService || snapshot.second == names.size();
      if (!matchesService)
        fault("count-service", QString("%1 listed (%2), while the service had %3 people")
                                   .arg(names.size())
                                   .arg(names.join(", "))
                                   .arg(servicePeople.back().second));
      ++samples;

      if (!helloSent && now > 20000) {
        helloSent = true;
        const Seen input = m_probe.first("chatEditBox", m_probe.first("ChatDialog").id());
        if (!input.found() || !clickAt(input.centre()) || !type(kHello) || !key("Return"))
          fault("chat-input", "the chat input could not be used");
      }
      if (helloSent && !helloShown &&
          m_probe.items(m_probe.first("ChatDialog").id(), "messageText").join("\n").contains(kHello)) {
        helloShown = true;
        screenshot("chat-message-shown");
      }
      if (now >= nextShot) {
        screenshot(QString("in-the-meeting-%1s").arg(nextShot / 1000));
        nextShot += 15000;
      }
      QTest::qWait(500);
    }
    qInfo("%d samples of the participant list in %lld ms", samples, m_sinceJoin.elapsed());
    if (!helloShown) fault("chat", "the chat message was not shown");
    if (!ownTileShowsFrames()) fault("own-video-lost", "the own tile shows no camera frames after a minute");
    screenshot("after-a-minute");
    QVERIFY2(m_faults.isEmpty(), qPrintable("\n" + m_faults.join("\n")));
  }

  // Closing the program's window (the video window, which the bar gives
  // way to in a video meeting) and confirming the end of the meeting ends
  // the program, the run command and its bridge.
  void closingLeavesNothing() {
    // Alerts left open (a failure above) are answered first, as the user
    // would: they keep the windows below from input.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   const QList<Seen> alerts = m_probe.find("AlertDialog");
                   for (const Seen &alert : alerts) {
                     const Seen single = m_probe.first("centerButton", alert.id());
                     clickAt((single.found() ? single : m_probe.first("cancelButton", alert.id())).centre());
                     QTest::qWait(300);
                   }
                   return alerts.isEmpty();
                 },
                 kWaitMs),
             "the alerts cannot be answered");
    screenshot("before-closing");
    Seen close = m_probe.first("CloseButton", barId());
    for (const Seen &button : m_probe.find("closeButton", m_probe.first("VideoDialog").id()))
      if (!button.liesIn("ChatDialog")) close = button;
    click(close);
    Seen question;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   for (const Seen &alert : m_probe.find("AlertDialog"))
                     if (alert.labels().contains("End this meeting?")) question = alert;
                   return question.found();
                 },
                 kWaitMs),
             "no question before the meeting ends");
    screenshot("end-this-meeting");
    click(m_probe.first("okButton", question.id()));
    QVERIFY2(m_runCommand.waitForFinished(kWaitMs), "the run command did not end");
    QCOMPARE(m_runCommand.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_runCommand.exitCode(), 0);
    screenshot("closed");
    const QStringList bridgeFolders =
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList({"plixconference-bridge.*"}, QDir::AllEntries);
    QVERIFY2(bridgeFolders.isEmpty(), qPrintable(bridgeFolders.join(", ")));
    QStringList left;
    (void)QTest::qWaitFor([&] { return (left = processesInThisNetwork({"pulseaudio"})).isEmpty(); }, 5000);
    QVERIFY2(left.isEmpty(), qPrintable("left running: " + left.join("; ")));
  }
};

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QGuiApplication app(argc, argv);
  NewcomerRoadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_newcomerroad.moc"
