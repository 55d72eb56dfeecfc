// What another participant can send, and what this program makes of it,
// one table: messages (huge, marked up, with control characters and
// direction overrides), the names of senders and participants as the chat,
// the conversation header and the typing line show them, shared file names
// as shown and as saved, remote-control key names and positions the
// presenter's computer receives, and an add-user confirmation repeated after
// the remote presenter's sharing session ended. Against the engine's
// simulated meeting, through the real chat panel and session controller.

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QtTest>

#include <climits>
#include <memory>

#include "chatwindows/chatdialog.h"
#include "controllertesting.h"
#include "platform/inputinjector.h"
#include "session/plixconference.h"
#include "sharing/remotecontroloperations.h"
#include "shell/inputinjection.h"
#include "shell/launchmodes.h"
#include "shell/launchwindows.h"
#include "shell/peertext.h"

using namespace ControllerTesting;

namespace {

// Short enough that a table whose every row fails still ends in time.
const int kWaitMs = 5000;

// Keeps the injected actions as "+keysym" and "-keysym" (hex).
class RecordingInjector : public Platform::InputInjector {
 public:
  bool isAvailable() const override { return true; }
  QByteArray unavailableReason() const override { return QByteArray(); }
  void key(uint32_t keysym, bool down) override { actions << QString("%1%2").arg(down ? '+' : '-').arg(keysym, 0, 16); }
  void button(int, bool) override {}
  void moveTo(int, int) override {}
  QStringList actions;
};

// What the chat view shows of a message's HTML.
QString shownText(const QString &html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText();
}

std::string bytes(const QByteArray &data) { return std::string(data.constData(), size_t(data.size())); }

}  // namespace

class HostileParticipantTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<ChatDialog> m_panel;
  int m_ann = 0;
  int m_pin = 5100;
  qint64 m_stamp = 0;
  QTemporaryFile m_content;  // what an offered file holds

  ChatMessageEntry fromAnn(const QByteArray &text) {
    ChatMessageEntry entry;
    entry.senderParticipantName = "Ann Lee";
    entry.senderParticipantID = std::to_string(m_ann);
    entry.messageText = bytes(text);
    entry.chatMessageType = "Text";
    entry.recipientParticipantList = {"All"};
    // Ten minutes apart: never joined into one bubble.
    entry.messageTimeStamp = m_stamp += 600000;
    return entry;
  }

  // The shown conversation's row of the message with that time stamp.
  Chat_Message rowAt(qint64 stamp) {
    Chat_Message found;
    QTest::qWaitFor(
        [&] {
          ChatMessageModel *rows = m_panel->messages();
          for (int i = 0; i < rows->rowCount(); ++i)
            if (rows->getMessageAt(i).messageTimeStamp == stamp) found = rows->getMessageAt(i);
          return found.messageTimeStamp == stamp;
        },
        kWaitMs);
    return found;
  }

  QStringList message(const QByteArray &text) {
    const ChatMessageEntry entry = fromAnn(text);
    if (m_control.qvstub_chatPost(&entry) != 1) return {"not posted"};
    return {shownText(rowAt(entry.messageTimeStamp).messageText)};
  }

  QStringList senderName(const QByteArray &name) {
    ChatMessageEntry entry = fromAnn("hello");
    entry.senderParticipantName = bytes(name);
    if (m_control.qvstub_chatPost(&entry) != 1) return {"not posted"};
    return {rowAt(entry.messageTimeStamp).senderParticipantName};
  }

  // The list's row, the conversation header once the row is chosen, and the
  // typing line while that participant types (each with its format).
  QStringList participantName(const QByteArray &name) {
    const int id = m_control.qvstub_attendeeJoin(kDemoMeetingId, name.constData(), "", 0, ++m_pin);
    if (id <= 0) return {"not joined"};
    Conf_Meeting_Participant row;
    QTest::qWaitFor(
        [&] { return (row = m_panel->participants()->getParticipantByMeetingId(id)).meetingParticipantID == id; },
        kWaitMs);
    m_panel->participantDidSelect(id, row.participantName, true);
    QLabel *header = m_panel->conversationHeader();
    const QString headerText = header->text();
    m_panel->participantDidSelect(0, "All Participants", true);
    const PresenceStatusEntry typing{row.participantName.toStdString(), std::to_string(id), "typing", "0"};
    m_control.qvstub_chatPresence(&typing);
    QTest::qWaitFor([this] { return !m_panel->typingLine()->text().isEmpty(); }, kWaitMs);
    QStringList shown{row.participantName, headerText, m_panel->typingLine()->text()};
    if (header->textFormat() != Qt::PlainText || m_panel->typingLine()->textFormat() != Qt::PlainText)
      shown << "shown as rich text";
    const PresenceStatusEntry idle{row.participantName.toStdString(), std::to_string(id), "idle", "0"};
    m_control.qvstub_chatPresence(&idle);
    QTest::qWaitFor([this] { return m_panel->typingLine()->text().isEmpty(); }, kWaitMs);
    m_control.qvstub_attendeeLeave(kDemoMeetingId, id);
    return shown;
  }

  // The name the file row shows, and the name a download is saved under.
  QStringList fileName(const QByteArray &name) {
    ChatMessageEntry entry = fromAnn("File Shared");
    entry.chatMessageType = "File";
    entry.sharedFileName = bytes(name);
    entry.sharedFileID = "FileID_hostile_" + std::to_string(entry.messageTimeStamp);
    entry.sharedFileSize = 10;
    entry.sharedFileURL = "https://conference.plix.example/chat/files/" + entry.sharedFileID;
    if (m_control.qvstub_chatOfferFile(&entry, m_content.fileName().toUtf8().constData()) != 1)
      return {"not offered"};
    const Chat_Message row = rowAt(entry.messageTimeStamp);
    return {row.sharedFileName, QFileInfo(ChatDialog::spareCopyPath(row)).fileName()};
  }

  static QStringList keyName(const QByteArray &name) {
    RecordingInjector recorder;
    InputInjection(&recorder).GenerateKey(name.constData(), 1);
    return recorder.actions;
  }

  // A position of the presenter's picture on a monitor right of another.
  static QStringList position(const QByteArray &xy) {
    const QList<QByteArray> parts = xy.split(',');
    const QPoint at =
        RemoteControlOperations::targetPoint(QRect(1920, 0, 1920, 1080), parts.value(0).toInt(), parts.value(1).toInt());
    return {QString("%1,%2").arg(at.x()).arg(at.y())};
  }

  // The remote presenter joins for the viewer (the sharing session opens),
  // the session ends, and the service confirms a join again: how many
  // sessions were asked for.
  QStringList addUserConfirmedAgain() {
    PlixConference *controller = PlixConference::getInstance();
    controller->setRemotePresenterDetails("token-h", "viewer-h", "app-h");
    controller->getMeetingDetailsViewer(kDemoMeetingId);
    if (!QTest::qWaitFor([this] { return m_control.calls("GetMeetingDetailsViewer").size() == 1; }, kWaitMs))
      return {"no viewer details"};
    QSignalSpy added(controller, &PlixConference::sig_addRemotePresenterDone);
    controller->addUserToConferenceViewer();
    if (!added.wait(kWaitMs)) return {"not added"};
    if (!QTest::qWaitFor([this] { return m_control.calls("StartSession").size() == 1; }, kWaitMs))
      return {"no session"};
    QSignalSpy ended(controller, &PlixConference::sig_sessionEnded);
    controller->screenShareStop(false);
    QTest::qWaitFor([this] { return m_control.calls("EndSession").size() == 1; }, kWaitMs);
    QTest::qWait(300);
    controller->addUserToConferenceViewer();
    if (!added.wait(kWaitMs)) return {"not added again"};
    QTest::qWait(500);
    return {QString::number(m_control.calls("StartSession").size())};
  }

 private slots:
  void initTestCase() {
    Q_INIT_RESOURCE(images);
    QVERIFY(prepare(m_control));
    m_control.qvstub_reset();
    LaunchState::instance().windows.createAlert = nullptr;
    enterMeeting();
    QSignalSpy chatUp(PlixConference::getInstance(), &PlixConference::sig_chatInitCompleted);
    m_panel = std::make_unique<ChatDialog>(nullptr);
    QVERIFY(chatUp.wait(kWaitMs));
    m_ann = m_control.qvstub_attendeeJoin(kDemoMeetingId, "Ann", "Lee", 0, 5000);
    QVERIFY(m_ann > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isParticipantOnline(m_ann), kWaitMs);
    m_stamp = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(m_content.open());
    m_content.write("ten bytes.");
    m_content.flush();
  }

  void cleanupTestCase() { m_panel.reset(); }

  void whatAParticipantSends_data() {
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("shown");
    const QString limit = QString(PeerText::kMaxMessageLength - 1, 'x') + QChar(0x2026);
    QTest::newRow("huge message") << "message" << QByteArray(1 << 20, 'x') << QStringList{limit};
    QTest::newRow("markup in a message") << "message" << QByteArray("<b>bold</b> & <a href='javascript:x()'>me</a>")
                                         << QStringList{"<b>bold</b> & <a href='javascript:x()'>me</a>"};
    QTest::newRow("direction override in a message") << "message" << QByteArray("see report\u202Etxt.exe")
                                                     << QStringList{"see reporttxt.exe"};
    QTest::newRow("control characters in a message")
        << "message" << QByteArray("bell\a esc\x1b[2J del\x7f c1\xc2\x85 end") << QStringList{"bell esc[2J del c1 end"};
    QTest::newRow("markup in a sender's name") << "sender" << QByteArray("<b>Mallory</b>")
                                               << QStringList{"<b>Mallory</b>"};
    QTest::newRow("direction override in a sender's name") << "sender" << QByteArray("Eve\u202Efdp.exe")
                                                           << QStringList{"Evefdp.exe"};
    QTest::newRow("markup in a participant's name")
        << "participant" << QByteArray("<i>Ivy</i>")
        << QStringList{"<i>Ivy</i>", "<i>Ivy</i>", "<i>Ivy</i> is typing"};
    QTest::newRow("controls and an isolate in a participant's name")
        << "participant" << QByteArray("Jo\tJo\u2067\x1b")
        << QStringList{"Jo Jo", "Jo Jo", "Jo Jo is typing"};
    QTest::newRow("direction override in a file name") << "file" << QByteArray("report\u202Etxt.exe")
                                                       << QStringList{"reporttxt.exe", "reporttxt.exe"};
    QTest::newRow("folders and controls in a file name") << "file" << QByteArray("../../.bashrc\x01")
                                                         << QStringList{"../../.bashrc", "bashrc"};
    QTest::newRow("key name outside ASCII") << "key" << QByteArray("\xc3\xa9") << QStringList{"+e9", "-e9"};
    QTest::newRow("key name beyond Latin-1") << "key" << QByteArray("\xe2\x82\xac")
                                             << QStringList{"+10020ac", "-10020ac"};
    QTest::newRow("key name of a control character") << "key" << QByteArray("\x1b") << QStringList{};
    QTest::newRow("key name that is not UTF-8") << "key" << QByteArray("\xc3") << QStringList{};
    QTest::newRow("position at the upper integer limit")
        << "position" << QByteArray::number(INT_MAX) + "," + QByteArray::number(INT_MAX) << QStringList{"3839,1079"};
    QTest::newRow("position at the lower integer limit")
        << "position" << QByteArray::number(INT_MIN) + "," + QByteArray::number(INT_MIN) << QStringList{"1920,0"};
    QTest::newRow("add-user confirmed again") << "add-user" << QByteArray() << QStringList{"1"};
  }

  void whatAParticipantSends() {
    QFETCH(QString, channel);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, shown);
    QStringList result;
    if (channel == "message")
      result = message(sent);
    else if (channel == "sender")
      result = senderName(sent);
    else if (channel == "participant")
      result = participantName(sent);
    else if (channel == "file")
      result = fileName(sent);
    else if (channel == "key")
      result = keyName(sent);
    else if (channel == "position")
      result = position(sent);
    else if (channel == "add-user")
      result = addUserConfirmedAgain();
    QCOMPARE(result, shown);
  }
};

QTEST_MAIN(HostileParticipantTest)
#include "tst_hostileparticipant.moc"
