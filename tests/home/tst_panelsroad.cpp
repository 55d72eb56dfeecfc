// The chat and video panels on a user's road, with the real program started
// by scripts/run.sh on an X server of the test's own and driven through its
// pointer and keyboard, in the demo meeting with attendees of the simulated
// service (placed by the test through the engine's test controls, as the
// meeting's other people): an attendee's video paused and sent again, the
// video window's lock menu, a chat of sixty messages, the meeting ended for
// everybody; then the user back in that meeting while its host (another
// account) is away: the public history scrolled up three times, each message
// shown once, and the "All Participants" row's unread bubble for a public
// message while a private conversation is open. Screenshots of every step and
// the program's log are kept in build/test-artifacts/panelsroad/.

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

#include "programroad.h"

namespace {

const int kWaitMs = ProgramRoad::kWaitMs;
const char kMeeting[] = "5550100001";
// The chat: sixty messages from two attendees in turn (one sender's
// messages in a row would share a bubble), 25 to a page of history.
const int kMessages = 60;
const int kHistoryPage = 25;

QString note(int number) { return QString("note %1").arg(number); }

}  // namespace

class PanelsRoadTest : public QObject {
  Q_OBJECT

  ProgramRoad m_road{"panelsroad"};
  ProbeClient &m_probe = m_road.probe();
  bool m_stepFailed = false;
  QMap<QString, int> m_attendees;  // name -> participant id

  QString videoWindow() { return m_probe.first("VideoDialog").id(); }
  QString panel() { return m_probe.first("ChatDialog").id(); }

  // An attendee of the simulated service joins on the web, sending video or not.
  bool attendeeJoins(const QString &first, const QString &last, bool video) {
    int id = 0;
    if (!m_probe.engine("attendeeJoin", {kMeeting, first, last}, &id) || id <= 0)
      return m_road.fail(first + " " + last + " could not join the meeting");
    m_attendees[first + " " + last] = id;
    return m_probe.engine("attendeeState", {kMeeting, id, 0, 0, 0, video ? 1 : 0});
  }

  // The video window's tile of that participant.
  Seen tileOf(const QString &name) {
    for (const Seen &tile : m_probe.find("CustomGraphicsVideoView", videoWindow()))
      if (tile.labels().contains(name)) return tile;
    return Seen();
  }

  // Two pictures of the tile 400 ms apart: the same when it shows no new
  // frames.
  bool tileMoves(const QString &name) {
    const Seen tile = tileOf(name);
    if (!tile.found()) return false;
    const QImage first = m_probe.grab(tile.id());
    QTest::qWait(400);
    const QImage second = m_probe.grab(tile.id());
    return !first.isNull() && !second.isNull() && first != second;
  }

  // The chat list's rows and whether it is scrolled to its top.
  QJsonObject chatList() {
    const QList<QJsonObject> lists = m_probe.quick(panel(), "chatList", {"count", "atYBeginning"});
    return lists.isEmpty() ? QJsonObject() : lists.first();
  }
  int chatRows() { return chatList().value("properties").toObject().value("count").toInt(-1); }
  // The notes the chat shows, from the top: its messages inside the list's
  // view (a list also makes a few rows beyond it, out of sight), only those
  // shown whole when asked.
  QStringList shownNotes(bool whole = false) {
    const QJsonObject list = chatList();
    const int top = list.value("y").toInt(), bottom = top + list.value("height").toInt();
    QList<QJsonObject> messages = m_probe.quick(panel(), "messageText", {"text"});
    std::sort(messages.begin(), messages.end(),
              [](const QJsonObject &a, const QJsonObject &b) { return a.value("y").toInt() < b.value("y").toInt(); });
    QStringList notes;
    const QRegularExpression pattern("note \\d+");
    for (const QJsonObject &message : messages) {
      const int y = message.value("y").toInt();
      const int end = y + message.value("height").toInt();
      if (whole ? y < top || end > bottom : end <= top || y >= bottom) continue;
      auto matches = pattern.globalMatch(message.value("properties").toObject().value("text").toString());
      while (matches.hasNext()) notes << matches.next().captured();
    }
    return notes;
  }

  // The participant list's rows from the top: name and unread bubble.
  QList<QJsonObject> participantRows() {
    QList<QJsonObject> rows = m_probe.quick(panel(), "participantRow", {}, {"participantName", "messageBubble"});
    std::sort(rows.begin(), rows.end(),
              [](const QJsonObject &a, const QJsonObject &b) { return a.value("y").toInt() < b.value("y").toInt(); });
    return rows;
  }
  static QString nameOf(const QJsonObject &row) {
    return row.value("children").toObject().value("participantName").toObject().value("text").toString();
  }
  static bool bubbleOn(const QJsonObject &row) {
    return row.value("children").toObject().value("messageBubble").toObject().value("visible").toBool();
  }
  QJsonObject rowNamed(const QString &start) {
    for (const QJsonObject &row : participantRows())
      if (nameOf(row).startsWith(start)) return row;
    return QJsonObject();
  }
  // The names of the rows that show an unread bubble.
  QStringList rowsWithBubbles() {
    QStringList names;
    for (const QJsonObject &row : participantRows())
      if (bubbleOn(row)) names << nameOf(row);
    return names;
  }

  bool waitForQuickTourClosed() {
    // The tour comes with the sign-in when the user kept it on start.
    const Seen tour = m_probe.waitFor("QuickTourDialog", 3000);
    return !tour.found() || m_road.click(m_probe.first("closeButton", tour.id()));
  }

 private slots:
  void initTestCase() { QVERIFY2(m_road.startSoundDevices(), qPrintable(m_road.why())); }

  void cleanupTestCase() { m_road.keepLog(); }

  // Each step starts where the one before left the user: after a failure
  // the rest of the road is not walked.
  void init() {
    if (m_stepFailed) QSKIP("an earlier step of the road failed");
  }
  void cleanup() {
    if (!QTest::currentTestFailed() || m_stepFailed) return;
    m_stepFailed = true;
    m_road.screenshot(QString("failed-") + QTest::currentTestFunction());
  }

  // The attendees act only as the test has them.
  void startedByTheRunCommand() {
    QProcessEnvironment environment = ProgramRoad::environment();
    environment.insert("QV_SIMULATION_PERIOD_MS", "0");
    QVERIFY2(m_road.start(environment), qPrintable(m_road.why()));
  }

  void joinsWithComputerAudioAndVideo() {
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    QVERIFY(waitForQuickTourClosed());
    QVERIFY(m_road.click(m_probe.first("audioVideoButton", m_probe.waitFor("VoiceConnection").id())));
    const Seen settings = m_probe.waitFor("ComputerAudio");
    QVERIFY2(settings.found(), "no computer audio settings after \"PC Audio & Video\"");
    QVERIFY(QTest::qWaitFor([&] { return m_probe.first("connectButton", settings.id()).widget.value("enabled").toBool(); },
                            kWaitMs));
    QVERIFY(m_road.click(m_probe.first("connectButton", settings.id())));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   return m_probe.first("audioCallButton", videoWindow()).styleSheet().contains("ic_nav_voip_con") &&
                          m_probe.first("ChatDialog", videoWindow()).found();
                 },
                 kWaitMs),
             "no video window with computer audio connected and the chat beside it");
    QVERIFY(m_road.screenshot("joined"));
  }

  // An attendee's video pauses: the tile says so and keeps one still
  // picture; sent again, it moves again.
  void aPausedVideoTile() {
    QVERIFY2(attendeeJoins("Tess", "Tile", true), qPrintable(m_road.why()));
    QVERIFY2(QTest::qWaitFor([&] { return tileMoves("Tess Tile"); }, kWaitMs), "Tess Tile's video does not show");
    QVERIFY(m_road.screenshot("attendee-video"));
    QVERIFY(m_probe.engine("attendeeVideoState", {kMeeting, m_attendees["Tess Tile"], 1}));
    QVERIFY2(QTest::qWaitFor([&] { return tileOf("Tess Tile").labels().contains("Video Paused"); }, kWaitMs),
             "the tile does not show the video paused");
    QVERIFY2(!tileMoves("Tess Tile"), "the paused tile's picture changes");
    QVERIFY(m_road.screenshot("attendee-video-paused"));
    QVERIFY(m_probe.engine("attendeeVideoState", {kMeeting, m_attendees["Tess Tile"], 0}));
    QVERIFY2(QTest::qWaitFor([&] { return !tileOf("Tess Tile").labels().contains("Video Paused") && tileMoves("Tess Tile"); },
                             kWaitMs),
             "the tile does not show the video again");
  }

  // The lock button of the video window's top bar drops its menu down right
  // under itself, not over the video; a second click closes it.
  void lockMenuUnderItsButton() {
    const QString window = videoWindow();
    const Seen lock = m_probe.first("lockMeetingButton", window);
    QVERIFY(lock.found());
    QVERIFY(m_road.click(lock));
    Seen menu;
    QVERIFY2(QTest::qWaitFor([&] { return (menu = m_probe.first("lockFrame", window)).found(); }, kWaitMs),
             "no lock menu");
    QVERIFY(m_road.screenshot("lock-menu"));
    const int buttonBottom = lock.widget.value("y").toInt() + lock.widget.value("height").toInt();
    const int menuTop = menu.widget.value("y").toInt();
    QVERIFY2(menuTop >= buttonBottom - 2 && menuTop <= buttonBottom + 8,
             qPrintable(QString("the menu's top is at %1, the button's bottom at %2").arg(menuTop).arg(buttonBottom)));
    QVERIFY2(qAbs(menu.widget.value("x").toInt() - lock.widget.value("x").toInt()) <= 2, "the menu is not under the button");
    const Seen onTop = m_probe.at(m_probe.first("lockMenu", window).centre());
    QVERIFY2(onTop.widget.value("name").toString() == "lockMenu",
             qPrintable("the lock menu lies under " + onTop.widget.value("name").toString()));
    QVERIFY(m_road.click(lock));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("lockFrame", window).found(), kWaitMs);
  }

  // Two attendees write sixty public messages in turn.
  void aChatOfSixtyMessages() {
    QVERIFY2(attendeeJoins("Uma", "Upton", false), qPrintable(m_road.why()));
    for (int i = 0; i < kMessages; ++i) {
      const QString sender = i % 2 ? "Uma Upton" : "Tess Tile";
      QVERIFY(m_probe.engine("chatPost", {sender, QString::number(m_attendees[sender]), note(i)}));
    }
    QVERIFY2(QTest::qWaitFor([&] { return shownNotes().contains(note(kMessages - 1)); }, kWaitMs),
             "the chat does not show the last message");
    QCOMPARE(chatRows(), kMessages);
    QVERIFY(m_road.screenshot("chat"));
  }

  // The connected audio's hang-up, "End Entire Meeting", confirmed: the
  // sign-in window comes back.
  void endsTheMeetingForEverybody() {
    QVERIFY(m_road.click(m_probe.first("audioCallButton", videoWindow())));
    const Seen connected = m_probe.waitFor("ComputerAudioConnected");
    QVERIFY2(connected.found(), "no drop-down of the connected audio");
    QVERIFY(m_road.click(m_probe.first("hangUpComputerAudioButton", connected.id())));
    const Seen options = m_probe.waitFor("HangupCall");
    QVERIFY2(options.found(), "no hang-up options");
    QVERIFY(m_road.screenshot("hang-up-options"));
    QVERIFY(m_road.click(m_probe.first("endMyMeetingButton", options.id())));
    Seen question;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   for (const Seen &alert : m_probe.find("AlertDialog"))
                     if (alert.labels().contains("End this meeting?")) question = alert;
                   return question.found();
                 },
                 kWaitMs),
             "no question before the meeting ends");
    QVERIFY(m_road.click(m_probe.first("okButton", question.id())));
    QVERIFY2(m_probe.waitFor("Loginscreen").found(), "no sign-in window after the end of the meeting");
    QVERIFY(!m_probe.first("VideoDialog").found());
    QVERIFY(m_road.screenshot("meeting-ended"));
  }

  // The user signs in again; meanwhile the meeting's host role goes to
  // another account, whose program is away, before the user joins. Joined
  // without audio, the chat brings the newest page of the history and the
  // list has "All Participants" at its top, with no host above it.
  void backWhileTheHostIsAway() {
    QVERIFY(m_probe.engine("setGate", {"AddUserToConference", 1}));
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    int blocked = 0;
    QVERIFY2(QTest::qWaitFor([&] { return m_probe.engine("blocked", {"AddUserToConference", 1}, &blocked) && blocked; },
                             kWaitMs),
             "the user's join did not reach the service");
    int handed = 0;
    QVERIFY(m_probe.engine("setMeetingHost", {kMeeting, ProgramRoad::kGuestUser}, &handed) && handed);
    QVERIFY(m_probe.engine("setGate", {"AddUserToConference", 0}));
    QVERIFY(waitForQuickTourClosed());
    QVERIFY(m_road.click(m_probe.first("joinWithoutAudio", m_probe.waitFor("VoiceConnection").id())));
    QVERIFY(m_road.click(m_probe.first("ChatButton", m_road.barId())));
    QVERIFY2(QTest::qWaitFor([&] { return !panel().isEmpty(); }, kWaitMs), "no chat panel from the bar's Chat");
    QVERIFY2(attendeeJoins("Ann", "Other", false) && attendeeJoins("Ben", "Public", false), qPrintable(m_road.why()));
    QVERIFY2(QTest::qWaitFor([&] { return !rowNamed("Ann Other").isEmpty() && !rowNamed("Ben Public").isEmpty(); }, kWaitMs),
             "the attendees are not listed");
    const QList<QJsonObject> rows = participantRows();
    QVERIFY2(nameOf(rows.first()).startsWith("All Participants"), qPrintable("the first row is " + nameOf(rows.first())));
    QVERIFY2(QTest::qWaitFor([&] { return chatRows() == kHistoryPage; }, kWaitMs),
             qPrintable(QString("the chat shows %1 messages of the history").arg(chatRows())));
    QVERIFY(m_road.screenshot("back-while-the-host-is-away"));
    QVERIFY2(shownNotes(true).contains(note(kMessages - 1)),
             qPrintable("the newest message is not shown whole: " + shownNotes(true).join(", ")));
  }

  // Each scroll to the top brings the page before: 25, 50, then all 60
  // messages, each once, the first at the top; a third scroll brings none.
  void historyScrolledUpThreeTimes() {
    for (int scroll = 1; scroll <= 3; ++scroll) {
      const int before = chatRows();
      const int expected = qMin(before + kHistoryPage, kMessages);
      // The wheel turns a little at a time until the list is at its top,
      // where the page before comes.
      bool atTop = false;
      QVERIFY2(QTest::qWaitFor(
                   [&] {
                     if (chatRows() > before) return true;
                     const QJsonObject list = chatList();
                     atTop = list.value("properties").toObject().value("atYBeginning").toBool();
                     if (atTop) return expected == before;
                     m_road.wheel(centreOf(list), 2);
                     return false;
                   },
                   kWaitMs),
               qPrintable(QString("scrolled %1 the chat shows %2 messages")
                              .arg(atTop ? "to its top," : "up, not reaching its top,")
                              .arg(chatRows())));
      // No message is older than the first: nothing may come.
      if (expected == before) (void)QTest::qWaitFor([&] { return chatRows() != before; }, 2000);
      QCOMPARE(chatRows(), expected);
      const QStringList notes = shownNotes();
      for (const QString &shown : notes)
        QVERIFY2(notes.count(shown) == 1, qPrintable(shown + " is shown more than once: " + notes.join(", ")));
      QVERIFY(m_road.screenshot(QString("history-scrolled-%1").arg(scroll)));
    }
    QVERIFY2(shownNotes().startsWith(note(0)), qPrintable("the top shows " + shownNotes().join(", ")));
  }

  // With Ann's private conversation open, Ben's public message marks the
  // "All Participants" row, and no one else's; choosing that row shows the
  // message and takes the mark away.
  void unreadBubbleWhileTheHostIsAway() {
    QVERIFY(m_road.click(rowNamed("Ann Other")));
    QTRY_VERIFY_WITH_TIMEOUT(chatRows() == 0, kWaitMs);
    QVERIFY(m_probe.engine("chatPost", {"Ben Public", QString::number(m_attendees["Ben Public"]), "public while away"}));
    // The message marks its conversation's row at once, and only that row.
    QVERIFY2(QTest::qWaitFor([&] { return !rowsWithBubbles().isEmpty(); }, kWaitMs), "no unread bubble");
    const QStringList marked = rowsWithBubbles();
    QVERIFY2(marked.size() == 1 && marked.first().startsWith("All Participants"),
             qPrintable("unread bubbles on: " + marked.join(", ")));
    QVERIFY(m_road.screenshot("unread-bubble"));
    QVERIFY(m_road.click(rowNamed("All Participants")));
    QVERIFY2(QTest::qWaitFor([&] { return m_probe.items(panel(), "messageText").join("\n").contains("public while away"); },
                             kWaitMs),
             "the public message is not shown");
    QVERIFY2(rowsWithBubbles().isEmpty(), qPrintable("unread bubbles left on: " + rowsWithBubbles().join(", ")));
  }

  void closingLeavesNothing() { QVERIFY2(m_road.closeAndEnd(), qPrintable(m_road.why())); }
};

int main(int argc, char **argv) {
  SipPeers::enterPrivateNetwork(argc, argv);
  QGuiApplication app(argc, argv);
  PanelsRoadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_panelsroad.moc"
