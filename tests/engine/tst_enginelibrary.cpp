// The engine library on its own: exported names, channel bus, listeners and
// handles, downloads, the trace-log file.

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "enginecontrol.h"
#include "shell/apppaths.h"
#include "testsupport.h"

namespace {

// Drives the engine library through functions looked up by name at run time, with the qvstub_
// calls of the control object setting up the simulated service and reading its state. A channel is
// opened with a Received as its user data; the callbacks store what arrives there under its mutex,
// and the test thread polls it under the same mutex. The library must be loaded before anything is
// resolved, and the control state is reset before each test. A Received has to outlive its
// channel, so the tests release their handles while it is still in scope.
struct Received {
  std::mutex mutex;
  std::vector<CtrlIntrptMessage> messages;
  std::vector<PresenterRoleEvent> events;
  // Filled by onInterrupt in step with messages, under one lock, so threads[i] is the thread that
  // delivered messages[i].
  std::vector<Qt::HANDLE> threads;
  // What the program answers a proxy request with, and the requests seen.
  std::string proxyUser = "proxy-user";
  // A test that wants another answer sets it before the channel is opened, because that write is
  // made without the mutex.
  std::string proxyPassword = "proxy-secret";
  // One entry for each 407 request, so the size is also the number of times the program was asked.
  std::vector<Qt::HANDLE> proxyRequestThreads;
};

void onInterrupt(void *userData, CtrlIntrptMessage *message) {
  auto *received = static_cast<Received *>(userData);
  std::lock_guard<std::mutex> lock(received->mutex);
  // Stores a copy, so the test can read the message after the callback has returned.
  received->messages.push_back(*message);
  received->threads.push_back(QThread::currentThreadId());
}

void onPresenterRole(void *userData, PresenterRoleEvent *event) {
  auto *received = static_cast<Received *>(userData);
  std::lock_guard<std::mutex> lock(received->mutex);
  received->events.push_back(*event);
}

// Answers a proxy request with the credentials to use, as the program does.
void onHttpError(void *userData, int httpStatus, char *buffer) {
  // Any other status leaves the buffer as it was and is not recorded.
  if (httpStatus != 407) return;
  auto *received = static_cast<Received *>(userData);
  std::lock_guard<std::mutex> lock(received->mutex);
  received->proxyRequestThreads.push_back(QThread::currentThreadId());
  // The buffer is two fixed fields in a row: the user name at offset 0, the password at
  // kProxyCredentialFieldSize. Each string has to fit its field with its terminating null, as
  // strcpy checks no length; a longer user name would have its end overwritten by the password.
  std::strcpy(buffer, received->proxyUser.c_str());
  std::strcpy(buffer + kProxyCredentialFieldSize, received->proxyPassword.c_str());
}

// Made for polling while engine threads append. It takes the mutex itself, which is not recursive,
// so a caller must not already hold it; that is why the tests read the stored entries in blocks of
// their own.
size_t countOf(Received &received, bool events) {
  std::lock_guard<std::mutex> lock(received.mutex);
  return events ? received.events.size() : received.messages.size();
}

}  // namespace

class EngineLibraryTest : public QObject {
  Q_OBJECT

 private:
  // Entry is the function pointer type to cast to. An unknown name resolves to null, and calling
  // the result would then crash.
  template <class Entry>
  Entry entry(const char *name) {
    return reinterpret_cast<Entry>(m_control.library().resolve(name));
  }
// Takes the pointer type from the function's declaration and the symbol from the same word, so the
// two cannot drift apart: QV_ENTRY(ReleaseRestHandle) becomes
// entry<decltype(&::ReleaseRestHandle)>("ReleaseRestHandle"). decltype does not evaluate the name,
// so nothing has to be linked against the library.
#define QV_ENTRY(name) entry<decltype(&::name)>(#name)

  // Only opens the channel; the caller starts the listening and releases the returned handle. The
  // received pointer comes back as userData in both callbacks.
  int openInterrupt(const std::string &meetingId, const std::string &instance, Received *received) {
    RestHandleConfig rest;
    InterruptChannelConfig channel;
    channel.meetingId = meetingId;
    channel.instanceId = instance;
    channel.displayName = "Dana Demo";
    channel.userData = received;
    channel.onMessage = onInterrupt;
    channel.onHttpError = onHttpError;
    return QV_ENTRY(GetCtrlIntrpRestHandle)(&rest, &channel);
  }

  EngineControl m_control;

 private slots:
  // If this fails, Qt Test runs none of the test functions, so they need not check that the
  // library is there.
  void initTestCase() {
    AppPaths::setProgramFolder(TestSupport::binDir());
    QVERIFY(m_control.load());
  }

  // Runs before each test function and again before each data row.
  void init() { m_control.qvstub_reset(); }

  void exportsEverySessionEntryPoint() {
    QStringList missing;
// Collects the missing names instead of failing at the first, so one run reports them all.
#define QV_CHECK_EXPORT(name) \
  if (!m_control.library().resolve(#name)) missing << #name;
    QV_SESSION_ENTRY_POINTS(QV_CHECK_EXPORT)
    QV_CHECK_EXPORT(ScreenShareLog)
    QV_CHECK_EXPORT(ScreenShareLoggingStart)
#undef QV_CHECK_EXPORT
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
// Each name in the list expands to +1, so the expression reads 0 +1 +1 ... and gives the length of
// the list. An entry point added or removed changes the sum, and the number here has to follow.
#define QV_COUNT(name) +1
    QCOMPARE(0 QV_SESSION_ENTRY_POINTS(QV_COUNT), 82);
#undef QV_COUNT
  }

  void partialVariantLacksOnlyItsChosenEntryPoints() {
    QLibrary partial(TestSupport::binDir() + "/quorvantis_partial");
    QVERIFY(partial.load());
    for (const char *name : {"GetAccountDetails", "SetMeetingTopic", "ScreenShareLog", "ScreenShareLoggingStart"})
      QVERIFY2(!partial.resolve(name), name);
    // Names that must still resolve, so the absences above cannot come from a library that exports
    // nothing.
    for (const char *name : {"GetRestHandle", "RecoverPasswordfromUsername", "qvstub_reset"})
      QVERIFY2(partial.resolve(name), name);
  }

  void interruptMessagesReachOtherListenersOfTheMeetingOnEngineThreads() {
    Received sender, peer, elsewhere;
    const int a = openInterrupt("m1", "101", &sender);
    const int b = openInterrupt("m1", "202", &peer);
    const int c = openInterrupt("m2", "303", &elsewhere);
    for (int h : {a, b, c}) QV_ENTRY(ListenInterruptNodeStart)(h);

    QCOMPARE(QV_ENTRY(SendCtrlIntrptMessage)(a, "Request", "MeetingHostRequest", "1001", nullptr, nullptr), 200);
    // Delivery happens on another thread, after the send has returned, hence the polling.
    QTRY_COMPARE(countOf(peer, false), size_t(1));
    {
      std::lock_guard<std::mutex> lock(peer.mutex);
      const CtrlIntrptMessage &m = peer.messages.front();
      QCOMPARE(m.target, std::string("1001"));
      QCOMPARE(m.senderInstanceId, std::string("101"));
      QCOMPARE(m.message, std::string("Request"));
      QCOMPARE(m.kind, std::string("MeetingHostRequest"));
      QVERIFY(peer.threads.front() != QThread::currentThreadId());
    }
    // Looked at only once the peer has its copy: the sender does not hear itself, and the other
    // meeting hears nothing.
    QCOMPARE(countOf(sender, false), size_t(0));
    QCOMPARE(countOf(elsewhere, false), size_t(0));

    QCOMPARE(m_control.qvstub_runningListeners(), 3);
    // The count is compared at once, without polling: the stop returns when the listener has
    // ended. The handle itself stays open and is released further down.
    QV_ENTRY(ListenInterruptNodeStop)(b, nullptr, nullptr);
    QCOMPARE(m_control.qvstub_runningListeners(), 2);
    QV_ENTRY(SendCtrlIntrptMessage)(a, "Ack", "MeetingHostRequest", "202", nullptr, nullptr);
    // These two are released while still listening; the count falling to 0 shows that a release
    // ends the listener too.
    for (int h : {a, c}) QV_ENTRY(ReleaseRestHandle)(h);
    QV_ENTRY(ReleaseRestHandle)(b);
    QTRY_COMPARE(m_control.qvstub_runningListeners(), 0);
    // Checked with no listener left, so no late delivery of the "Ack" can still arrive.
    QCOMPARE(countOf(peer, false), size_t(1));
  }

  void presenterRoleEventsGoToTheSameApplicationId() {
    Received browser, program;
    auto open = [&](const char *applicationId, Received *received) {
      RestHandleConfig rest;
      PresenterRoleChannelConfig channel;
      channel.applicationId = applicationId;
      channel.userData = received;
      channel.onEvent = onPresenterRole;
      const int h = QV_ENTRY(GetPresenterRoleRestHandle)(&rest, &channel);
      QV_ENTRY(ListenPresenterRoleNodeStart)(h);
      return h;
    };
    const int programHandle = open("app-7", &program);
    const int browserHandle = open("app-7", &browser);
    QCOMPARE(QV_ENTRY(SendPresenterRoleEvent)(programHandle, "SCREEN_SHARE_START", "STATUS", "42", nullptr, nullptr),
             200);
    QTRY_COMPARE(countOf(browser, true), size_t(1));
    {
      std::lock_guard<std::mutex> lock(browser.mutex);
      QCOMPARE(browser.events.front().message, std::string("SCREEN_SHARE_START"));
      QCOMPARE(browser.events.front().senderId, std::string("app-7"));
      // No channel here was opened under "42": the event is routed by application id, and the
      // recipient is only carried along.
      QCOMPARE(browser.events.front().recipientId, std::string("42"));
    }
    QCOMPARE(countOf(program, true), size_t(0));
    QV_ENTRY(ReleaseRestHandle)(programHandle);
    QV_ENTRY(ReleaseRestHandle)(browserHandle);
  }

  void channelHttpErrorCallbackWritesProxyCredentialsBack() {
    Received received;
    const int h = openInterrupt("m1", "1", &received);
    // The channel was never started; the callback can be fired on an open handle alone. The "old"
    // values must both be replaced by the answer.
    const int ticket = m_control.qvstub_fireChannelHttpError(h, 407, "old", "old");
    QVERIFY(ticket > 0);
    char buffer[kProxyCredentialBufferSize];
    QTRY_VERIFY(m_control.qvstub_channelHttpErrorResult(ticket, buffer));
    QCOMPARE(QByteArray(buffer), QByteArray("proxy-user"));
    QCOMPARE(QByteArray(buffer + kProxyCredentialFieldSize), QByteArray("proxy-secret"));
    QV_ENTRY(ReleaseRestHandle)(h);
  }

  // A listening channel behind a proxy that refuses its credentials asks the
  // program once through its HTTP-error callback and goes on with the
  // credentials written back; the same refused ones end the asking.
  void listeningChannelAsksForRefusedProxyCredentials_data() {
    QTest::addColumn<QString>("answerPassword");
    QTest::addColumn<int>("sendStatus");
    // The first row answers with the password the proxy requires, the second repeats the one it
    // has just refused.
    QTest::newRow("new credentials") << "proxy-secret" << 200;
    QTest::newRow("the refused ones again") << "stale" << 407;
  }

  void listeningChannelAsksForRefusedProxyCredentials() {
    QFETCH(QString, answerPassword);
    QFETCH(int, sendStatus);
    m_control.qvstub_requireProxyCredentials("proxy-user", "proxy-secret");
    Received received;
    received.proxyPassword = answerPassword.toStdString();
    RestHandleConfig rest;
    rest.useProxy = true;
    rest.proxyUser = "proxy-user";
    rest.proxyPassword = "stale";
    InterruptChannelConfig channel;
    channel.meetingId = "m1";
    channel.userData = &received;
    channel.onMessage = onInterrupt;
    channel.onHttpError = onHttpError;
    const int h = QV_ENTRY(GetCtrlIntrpRestHandle)(&rest, &channel);
    QV_ENTRY(ListenInterruptNodeStart)(h);
    // The lambda holds the mutex for one look only, so the callback can get in between two polls.
    QTRY_VERIFY([&] {
      std::lock_guard<std::mutex> lock(received.mutex);
      return !received.proxyRequestThreads.empty();
    }());
    QV_ENTRY(ListenInterruptNodeStop)(h, nullptr, nullptr);  // returns once the listener has ended
    {
      std::lock_guard<std::mutex> lock(received.mutex);
      QCOMPARE(received.proxyRequestThreads.size(), size_t(1));
      QVERIFY(received.proxyRequestThreads.front() != QThread::currentThreadId());
    }
    // The stopped handle can still send, and the status shows which credentials it kept: 200 with
    // the new password, 407 with the stale one.
    QCOMPARE(QV_ENTRY(SendCtrlIntrptMessage)(h, "Ack", "MeetingHostRequest", "1", nullptr, nullptr), sendStatus);
    QV_ENTRY(ReleaseRestHandle)(h);
  }

  void callsOnReleasedHandlesAnswerWithoutServerAndAreJournaled() {
    RestHandleConfig rest;
    const int h = QV_ENTRY(GetRestHandle)(&rest);
    // Counted with h already open, so its release must lower the number by exactly one.
    const int open = m_control.qvstub_openHandles();
    QV_ENTRY(ReleaseRestHandle)(h);
    QCOMPARE(m_control.qvstub_openHandles(), open - 1);
    ServerResponse *response = QV_ENTRY(RecoverPasswordfromUsername)(h, "demo@plix.example", nullptr, nullptr);
    QVERIFY(response);
    QCOMPARE(response->httpStatus, 0);
    const QJsonArray calls = m_control.calls("RecoverPasswordfromUsername");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].toObject().value("handleState").toString(), QString("released"));
  }

  void downloadWritesVersionFileAndReturnsEarlyWhenAborted() {
    RestHandleConfig rest;
    const int h = QV_ENTRY(GetRestHandle)(&rest);
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/versioninfo.xml").toStdString();
    QCOMPARE(QV_ENTRY(FileDownload)(h, "https://conference.plix.example/versioninfo.xml", path, nullptr, nullptr), 200);
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<windows>"));
    QCOMPARE(QV_ENTRY(FileDownload)(h, "https://conference.plix.example/other.exe", path, nullptr, nullptr), 404);
    QVERIFY(m_control.qvstub_loadScript(R"({"answers": [{"entry": "FileDownload", "http": 200, "fileBytes": "AAECAw=="}]})"));
    QCOMPARE(QV_ENTRY(FileDownload)(h, "https://conference.plix.example/setup.exe", path, nullptr, nullptr), 200);
    QFile scripted(QString::fromStdString(path));
    QVERIFY(scripted.open(QIODevice::ReadOnly));
    // The length is given because the first byte is null and would otherwise end the string at
    // once.
    QCOMPARE(scripted.readAll(), QByteArray("\x00\x01\x02\x03", 4));

    m_control.qvstub_setGate("FileDownload", 1);
    // Starts at -1, so the 0 expected later can only have come from the call.
    std::atomic<int> status{-1};
    std::thread download([&] {
      status = QV_ENTRY(FileDownload)(h, "https://conference.plix.example/setup.exe", path, nullptr, nullptr);
    });
    // The gate holds the download inside the call, which is why it runs on its own thread.
    // Aborting before it is held there could find nothing to abort and answer 0, as the second
    // abort below does.
    QVERIFY(m_control.qvstub_waitBlocked("FileDownload", 1, 5000));
    QCOMPARE(QV_ENTRY(FileDownloadAbort)(h), 1);
    download.join();
    QCOMPARE(status.load(), 0);
    QCOMPARE(QV_ENTRY(FileDownloadAbort)(h), 0);
    QV_ENTRY(ReleaseRestHandle)(h);
  }

  // A bad data file is refused as a whole, with a message naming the file,
  // the place and the field on stderr and in the trace log.
  void badDataFilesAreRefusedWithTheirPlace_data() {
    QTest::addColumn<bool>("script");
    QTest::addColumn<QByteArray>("content");  // "-": no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << false << QByteArray("-") << "it cannot be read";
    QTest::newRow("empty") << false << QByteArray(" \n") << "it is empty";
    QTest::newRow("cut") << false << QByteArray("{\"accounts\": [\n  {\"userName\": \"a")
                         << "it is not valid JSON at line 2, column ";
    QTest::newRow("not an object") << false << QByteArray("[1]") << "it must be an object";
    QTest::newRow("no accounts") << false << QByteArray("{}") << "field \"accounts\" is missing";
    QTest::newRow("wrong type") << false << QByteArray(R"({"accounts": [{"userName": "a"}, {"userId": "7"}]})")
                                << "field \"accounts[1].userId\" must be a whole number";
    QTest::newRow("record field") << false
                                  << QByteArray(R"({"accounts": [], "attendees": [{}, {"firstName": 5}]})")
                                  << "field \"attendees[1].firstName\" has the wrong type";
    // Valid JSON, but far beyond any integer type, so it is refused like a fraction or a string.
    QTest::newRow("number out of range") << false << QByteArray(R"({"accounts": [], "recorders": 1e300})")
                                         << "field \"recorders\" must be a whole number";
    QTest::newRow("script cut") << true << QByteArray("[{\"entry\": ") << "it is not valid JSON at line 1";
    QTest::newRow("script wrong type") << true << QByteArray(R"({"answers": [{"entry": "Login", "status": "1"}]})")
                                       << "field \"answers[0].status\" must be a whole number";
    // A script may also be a bare array; the place then begins with "[0]" instead of "answers[0]".
    QTest::newRow("script nested record")
        << true << QByteArray(R"([{"entry": "Login", "ssoUser": {"user": "u", "response": {"status": 0.5}}}])")
        << "field \"[0].ssoUser.response.status\" has the wrong type";
    QTest::newRow("script delay") << true << QByteArray(R"({"delays": {"Login": "slow"}})")
                                  << "field \"delays.Login\" must be a whole number";
  }

  void badDataFilesAreRefusedWithTheirPlace() {
    QFETCH(bool, script);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.json");
    if (content != "-") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    const QString logPath = dir.filePath("trace.log");
    const QString errPath = dir.filePath("stderr.txt");
    QV_ENTRY(ScreenShareLoggingStart)(0, logPath.toUtf8().constData());
    // Empties the buffer first, so earlier output does not land in the test's file. Until
    // descriptor 2 is restored there is no check macro, because a failing one returns at once and
    // would leave stderr redirected; the result is kept in loaded and compared afterwards.
    std::fflush(stderr);
    const int savedErr = ::dup(2);
    FILE *err = std::fopen(errPath.toUtf8().constData(), "w");
    ::dup2(::fileno(err), 2);
    const int loaded = script ? m_control.qvstub_loadScriptFile(path.toUtf8().constData())
                              : m_control.qvstub_loadServiceData(path.toUtf8().constData());
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    std::fclose(err);
    QV_ENTRY(ScreenShareLoggingStop)();
    // Puts the normal data back before the first check that could end the function early.
    m_control.qvstub_loadServiceData((TestSupport::binDir() + "/resource/quorvantis_service.json").toUtf8().constData());

    QCOMPARE(loaded, 0);
    const QString expected = (script ? "script file \"" : "service data file \"") + path + "\" refused: " + message;
    for (const QString &file : {errPath, logPath}) {
      QFile text(file);
      QVERIFY(text.open(QIODevice::ReadOnly));
      const QString lines = QString::fromUtf8(text.readAll());
      QVERIFY2(lines.contains(expected), qPrintable(file + ": " + lines));
    }
  }

  void traceLogKeepsLinesFromTheConfiguredSeverity() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/PlixConference_3_9_2025.log";
    QV_ENTRY(ScreenShareLoggingStart)(2, path.toUtf8().constData());
    auto log = QV_ENTRY(ScreenShareLog);
    log(1, "a.cpp", "Class::detail", 1, "dropped detail");
    std::vector<std::thread> threads;
    // The severities are 2, 3, 4 and 2, all at or above the configured 2, while the line logged
    // with 1 is dropped.
    for (int i = 0; i < 4; ++i)
      threads.emplace_back([log, i] { log(2 + i % 3, "b.cpp", "Class::flow", 2, ("line " + std::to_string(i)).c_str()); });
    for (auto &t : threads) t.join();
    QV_ENTRY(ScreenShareLoggingStop)();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(!text.contains("dropped detail"));
    for (int i = 0; i < 4; ++i) QVERIFY(text.contains(QString("Class::flow (b.cpp:2) line %1").arg(i)));
    // The threads may write in any order, so each line is searched for anywhere; exactly four line
    // ends show that none was lost or added.
    QCOMPARE(text.count('\n'), 4);
  }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(EngineLibraryTest)
#include "tst_enginelibrary.moc"
