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

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>
#include <QVector>
#include <QtTest>

#include <algorithm>
#include <deque>

#include "programroad.h"

namespace {

const int kWaitMs = ProgramRoad::kWaitMs;
// What the user sees within these times after "Join Meeting".
const qint64 kAudioConnectedMs = 5000;
const qint64 kOwnVideoMs = 3000;
const qint64 kMeetingMs = 60000;
// The participant list follows the service through the program's poll of
// the meeting's details (every 2 s): a list may show the service as it was
// this long ago.
const qint64 kListLagMs = 8000;
const QString kHello = "Hello everybody, first time here";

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

}  // namespace

class NewcomerRoadTest : public QObject {
  Q_OBJECT

  ProgramRoad m_road{"newcomer"};
  ProbeClient &m_probe = m_road.probe();
  QElapsedTimer m_sinceJoin;
  qint64 m_videoWindowShownMs = -1;
  QStringList m_faultKinds, m_faults;

  QString barId() { return m_road.barId(); }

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
    m_road.screenshot("fault-" + kind);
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
    const bool dualStack = QNetworkInterface::allAddresses().contains(QHostAddress(SipPeers::kFirstAddress6));
    if (!dualStack) qWarning("not in the dual-stack network: the road runs on the machine's own network");
    QVERIFY2(m_road.startSoundDevices(), qPrintable(m_road.why()));
  }

  // The program's own log of the road is kept beside the screenshots.
  void cleanupTestCase() { m_road.keepLog(); }

  // ./scripts/run.sh, with nothing of the test's but the probe.
  void startedByTheRunCommand() { QVERIFY2(m_road.start(), qPrintable(m_road.why())); }

  void signsInWithTheDemoAccount() {
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    // The first sign-in shows the quick tour; the user closes it.
    const Seen tour = m_probe.waitFor("QuickTourDialog");
    QVERIFY2(tour.found(), "no quick tour after the first sign-in");
    QVERIFY(m_road.screenshot("quick-tour"));
    QVERIFY(m_road.click(m_probe.first("closeButton", tour.id())));
    QVERIFY(m_probe.waitFor("VoiceConnection").found());
    QTest::qWait(500);
    QVERIFY(m_road.screenshot("ready-to-join"));
  }

  void joinsWithComputerAudioAndVideo() {
    QVERIFY(m_road.click(m_probe.first("audioVideoButton", m_probe.waitFor("VoiceConnection").id())));
    const Seen settings = m_probe.waitFor("ComputerAudio");
    QVERIFY2(settings.found(), "no computer audio settings after \"PC Audio & Video\"");
    QVERIFY(QTest::qWaitFor([&] { return m_probe.first("connectButton", settings.id()).widget.value("enabled").toBool(); },
                            kWaitMs));
    QTest::qWait(500);  // the window manager's frame drawn
    QVERIFY(m_road.screenshot("computer-audio-settings"));
    QVERIFY(m_road.click(m_probe.first("connectButton", settings.id())));
    m_sinceJoin.start();

    qint64 barConnectedMs = -1, videoConnectedMs = -1, framesMs = -1;
    while (m_sinceJoin.elapsed() < kWaitMs && (barConnectedMs < 0 || videoConnectedMs < 0 || framesMs < 0)) {
      if (barConnectedMs < 0 && barShowsComputerAudio()) barConnectedMs = m_sinceJoin.elapsed();
      if (m_videoWindowShownMs < 0 && m_probe.first("VideoDialog").found()) m_videoWindowShownMs = m_sinceJoin.elapsed();
      if (videoConnectedMs < 0 && videoWindowShowsComputerAudio()) videoConnectedMs = m_sinceJoin.elapsed();
      if (framesMs < 0 && ownTileShowsFrames()) framesMs = m_sinceJoin.elapsed();
      QTest::qWait(100);
    }
    QVERIFY(m_road.screenshot("joined"));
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

      servicePeople.emplace_back(m_sinceJoin.elapsed(), peopleIn(m_probe.present(ProgramRoad::kDemoMeeting)));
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
        if (!m_road.click(input) || !m_road.type(kHello) || !m_road.key("Return"))
          fault("chat-input", "the chat input could not be used");
      }
      if (helloSent && !helloShown &&
          m_probe.items(m_probe.first("ChatDialog").id(), "messageText").join("\n").contains(kHello)) {
        helloShown = true;
        m_road.screenshot("chat-message-shown");
      }
      if (now >= nextShot) {
        m_road.screenshot(QString("in-the-meeting-%1s").arg(nextShot / 1000));
        nextShot += 15000;
      }
      QTest::qWait(500);
    }
    qInfo("%d samples of the participant list in %lld ms", samples, m_sinceJoin.elapsed());
    if (!helloShown) fault("chat", "the chat message was not shown");
    if (!ownTileShowsFrames()) fault("own-video-lost", "the own tile shows no camera frames after a minute");
    QVERIFY(m_road.screenshot("after-a-minute"));
    QVERIFY2(m_faults.isEmpty(), qPrintable("\n" + m_faults.join("\n")));
  }

  // Closing the program's window (the video window, which the bar gives
  // way to in a video meeting) and confirming the end of the meeting ends
  // the program, the run command and its bridge.
  void closingLeavesNothing() { QVERIFY2(m_road.closeAndEnd(), qPrintable(m_road.why())); }
};

int main(int argc, char **argv) {
  SipPeers::enterPrivateNetwork(argc, argv);
  QGuiApplication app(argc, argv);
  NewcomerRoadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_newcomerroad.moc"
