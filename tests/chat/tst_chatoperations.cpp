// The chat controller against the engine's chat: the start-up
// configuration from the meeting record, the start-up chain and where it
// stops, starts and stops asked for while one runs, the user texts of
// failures, and the proxy prompt of a refused request.

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "chat/chatinterface.h"
#include "chat/chatoperations.h"
#include "enginecontrol.h"
#include "shell/proxyprompt.h"
#include "testsupport.h"

namespace {

// Drives one chat controller against the engine installed in a program folder, while the engine
// control scripts answers, holds calls at a gate and lists the calls made. Requests run away from
// the test's thread and their results come back as signals, so cases wait in the event loop, up to
// kWaitMs, and then compare the order of signals or the recorded calls. Most cases share the
// controller: the engine's records are reset before a case, and the chat is stopped after it if it
// is not idle. Where nothing more may happen, a short fixed wait comes before the last check.
const int kWaitMs = 10000;

// The two meeting ids differ on purpose: the numeric 42 ends up as memberID and the string as
// meetingID. Participant id 1001 becomes userID, in text form.
ConferenceInfo meetingRecord() {
  ConferenceInfo info;
  info.user.firstName = "Dana";
  info.user.lastName = "Reyes";
  info.self.participantId = 1001;
  info.meetingId = "123456789";
  info.properties.meetingNumericId = 42;
  info.properties.chatText1 = "c1";
  info.properties.chatText2 = "c2";
  return info;
}

// Each text names its channel and its place: mark "d" at index 3 gives "d3". A wrong channel or a
// shifted index is thus visible in the configuration.
MessagingChannelInfo channel(int type, const std::string &mark) {
  MessagingChannelInfo entry;
  entry.type = type;
  for (int i = 0; i < 11; ++i) entry.text[i] = mark + std::to_string(i);
  return entry;
}

// The proxy prompt as the session controller runs it: on the GUI thread,
// reached blocking queued; asks the user only while asking is set.
class PromptRecorder : public QObject {
 public:
  // With a blocking queued connection the emitting thread waits until the slot has returned. The
  // signal therefore has to come from another thread than the recorder's, else it would wait for
  // itself, and the recorder's thread has to handle events.
  explicit PromptRecorder(ChatOperations *chat) {
    connect(chat, &ChatOperations::ProxyRequired, this, &PromptRecorder::prompt, Qt::BlockingQueuedConnection);
  }
  // The ledger entry has to be made before the slot returns, because the waiting worker goes on
  // right then. Without the entry the refused request is not tried again.
  void prompt(QString user, QString password) {
    prompts << user + "/" + password;
    if (asking) ProxyPromptLedger::notePromptShown();
  }
  QStringList prompts;
  bool asking = true;
};

// The chat's signals in the order they came.
class SignalLog : public QObject {
 public:
  // With the log as context, the lambdas run on the log's thread, so the list needs no lock, and
  // the connections end with the log. That lets a case keep it on its stack.
  explicit SignalLog(ChatOperations *chat) {
    connect(chat, &ChatOperations::sig_historyStatusListChange, this, [this] { names << "statusList"; });
    connect(chat, &ChatOperations::sig_chatInitComplete, this, [this] { names << "initComplete"; });
    connect(chat, &ChatOperations::sig_chatInitFailed, this, [this] { names << "initFailed"; });
    // A page that comes with the flag false is logged as "history?", which no case expects, so the
    // comparison fails.
    connect(chat, &ChatOperations::sig_displayMessageHistory, this,
            [this](pHistoryMessageList, bool isHistory) { names << (isHistory ? "history" : "history?"); });
    connect(chat, &ChatOperations::sig_chatUnInitComplete, this, [this] { names << "stopped"; });
    connect(chat, &ChatOperations::sig_chatHTTPError, this, [this](QString text) { names << "error: " + text; });
    connect(chat, &ChatOperations::sig_authHTTPError, this, [this] { names << "auth"; });
  }
  QStringList names;
};

}  // namespace

class ChatOperationsTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  ChatOperations *m_chat = nullptr;
  // Kept as a member because chatInit() gets its address and runs on after the call returns.
  ConferenceInfo m_record = meetingRecord();

  // "initComplete" comes before the first history page, so a case that depends on that page waits
  // for it itself.
  bool startChat(SignalLog &log) {
    m_chat->chatInit(&m_record, {});
    return QTest::qWaitFor([&] { return log.names.contains("initComplete"); }, kWaitMs);
  }

  // The spy is set up before the stop is asked for, so the signal cannot come too early to be
  // counted. A failing QVERIFY leaves this helper and not the calling case.
  void stopChat() {
    QSignalSpy stopped(m_chat, &ChatOperations::sig_chatUnInitComplete);
    m_chat->chatUnInit();
    QVERIFY(stopped.wait(kWaitMs));
  }

 private slots:
  // The engine has to lie in the program folder before load(), and the controller is made last,
  // once the engine can be reached.
  void initTestCase() {
    const QString folder = TestSupport::makeProgramFolder();
    QVERIFY(TestSupport::installEngine(folder));
    QVERIFY(m_control.load());
    m_chat = new ChatOperations(nullptr);
  }

  void cleanupTestCase() { delete m_chat; }

  // Clears the recorded calls, so call counts in a case start from 0. Runs before each data row as
  // well.
  void init() { m_control.qvstub_reset(); }

  // Also catches cases that failed halfway and left the chat running; the next one must start from
  // Idle.
  void cleanup() {
    if (m_chat->lifecycle() != ChatOperations::Lifecycle::Idle) stopChat();
  }

  // The controller goes while a send runs on the pool: the binding waits
  // for that worker (here held by the engine until a grace ends), so nothing
  // runs on it afterwards.
  void destroyedWhileASendRuns() {
    // Uses a controller of its own, made with new so that the case picks the moment of its end.
    // waitBlocked() makes sure that the send is inside the engine before the delete. release()
    // returning false shows that the 300 ms had run out by then, so the delete did wait.
    auto *chat = new ChatOperations(nullptr);
    GateOpener gate(m_control, "ChatSendMessage", 300);
    chat->chatSendMessage("last words", {"All"});
    QVERIFY(m_control.qvstub_waitBlocked("ChatSendMessage", 1, kWaitMs));
    delete chat;
    QVERIFY(!gate.release());  // the grace had to open the gate first
    QCOMPARE(m_control.calls("ChatSendMessage").size(), 1);
  }

  // A value out of range falls back to the default and not to the nearest bound: 3 gives 512, not
  // 4, and 1023 gives 10240, not 1024. Message limits from 4 to 4096 are kept, as are the file
  // limits here from 1024 up.
  void limits_data() {
    QTest::addColumn<int>("messageLimit");
    QTest::addColumn<int>("expectedMessageLimit");
    QTest::addColumn<int>("fileLimit");
    QTest::addColumn<int>("expectedFileLimit");
    QTest::newRow("zero") << 0 << 512 << 0 << 10240;
    QTest::newRow("below range") << 3 << 512 << 1023 << 10240;
    QTest::newRow("lower bounds") << 4 << 4 << 1024 << 1024;
    QTest::newRow("upper bound") << 4096 << 4096 << 50000 << 50000;
    QTest::newRow("above range") << 4097 << 512 << 2048 << 2048;
    QTest::newRow("negative") << -1 << 512 << -5 << 10240;
  }

  // buildConfig() works on the record alone, so no chat is started.
  void limits() {
    QFETCH(int, messageLimit);
    QFETCH(int, expectedMessageLimit);
    QFETCH(int, fileLimit);
    QFETCH(int, expectedFileLimit);
    ConferenceInfo info = meetingRecord();
    info.chatMessageLimit = messageLimit;
    info.chatFileSizeLimit = fileLimit;
    const ChatConfig config = m_chat->buildConfig(&info);
    QCOMPARE(config.messageLengthLimit, expectedMessageLimit);
    QCOMPARE(config.fileSizeLimit, expectedFileLimit);
  }

  // Of the channels a, b, c, d with types 0, 1, 0, 1 the last one of type 1 is used, hence "d1",
  // "d3" and "d8" joined to "d1d3d8". Without a type 1 channel the one of type 0 is taken, and
  // type 2 is passed over, which gives "a6". The user data is the controller's own address.
  void configurationFromRecord() {
    ConferenceInfo info = meetingRecord();
    info.channels = {channel(0, "a"), channel(1, "b"), channel(0, "c"), channel(1, "d")};
    ChatConfig config = m_chat->buildConfig(&info);
    QCOMPARE(config.displayName, std::string("Dana Reyes"));
    QCOMPARE(config.userID, std::string("1001"));
    QCOMPARE(config.memberID, std::string("42"));
    QCOMPARE(config.meetingID, std::string("123456789"));
    QCOMPARE(config.channelText1 + config.channelText3 + config.channelText8, std::string("d1d3d8"));
    QCOMPARE(config.chatText2, std::string("c2"));
    QVERIFY(!config.caFilePath.empty());
    QCOMPARE(config.userData, static_cast<void *>(m_chat));
    info.channels = {channel(0, "a"), channel(2, "b")};
    config = m_chat->buildConfig(&info);
    QCOMPARE(config.channelText6, std::string("a6"));
  }

  // Presence "Online", presence history, the last 25 public messages; a
  // later page alone.
  void startupChain() {
    // The engine records arguments as text, so the page size is compared with "25" and not with a
    // number. The count of 2 at the end is one page from the start and one asked for here;
    // requests made after the stop must not reach the engine. No signal would tell of a dropped
    // request, so a fixed wait gives a wrong one time to show up.
    SignalLog log(m_chat);
    QVERIFY(startChat(log));
    QTRY_COMPARE_WITH_TIMEOUT(log.names, (QStringList{"statusList", "initComplete", "history"}), kWaitMs);
    QCOMPARE(m_control.calls("ChatSetPresenceStatus").at(0).toObject().value("args").toArray().at(0).toString(),
             QString("Online"));
    QCOMPARE(m_control.calls("ChatGetLimitedPublicMessageHistory").at(0).toObject().value("args").toArray().at(0),
             QJsonValue("25"));
    QVERIFY(!m_control.calls("ChatInit").at(0).toObject().value("args").toArray().at(4).toString().isEmpty());
    log.names.clear();
    m_chat->getLimitedPublicMessageHistory(25);
    QTRY_COMPARE_WITH_TIMEOUT(log.names, QStringList{"history"}, kWaitMs);
    stopChat();
    QCOMPARE(log.names.last(), QString("stopped"));
    // Dropped while stopped.
    m_chat->setPresenceStatus("typing", "7");
    m_chat->getLimitedPublicMessageHistory(25);
    QTest::qWait(100);
    QCOMPARE(m_control.calls("ChatGetLimitedPublicMessageHistory").size(), 2);
  }

  // Each page goes further back, as a service pages by position: three
  // pages of the attendees' 60 notes hold each note once, newest first, and
  // the fourth is empty. A new chat session starts again at the newest.
  void historyPagesGoBackInTime() {
    // The 60 notes split into 25 (59 to 35), 25 (34 to 10) and 10 (9 to 0), and then nothing is
    // left. After the restart no page is asked for here: the start requests one itself, and it has
    // to begin at note 59 again.
    SignalLog log(m_chat);
    QVERIFY(startChat(log));
    for (int note = 0; note < 60; ++note) {
      ChatMessageEntry entry;
      entry.senderParticipantID = "2001";
      entry.senderParticipantName = "Ann Lee";
      entry.messageText = "note " + std::to_string(note);
      entry.chatMessageType = "Text";
      entry.recipientParticipantList = {"All"};
      QCOMPARE(m_control.qvstub_chatPost(&entry), 1);
    }
    QStringList page;
    // Context of the connection below. It is declared after the page and so destroyed before it,
    // which ends the connection while the list the lambda writes to still exists.
    QObject pages;
    connect(m_chat, &ChatOperations::sig_displayMessageHistory, &pages, [&](pHistoryMessageList list, bool) {
      page.clear();
      for (const ChatMessageEntry &entry : list->messages) page << QString::fromStdString(entry.messageText);
    });
    // A timeout returns "no page", a text that no note has, so it cannot be mistaken for the empty
    // page expected at the end.
    const auto nextPage = [&] {
      QSignalSpy delivered(m_chat, &ChatOperations::sig_displayMessageHistory);
      m_chat->getLimitedPublicMessageHistory(25);
      return delivered.wait(kWaitMs) ? page : QStringList{"no page"};
    };
    // Both ends are included: notes(9, 0) gives ten texts, "note 9" first.
    const auto notes = [](int newest, int oldest) {
      QStringList texts;
      for (int note = newest; note >= oldest; --note) texts << QString("note %1").arg(note);
      return texts;
    };
    QCOMPARE(nextPage(), notes(59, 35));
    QCOMPARE(nextPage(), notes(34, 10));
    QCOMPARE(nextPage(), notes(9, 0));
    QCOMPARE(nextPage(), QStringList());
    stopChat();
    log.names.clear();
    QVERIFY(startChat(log));
    QTRY_COMPARE_WITH_TIMEOUT(page, notes(59, 35), kWaitMs);
  }

  // A step that fails ends the start with its failure, once; no history
  // follows.
  void chainStops_data() {
    // A step counts as failed through its HTTP status or its result type: 200 with type 7 ends the
    // start just as 500 with type 0 does. An invalid status list is still signalled before the
    // failure.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("resultType");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("presence not sent") << "ChatSetPresenceStatus" << 200 << 7 << QStringList{"initFailed"};
    QTest::newRow("presence answered HTTP 500") << "ChatSetPresenceStatus" << 500 << 0 << QStringList{"initFailed"};
    QTest::newRow("status list invalid") << "ChatGetStatusHistory" << 200 << 5
                                         << QStringList{"statusList", "initFailed"};
  }

  // The answer is scripted before the start, because the chain runs on by itself from there. The
  // first comparison passes as soon as the list fits, so a second one after 300 ms is needed to
  // catch a repeated failure or a late history page.
  void chainStops() {
    QFETCH(QString, entry);
    QFETCH(int, httpStatus);
    QFETCH(int, resultType);
    QFETCH(QStringList, seen);
    m_control.qvstub_scriptAnswer(entry.toUtf8().constData(), httpStatus, resultType, "");
    SignalLog log(m_chat);
    m_chat->chatInit(&m_record, {});
    QTRY_COMPARE_WITH_TIMEOUT(log.names, seen, kWaitMs);
    QTest::qWait(300);
    QCOMPARE(log.names, seen);
    QCOMPARE(m_control.calls("ChatGetLimitedPublicMessageHistory").size(), 0);
  }

  // A presence "Online" after the start (the panel's own) that fails is no
  // failure of the start, which has ended.
  void laterPresenceFailureIsNoStartFailure() {
    // Waiting for the history page lets the start's own presence request pass first; otherwise the
    // scripted 500 could hit that one. The count of 2 is the start's request and the one made
    // here.
    SignalLog log(m_chat);
    QVERIFY(startChat(log));
    QTRY_VERIFY_WITH_TIMEOUT(log.names.contains("history"), kWaitMs);
    m_control.qvstub_scriptAnswer("ChatSetPresenceStatus", 500, 0, "");
    m_chat->setPresenceStatus("Online", QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatSetPresenceStatus").size(), 2, kWaitMs);
    QTest::qWait(300);
    QVERIFY(!log.names.contains("initFailed"));
  }

  // A stop asked for while the start runs waits for it, then stops; the
  // start's chain ends there.
  void stopWhileStarting() {
    // The gate holds ChatInit inside the engine, so the three requests are sure to arrive during
    // the start. Stop, start, stop comes down to the last wish: the start in between is cancelled,
    // and the engine sees one ChatInit and one ChatUnInit. The single log entry "stopped" shows
    // that no step of the chain followed.
    SignalLog log(m_chat);
    m_control.qvstub_setGate("ChatInit", 1);
    m_chat->chatInit(&m_record, {});
    QVERIFY(m_control.qvstub_waitBlocked("ChatInit", 1, kWaitMs));
    m_chat->chatUnInit();
    m_chat->chatInit(&m_record, {});
    m_chat->chatUnInit();
    QCOMPARE(m_chat->lifecycle(), ChatOperations::Lifecycle::Starting);
    m_control.qvstub_setGate("ChatInit", 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->lifecycle(), ChatOperations::Lifecycle::Idle, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(log.names, QStringList{"stopped"});
    QCOMPARE(m_control.calls("ChatInit").size(), 1);
    QCOMPARE(m_control.calls("ChatUnInit").size(), 1);
  }

  // The stop is held in the engine while a start is asked for, so the request has to be kept and
  // carried out once the stop has ended. The first "initComplete" comes from startChat(), the
  // second from the kept request.
  void startAfterStop() {
    SignalLog log(m_chat);
    QVERIFY(startChat(log));
    m_control.qvstub_setGate("ChatUnInit", 1);
    m_chat->chatUnInit();
    QVERIFY(m_control.qvstub_waitBlocked("ChatUnInit", 1, kWaitMs));
    m_chat->chatInit(&m_record, {});
    m_control.qvstub_setGate("ChatUnInit", 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.names.count("initComplete"), 2, kWaitMs);
    QCOMPARE(m_chat->lifecycle(), ChatOperations::Lifecycle::Ready);
  }

  // Codes 401 and 403 go to the sign-in signal whatever the type: type 8 gives "auth" with 401 but
  // the file text with 500. For other codes the type picks the text, and types without one of
  // their own, such as 14 and 99, get the chat server text.
  void engineErrors_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("resultType");
    QTest::addColumn<QString>("seen");
    QTest::newRow("403") << 403 << 1 << "auth";
    QTest::newRow("401") << 401 << 8 << "auth";
    QTest::newRow("abort failed") << 500 << 13 << "error: Unable to connect to File Share Server";
    QTest::newRow("download failed") << 500 << 16 << "error: Unable to connect to File Share Server";
    QTest::newRow("file not found") << 500 << 8 << "error: Error in Opening file";
    QTest::newRow("unnamed type") << 500 << 14 << "error: Unable to connect to Chat Server";
    QTest::newRow("unknown type") << 503 << 99 << "error: Unable to connect to Chat Server";
  }

  // The log is emptied after the start, so the one entry expected is the error. A ticket of 0
  // would mean that the engine did not deliver it.
  void engineErrors() {
    QFETCH(int, code);
    QFETCH(int, resultType);
    QFETCH(QString, seen);
    SignalLog log(m_chat);
    QVERIFY(startChat(log));
    log.names.clear();
    QVERIFY(m_control.qvstub_chatFireHttpError(code, resultType, "", "") != 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.names, QStringList{seen}, kWaitMs);
  }

  // 204 is a success although it is not 200, so nothing is signalled.
  void sendResults_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("204") << 204 << QStringList();
    QTest::newRow("403") << 403 << QStringList{"auth"};
    QTest::newRow("500") << 500 << QStringList{"error: Unable to connect to Chat Server"};
  }

  // The message is sent without a start. The expected list may be empty and would fit at once, so
  // the case waits for the engine call first and then gives the result time to arrive.
  void sendResults() {
    QFETCH(int, code);
    QFETCH(QStringList, seen);
    SignalLog log(m_chat);
    m_control.qvstub_scriptAnswer("ChatSendMessage", code, 0, "");
    m_chat->chatSendMessage("hello", {});
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatSendMessage").size(), 1, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(log.names, seen);
  }

  // 407: the prompt and the proxy handed over before each new attempt, with
  // one time stamp; no new attempt when the prompt did not ask, and never
  // more than the binding's limit.
  void proxyRetry_data() {
    QTest::addColumn<int>("refusals");
    QTest::addColumn<bool>("asking");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("three refusals, then sent") << 3 << true << 4 << QStringList();
    QTest::newRow("prompt did not ask") << 3 << false << 1
                                        << QStringList{"error: Unable to connect to Chat Server"};
    QTest::newRow("refused for ever") << 20 << true << ChatInterface::kProxyAttempts
                                      << QStringList{"error: Unable to connect to Chat Server"};
  }

  void proxyRetry() {
    QFETCH(int, refusals);
    QFETCH(bool, asking);
    QFETCH(int, calls);
    QFETCH(QStringList, seen);
    SignalLog log(m_chat);
    QVERIFY(startChat(log));
    log.names.clear();
    // Connected after the start, so it records the prompts of the send alone.
    PromptRecorder prompt(m_chat);
    prompt.asking = asking;
    // A scripted answer is used up by one call; once they are gone, the engine accepts the
    // message.
    for (int i = 0; i < refusals; ++i) m_control.qvstub_scriptAnswer("ChatSendMessage", 407, 0, "");
    m_chat->chatSendMessage("through the proxy", {"7"});
    // Waiting here also handles the prompts: the worker stands blocked until this thread runs the
    // slot. The sum covers rows that end with an error and rows that end without one.
    QTRY_COMPARE_WITH_TIMEOUT(log.names.size() + m_control.calls("ChatSendMessage").size(), seen.size() + calls,
                              kWaitMs);
    QTest::qWait(200);
    const QJsonArray sent = m_control.calls("ChatSendMessage");
    QCOMPARE(sent.size(), calls);
    // The last call is followed by no prompt, as it either succeeded or used up the limit: 4
    // calls, 3 prompts. Where the prompt does not ask, one call and one prompt is all.
    QCOMPARE(prompt.prompts.size(), asking ? calls - 1 : 1);
    // One more hand-over came with the start.
    QCOMPARE(m_control.calls("ChatChangeProxySettings").size(), prompt.prompts.size() + 1);
    for (const QJsonValue &call : sent)
      QCOMPARE(call.toObject().value("args").toArray().at(2), sent.at(0).toObject().value("args").toArray().at(2));
    QCOMPARE(log.names, seen);
  }

  // The engine's own 407: the prompt gets the refused credentials, and the
  // engine's buffer gets the proxy settings' ones back.
  void credentialsWrittenBack() {
    // The buffer holds two fields, the user at its start and the password at
    // kProxyCredentialFieldSize, each read up to its terminating zero. The result is polled inside
    // the event loop because the prompt has to run on this thread before the engine gets its
    // answer. 407 is a matter for the proxy, so "auth" must not appear.
    SignalLog log(m_chat);
    PromptRecorder prompt(m_chat);
    QVERIFY(startChat(log));
    const int ticket = m_control.qvstub_chatFireHttpError(407, 0, "refused-user", "refused-password");
    QVERIFY(ticket != 0);
    char buffer[kProxyCredentialBufferSize];
    QVERIFY(QTest::qWaitFor([&] { return m_control.qvstub_channelHttpErrorResult(ticket, buffer) == 1; }, kWaitMs));
    QCOMPARE(prompt.prompts, QStringList{"refused-user/refused-password"});
    QCOMPARE(QByteArray(buffer), QByteArray());  // no proxy configured here
    QCOMPARE(QByteArray(buffer + kProxyCredentialFieldSize), QByteArray());
    QVERIFY(!log.names.contains("auth"));
  }

  // Attendees' messages and presence reach the controller's signals.
  void callbacksReachSignals() {
    // The text is copied out inside the slot and compared after the wait. One message, one notice
    // and one set of statistics are fired, so the three spies add up to 3. The typing notice goes
    // to 1001, the participant id in the meeting record.
    SignalLog log(m_chat);
    QVERIFY(startChat(log));
    QSignalSpy messages(m_chat, &ChatOperations::sig_displayReceivedMessages);
    QSignalSpy presence(m_chat, &ChatOperations::sig_statusChangeReceived);
    QSignalSpy statistics(m_chat, &ChatOperations::sig_uploadMeetingStat);
    QString seenText;
    connect(m_chat, &ChatOperations::sig_displayReceivedMessages, this, [&](pReceivedMessage message) {
      seenText = QString::fromStdString(message->messages.front().messageText);
    });
    // No recipients are set, and the engine still counts the message as public: it is the one
    // entry of the history page below.
    ChatMessageEntry entry;
    entry.senderParticipantID = "2001";
    entry.senderParticipantName = "Ann Lee";
    entry.messageText = "hello everyone";
    entry.chatMessageType = "Text";
    QCOMPARE(m_control.qvstub_chatPost(&entry), 1);
    PresenceStatusEntry typing{"Ann Lee", "2001", "typing", "1001"};
    QCOMPARE(m_control.qvstub_chatPresence(&typing), 1);
    MeetingStatistics stats;
    QCOMPARE(m_control.qvstub_chatFireStatistics(&stats), 1);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size() + presence.size() + statistics.size(), 3, kWaitMs);
    QCOMPARE(seenText, QString("hello everyone"));
    // The public message is part of the next history page.
    QSignalSpy history(m_chat, &ChatOperations::sig_displayMessageHistory);
    // -1 stands for no page or a null list, which keeps both apart from a page with 0 messages.
    int pageSize = -1;
    connect(m_chat, &ChatOperations::sig_displayMessageHistory, this,
            [&](pHistoryMessageList list, bool) { pageSize = list ? int(list->messages.size()) : -1; });
    m_chat->getLimitedPublicMessageHistory(25);
    QVERIFY(history.wait(kWaitMs));
    QCOMPARE(pageSize, 1);
  }
};

// A QCoreApplication gives the event loop that queued signals and blocked prompts depend on,
// without a display.
QTEST_GUILESS_MAIN(ChatOperationsTest)
#include "tst_chatoperations.moc"
