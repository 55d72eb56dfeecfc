// PjsipWrapper against real peers: the stack's start and teardown, and the
// TLS call to a bridge helper behind a kamailio TLS front.
#include <QDeadlineTimer>
#include <QDir>
#include <QMap>
#include <algorithm>
#include <atomic>
#include <QDirIterator>
#include <QFile>
#include <QHostInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "audio/dtlsdatagramfilter.h"
#include "audio/turnclientend.h"
#include "shell/timings.h"
#include "sippeers.h"
#include "sipwrapperfixture.h"
#include "testsupport.h"

using namespace SipPeers;
using namespace SipTest;

// Qt's object hooks (exported by QtCore): slot 3 is called for every new
// QObject, slot 4 for every QObject destroyed.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {
std::atomic<int> g_liveObjects{0};
void countObjectMade(QObject *) { ++g_liveObjects; }
void countObjectGone(QObject *) { --g_liveObjects; }

constexpr int kTlsPort = 5061;
constexpr int kFrontTcpPort = 5070;
constexpr int kBridgePort = 5080;
constexpr int kSippPort = 5090;
const QString kFront = QString("127.0.0.1:%1").arg(kTlsPort);
constexpr int kTurnRelayPort = 3490;

// A TCP relay in front of the TURN server that listens only once asked, so
// that until then a connection to it is refused. It counts the allocate
// requests that the client's connections delivered (STUN messages and
// channel data framed on the TCP stream).
class TurnRelay {
 public:
  explicit TurnRelay(quint16 serverPort) : m_serverPort(serverPort) {
    QObject::connect(&m_listener, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *client = m_listener.nextPendingConnection()) relay(client);
    });
  }
  bool listen(quint16 port) { return m_listener.listen(QHostAddress::LocalHost, port); }
  int allocateRequests() const { return m_allocateRequests; }

 private:
  void relay(QTcpSocket *client) {
    auto *server = new QTcpSocket(client);
    auto pending = std::make_shared<QByteArray>();
    auto fromClient = std::make_shared<QByteArray>();
    QObject::connect(server, &QTcpSocket::connected, client, [server, pending] { server->write(*pending); pending->clear(); });
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, server, pending, fromClient] {
      const QByteArray data = client->readAll();
      *fromClient += data;
      countAllocateRequests(*fromClient);
      if (server->state() == QAbstractSocket::ConnectedState)
        server->write(data);
      else
        *pending += data;
    });
    QObject::connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    server->connectToHost(QHostAddress(QString(kFirstAddress)), m_serverPort);
  }

  // Takes the whole messages off the front of stream.
  void countAllocateRequests(QByteArray &stream) {
    while (stream.size() >= 4) {
      const int length = (quint8(stream.at(2)) << 8) | quint8(stream.at(3));
      const bool channelData = (quint8(stream.at(0)) & 0xC0) == 0x40;
      const int total = channelData ? 4 + (length + 3) / 4 * 4 : 20 + length;
      if (stream.size() < total) return;
      if (!channelData && stream.at(0) == 0 && stream.at(1) == 3) ++m_allocateRequests;
      stream.remove(0, total);
    }
  }

  quint16 m_serverPort;
  QTcpServer m_listener;
  int m_allocateRequests = 0;
};
}  // namespace

class TstSipCall : public QObject {
  Q_OBJECT

 private:
  TestCertificates m_certificates;
  KamailioFront m_front;
  BridgeHelper m_bridge;
  PjsipWrapper *m_wrapper = nullptr;
  std::unique_ptr<WrapperSpies> m_spies;
  TestSupport::TraceCapture m_trace;

  bool connectCall(const VOIPCallConfig &config);
  QStringList stateChanges() const;
  static qint64 protocolThreadWakeUps();
  static qint64 protocolThreadWakeUpsDuring(int milliseconds);
  static QString fileHoldingOneOf(const QList<QByteArray> &secrets);
  int bridgeLevel();
  QString offeredMediaAddress() const;
  static QString inviteSourceAtTheFront();
  bool receivedFromBridge() const;

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void startRunsThroughTheStatesAndStops();
  void repeatedCallsLeaveNoObjectBehind();
  void idleStackSeldomWakesItsThread();
  void failedStartIsRolledBackAndRetried();
  void echoTail_data();
  void echoTail();
  void callCarriesConferenceHeaderMutesAndHangsUp();
  void callRequestedWhileStartingIsPlaced();
  void bridgeEndsOrRefuses_data();
  void bridgeEndsOrRefuses();
  void hangupWhileRinging();
  void callOperationsAsTheCallEnds_data();
  void callOperationsAsTheCallEnds();
  void tlsPeerIsChecked_data();
  void tlsPeerIsChecked();
  void nothingSecretReachesDiskOrLog();
  void redirectToPlainTransportIsRefused();
  void answerWithoutKeysFails();
  void strayRequestsAnsweredAndIncomingCallRefused();
  void lostBridgeIsANetworkFailure();
  void dtlsRecordsLeaveOneByDatagram();
  void mediaAddressFollowsTheBridge_data();
  void mediaAddressFollowsTheBridge();
  void iceWithTurnOverTcp();
  void turnWithBridgeWithoutIce_data();
  void turnWithBridgeWithoutIce();
  void turnRequestsSentBeforeTheConnectionArrive();
};
void TstSipCall::initTestCase() {
  const QString sandbox = TestSupport::sandbox();
  QVERIFY(m_certificates.make(sandbox + "/certificates"));
  makeProgramFolderWithCa(m_certificates.caFile);
  writeToneWav(sandbox + "/client-tone.wav", 2000, 440, 12000);
  writeToneWav(sandbox + "/bridge-tone.wav", 2000, 660, 12000);
  PjsipWrapper::setFileSoundSource(sandbox + "/client-tone.wav");
  PjsipWrapper::setConferenceInfoCipher(testCipher);
  Timings::instance().sipNoRtpTimeoutS = 3;
  QVERIFY(m_bridge.start(sandbox + "/bridge", kBridgePort, sandbox + "/bridge-tone.wav"));
  QVERIFY(m_front.start(sandbox + "/kamailio", m_certificates, kTlsPort, kFrontTcpPort, kBridgePort, kSippPort));
}

void TstSipCall::init() {
  m_trace.clear();
  m_bridge.send("hangup");  // a call a failed test left behind
  m_bridge.send("noice");
  m_bridge.send("answer");
  QVERIFY(!m_bridge.waitForLine("DONE answer").isEmpty());
  m_bridge.clearLines();
}

int TstSipCall::bridgeLevel() {
  m_bridge.send("level");
  return m_bridge.waitForLine("LEVEL").mid(6).toInt();
}

void TstSipCall::cleanup() {
  destroyWrapper(m_wrapper);
  m_wrapper = nullptr;
  m_spies.reset();
  makeProgramFolderWithCa(m_certificates.caFile);
}

void TstSipCall::cleanupTestCase() {
  m_front.stop();
  m_bridge.send("quit");
  m_bridge.stop();
}

// The first file of the program's and the stack's folders that holds one
// of the secrets; empty when none does.
QString TstSipCall::fileHoldingOneOf(const QList<QByteArray> &secrets) {
  const QString sandbox = TestSupport::sandbox();
  for (const QString &root : {sandbox + "/home", sandbox + "/config", sandbox + "/data", sandbox + "/cache",
                              sandbox + "/tmp", sandbox + "/program"}) {
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (!file.open(QIODevice::ReadOnly)) return file.fileName();
      const QByteArray content = file.readAll();
      for (const QByteArray &secret : secrets)
        if (content.contains(secret)) return file.fileName();
    }
  }
  return QString();
}

QStringList TstSipCall::stateChanges() const {
  QStringList states;
  for (const QString &line : m_trace.lines()) {
    if (line.contains("PjsipWrapper::setState PJSIPState"))
      states << line.mid(line.indexOf("-> ") + 3).trimmed();
  }
  return states;
}

bool TstSipCall::connectCall(const VOIPCallConfig &config) {
  m_wrapper = startedWrapper(config, m_spies);
  if (!m_wrapper) return false;
  m_wrapper->audioCallStart();
  return m_spies->callConnected.wait(15000) || !m_spies->callConnected.isEmpty();
}

void TstSipCall::startRunsThroughTheStatesAndStops() {
  PjsipWrapper *wrapper = PjsipWrapper::getInstance();
  QCOMPARE(wrapper->pjsipState(), int(PjsipWrapper::eCreated));
  m_trace.clear();
  m_wrapper = startedWrapper(bridgeConfig(kFront), m_spies);
  QVERIFY(m_wrapper);
  QCOMPARE(stateChanges(), QStringList({"1", "4", "2", "10", "11"}));
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eStarted));

  // A second start request while started does nothing and returns the state.
  QCOMPARE(m_wrapper->audioApplicationInit(), int(PjsipWrapper::eStarted));
  QTest::qWait(100);
  QCOMPARE(m_spies->initStatus.count(), 1);

  // Teardown twice: both report completion, the second touches nothing.
  m_wrapper->audioApplicationDestroy();
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eDestroyed));
  m_wrapper->audioApplicationDestroy();
  QCOMPARE(m_spies->uninitComplete.count(), 2);
  QVERIFY(m_trace.contains("PJSIPAppDestroy start[21]"));
  QPointer<PjsipWrapper> gone(m_wrapper);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(gone.isNull());
  m_wrapper = nullptr;

  // A new instance starts afresh.
  m_wrapper = startedWrapper(bridgeConfig(kFront), m_spies);
  QVERIFY(m_wrapper);
}

// Each start, call and stop of the stack gives back every object it made
// (on the GUI thread and on the protocol thread alike).
void TstSipCall::repeatedCallsLeaveNoObjectBehind() {
  const quintptr previousMade = qtHookData[3], previousGone = qtHookData[4];
  qtHookData[3] = reinterpret_cast<quintptr>(&countObjectMade);
  qtHookData[4] = reinterpret_cast<quintptr>(&countObjectGone);
  QList<int> liveAfterCycle;
  for (int cycle = 0; cycle < 3; ++cycle) {
    QVERIFY(connectCall(bridgeConfig(kFront)));
    QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
    destroyWrapper(m_wrapper);
    m_wrapper = nullptr;
    m_spies.reset();
    QVERIFY(!m_bridge.waitForLine("STATE 14").isEmpty());  // the call ended
    m_bridge.clearLines();
    liveAfterCycle << g_liveObjects.load();
  }
  qtHookData[3] = previousMade;
  qtHookData[4] = previousGone;
  QCOMPARE(liveAfterCycle.at(2), liveAfterCycle.at(0));
  QCOMPARE(liveAfterCycle.at(1), liveAfterCycle.at(0));
}

// The times the protocol thread ("pjsipWrapper") has gone to sleep and
// been woken, as the kernel counts them; -1 when the thread is not found.
qint64 TstSipCall::protocolThreadWakeUps() {
  QDirIterator tasks("/proc/self/task", QDir::Dirs | QDir::NoDotAndDotDot);
  while (tasks.hasNext()) {
    const QString task = tasks.next();
    QFile comm(task + "/comm");
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "pjsipWrapper") continue;
    QFile status(task + "/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLongLong();
  }
  return -1;
}

qint64 TstSipCall::protocolThreadWakeUpsDuring(int milliseconds) {
  const qint64 before = protocolThreadWakeUps();
  QTest::qWait(milliseconds);
  return protocolThreadWakeUps() - before;
}

// A started stack without a call iterates at the idle period; a call (and
// its end) at the fast one. Periods shortened: 5 ms fast, 250 ms idle.
void TstSipCall::idleStackSeldomWakesItsThread() {
  Timings &timings = Timings::instance();
  const Timings saved = timings;
  timings.sipIterateMs = 5;
  timings.sipIdleIterateMs = 250;
  m_wrapper = startedWrapper(bridgeConfig(kFront), m_spies);
  QVERIFY(m_wrapper);
  QTest::qWait(300);
  const qint64 idle = protocolThreadWakeUpsDuring(2000);
  QVERIFY2(idle >= 0 && idle <= 16, qPrintable(QString::number(idle)));

  m_wrapper->audioCallStart();
  QVERIFY(m_spies->callConnected.wait(15000));
  const qint64 inCall = protocolThreadWakeUpsDuring(1000);
  QVERIFY2(inCall >= 60, qPrintable(QString::number(inCall)));

  m_wrapper->endAudioCall();
  QVERIFY(m_spies->callDisConnected.wait(10000));
  QTest::qWait(500);
  const qint64 idleAgain = protocolThreadWakeUpsDuring(2000);
  timings = saved;
  QVERIFY2(idleAgain >= 0 && idleAgain <= 16, qPrintable(QString::number(idleAgain)));
}

void TstSipCall::failedStartIsRolledBackAndRetried() {
  VOIPCallConfig config = bridgeConfig("127.0.0.1:5061;transport=udp");
  m_wrapper = startedWrapper(config, m_spies);
  QVERIFY(!m_wrapper);
  PjsipWrapper *wrapper = PjsipWrapper::getInstance();
  QCOMPARE(wrapper->pjsipState(), int(PjsipWrapper::eStartFailed));
  QVERIFY(m_trace.contains("sip URL is wrong [Status = -1]"));
  // Services of a stack that did not start answer neutrally.
  QCOMPARE(wrapper->getAudioDevCount(), 0);
  QCOMPARE(wrapper->getDevIDOfDevice("anything", true), -3);

  wrapper->voipCallConfig = bridgeConfig(kFront);
  QCOMPARE(wrapper->audioApplicationInit(), 0);
  QTRY_COMPARE_WITH_TIMEOUT(m_spies->initStatus.count(), 2, 15000);
  QCOMPARE(m_spies->initStatus.last().at(0).toBool(), true);
  m_wrapper = wrapper;
  m_wrapper->audioCallStart();
  QVERIFY(m_spies->callConnected.wait(15000));
}

void TstSipCall::echoTail_data() {
  QTest::addColumn<QString>("configured");
  QTest::addColumn<int>("expected");
  QTest::newRow("zero") << "0" << 50;
  QTest::newRow("empty") << "" << 50;
  QTest::newRow("text") << "abc" << 50;
  QTest::newRow("value") << "120" << 120;
}

void TstSipCall::echoTail() {
  QFETCH(QString, configured);
  QFETCH(int, expected);
  QFile shipped(TestSupport::shippedConfigPath());
  QVERIFY(shipped.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(shipped.readAll());
  xml.replace("<AECLatency>50</AECLatency>", "<AECLatency>" + configured + "</AECLatency>");
  makeProgramFolderWithCa(m_certificates.caFile, xml);
  m_wrapper = startedWrapper(bridgeConfig(kFront), m_spies);
  QVERIFY(m_wrapper);
  QVERIFY(m_trace.contains(QString("echo canceller tail [%1 ms]").arg(expected)));
}

void TstSipCall::callCarriesConferenceHeaderMutesAndHangsUp() {
  const VOIPCallConfig config = bridgeConfig(kFront);
  QVERIFY(connectCall(config));
  QCOMPARE(m_spies->callConnecting.count(), 1);
  const QString expectedHeader = "INVITE sid=meeting 123;apin=4711;info=" +
                                 QString::fromStdString(testCipher(config.conferenceInfoKey, "ccode=42;hcode=17;bcode=905"));
  QCOMPARE(m_bridge.waitForLine("INVITE"), expectedHeader);
  QCOMPARE(m_bridge.waitForLine("ENCRYPTION 1"), QString("ENCRYPTION 1 %1").arg(int(3)));  // DTLS-SRTP
  QVERIFY(m_trace.contains("on_call_state [5] !!"));
  QVERIFY(m_trace.contains("callinfo.media_status [1] !!"));
  const QStringList cipherLines = m_trace.lines().filter("TLS cipher used: ");
  QVERIFY(!cipherLines.isEmpty());
  QVERIFY2(QRegularExpression("TLS cipher used: 0x00[0-9A-F]{4}/TLS-").match(cipherLines.first()).hasMatch() &&
               !cipherLines.first().contains("0x000000"),
           qPrintable(cipherLines.first()));

  // The client's sound reaches the bridge (muting is shown with real
  // devices in the device tests: file sound has no capture to mute).
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
  QCOMPARE(m_wrapper->muteMicrophone(), 0);
  QCOMPARE(m_wrapper->unmuteMicrophone(), 0);

  // Statistics come from the live call; the echo canceller is named.
  const CallStatisticsSnapshot stats = m_wrapper->callStatistics();
  QVERIFY2(m_trace.contains("AEC - EC stat: Speex, tail 50 ms"), qPrintable(m_trace.lines().filter("AEC").join('|')));
  QVERIFY(stats.receivedPackets != "0");
  QVERIFY(stats.sentPackets != "0");
  QVERIFY(stats.sentBytes != "0");

  m_wrapper->endAudioCall();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callDisConnected.isEmpty(), 10000);
  QTRY_COMPARE(m_spies->callHangup.count(), 1);
  QCOMPARE(m_spies->callHangup.first().at(0).toBool(), true);
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eCallEnded));
  QVERIFY(m_spies->callFailed.isEmpty());
  QVERIFY(!m_bridge.waitForLine("STATE 14").isEmpty());
  const QStringList states = stateChanges();
  QCOMPARE(states.mid(states.indexOf("11") + 1).join(","), QString("13,15,14,16,18,17"));

  // After the hang-up, statistics are empty again.
  QCOMPARE(m_wrapper->callStatistics().receivedPackets, std::string("0"));
}

void TstSipCall::callRequestedWhileStartingIsPlaced() {
  PjsipWrapper *wrapper = PjsipWrapper::getInstance();
  m_spies.reset(new WrapperSpies(wrapper));
  wrapper->voipCallConfig = bridgeConfig(kFront);
  wrapper->audioApplicationInit();
  wrapper->audioCallStart();
  m_wrapper = wrapper;
  QVERIFY(m_spies->callConnected.wait(15000));
  QVERIFY(m_trace.contains("PJSIP call waiting to complete pjsip init...."));
  QVERIFY(m_trace.contains("Call Need to be started..."));
}

void TstSipCall::bridgeEndsOrRefuses_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("bridgeState");
  QTest::addColumn<QString>("logLine");
  QTest::newRow("bridge hangs up") << "answer" << "hangup" << 14 << "on_call_state [6] !!";
  QTest::newRow("bridge holds") << "answer" << "hold" << 10 << "callinfo.media_status [3] !!";
  QTest::newRow("busy 486") << "busy" << "" << 14 << "on_call_state [6] !!";
  QTest::newRow("not found 404") << "notfound" << "" << 14 << "on_call_state [6] !!";
  QTest::newRow("unavailable 503") << "unavailable" << "" << 14 << "on_call_state [6] !!";
}

void TstSipCall::bridgeEndsOrRefuses() {
  QFETCH(QString, answer);
  QFETCH(QString, action);
  QFETCH(int, bridgeState);
  QFETCH(QString, logLine);
  m_bridge.send(answer);
  m_wrapper = startedWrapper(bridgeConfig(kFront), m_spies);
  QVERIFY(m_wrapper);
  m_wrapper->audioCallStart();
  if (!action.isEmpty()) {
    QVERIFY(m_spies->callConnected.wait(15000));
    QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
    m_bridge.send(action);
  }
  QVERIFY(!m_bridge.waitForLine(QString("STATE %1").arg(bridgeState)).isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callFailed.isEmpty(), 10000);
  QCOMPARE(m_spies->lastFailure(), int(VOIPCALL::eCallFailed));
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eNoCallAfterFailure));
  QVERIFY(m_spies->callDisConnected.isEmpty());
  QVERIFY(m_trace.contains(logLine));

  // The controller hangs up after a failure; a call still up (held) ends,
  // one the bridge already ended counts as hung up.
  m_wrapper->endAudioCall();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callDisConnected.isEmpty(), 10000);
  QCOMPARE(m_spies->callHangup.first().at(0).toBool(), true);
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eCallEnded));
}

void TstSipCall::hangupWhileRinging() {
  m_bridge.send("silent");
  m_wrapper = startedWrapper(bridgeConfig(kFront), m_spies);
  QVERIFY(m_wrapper);
  m_wrapper->audioCallStart();
  QVERIFY(!m_bridge.waitForLine("INVITE").isEmpty());
  QTRY_COMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eCallInProgress));
  m_wrapper->endAudioCall();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callDisConnected.isEmpty(), 10000);
  QVERIFY(m_spies->callConnected.isEmpty());
  QVERIFY(m_spies->callFailed.isEmpty());
  QVERIFY(!m_bridge.waitForLine("STATE 14").isEmpty());
}

void TstSipCall::callOperationsAsTheCallEnds_data() {
  QTest::addColumn<QString>("bridgeAction");
  QTest::newRow("the bridge hangs up") << "hangup";
  QTest::newRow("own hang-up") << "";
}

// The meeting's mute state, a device choice, the statistics or a hang-up
// may reach the stack as the call ends, when the stack still holds the call
// but has dropped its streams. They run here inside the stack's report of
// the end, the moment that is otherwise met only now and then, and find the
// call gone.
void TstSipCall::callOperationsAsTheCallEnds() {
  QFETCH(QString, bridgeAction);
  QVERIFY(connectCall(bridgeConfig(kFront)));
  QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
  int captureId = -1, playbackId = -2;
  m_wrapper->getDefaultAudioDevice(captureId, playbackId);
  std::atomic<int> muteStatus{-100};
  std::atomic<bool> done{false};
  auto operateOnTheEndingCall = [&] {
    muteStatus = m_wrapper->muteMicrophone();
    m_wrapper->unmuteMicrophone();
    m_wrapper->setDefaultAudioDevice(captureId, playbackId, true);
    m_wrapper->callStatistics();
    m_wrapper->endAudioCall();
    done = true;
  };
  const QMetaObject::Connection failed =
      connect(m_wrapper, &PjsipWrapper::sig_callFailed, this, operateOnTheEndingCall, Qt::DirectConnection);
  const QMetaObject::Connection ended =
      connect(m_wrapper, &PjsipWrapper::sig_callDisConnected, this, operateOnTheEndingCall, Qt::DirectConnection);
  if (bridgeAction.isEmpty())
    m_wrapper->endAudioCall();
  else
    m_bridge.send(bridgeAction);
  QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
  disconnect(failed);
  disconnect(ended);
  QCOMPARE(muteStatus.load(), 0);
  QTRY_COMPARE_WITH_TIMEOUT(m_wrapper->pjsipState(), int(PjsipWrapper::eCallEnded), 10000);
  QCOMPARE(m_wrapper->callStatistics().receivedPackets, std::string("0"));
}

void TstSipCall::tlsPeerIsChecked_data() {
  QTest::addColumn<QString>("bundle");  // the CA bundle the configuration names; empty: none named
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("checkedAgainst");  // the bundle the stack is given
  const QString named = TestSupport::sandbox() + "/program/resource/cacert.pem";
  QTest::newRow("certificate of an unknown CA") << "other CA" << kFront << named;
  QTest::newRow("host name not in the certificate") << "test CA" << QString("localhost:%1").arg(kTlsPort) << named;
  QTest::newRow("named bundle missing") << "missing" << kFront << named;
  QTest::newRow("none named: the system's store") << "" << kFront << QString("/etc/ssl/certs/ca-certificates.crt");
}

void TstSipCall::tlsPeerIsChecked() {
  QFETCH(QString, bundle);
  QFETCH(QString, host);
  QFETCH(QString, checkedAgainst);
  if (bundle.isEmpty())
    TestSupport::makeProgramFolder();
  else
    makeProgramFolderWithCa(bundle == "other CA" ? m_certificates.otherCaFile
                            : bundle == "test CA" ? m_certificates.caFile
                                                  : TestSupport::sandbox() + "/no-such-ca.pem");
  m_wrapper = startedWrapper(bridgeConfig(host), m_spies);
  QVERIFY(m_trace.contains("SIP TLS peers are checked against " + checkedAgainst));
  QVERIFY(m_wrapper);
  m_wrapper->audioCallStart();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callFailed.isEmpty(), 15000);
  QCOMPARE(m_spies->lastFailure(), int(VOIPCALL::eCallFailed));
  QVERIFY(m_spies->callConnected.isEmpty());
  QVERIFY(m_bridge.waitForLine("INVITE", 500).isEmpty());
}

// Secrets never reach a file the program or the stack wrote, nor the log;
// the stack's folder and its DTLS key are private.
void TstSipCall::nothingSecretReachesDiskOrLog() {
  VOIPCallConfig config = bridgeConfig(kFront);
  config.attendeePin = "90817263";
  config.turnUser = "turnuser";
  QVERIFY(connectCall(config));
  QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
  m_wrapper->endAudioCall();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callDisConnected.isEmpty(), 10000);
  destroyWrapper(m_wrapper);
  m_wrapper = nullptr;

  const QList<QByteArray> secrets = {QByteArray::fromStdString(config.sipUserPassword),
                                     QByteArray::fromStdString(config.attendeePin),
                                     QByteArray::fromStdString(config.turnPassword),
                                     QByteArray::fromStdString(config.conferenceInfoKey)};
  const QString sandbox = TestSupport::sandbox();
  const QString fileWithSecret = fileHoldingOneOf(secrets);
  QVERIFY2(fileWithSecret.isEmpty(), qPrintable(fileWithSecret + " holds a secret"));
  bool sawBridgeAddress = false;
  for (const QString &line : m_trace.lines()) {
    for (const QByteArray &secret : secrets)
      QVERIFY2(!line.contains(QString::fromUtf8(secret)), qPrintable(line.left(300)));
    sawBridgeAddress = sawBridgeAddress || line.contains("sip:bridge:******@");
  }
  QVERIFY(sawBridgeAddress);

  const QString stackFolder = sandbox + "/data/PlixConference/sip";
  QCOMPARE(QFileInfo(stackFolder).permissions() & 0x0077, QFileDevice::Permissions());
  const QFileInfo key(stackFolder + "/linphone-dtls-default-identity.pem");
  QVERIFY(key.exists());
  QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

void TstSipCall::redirectToPlainTransportIsRefused() {
  constexpr int kPlainTarget = 5095;
  QUdpSocket plainTarget;
  QVERIFY(plainTarget.bind(QHostAddress::LocalHost, kPlainTarget));
  SippPeer sipp;
  QVERIFY(sipp.serve("redirect.xml", kSippPort, {"-set", "target", QString::number(kPlainTarget)}));
  m_wrapper = startedWrapper(bridgeConfig(kFront, "sipp"), m_spies);
  QVERIFY(m_wrapper);
  m_wrapper->audioCallStart();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callFailed.isEmpty(), 15000);
  QCOMPARE(m_spies->lastFailure(), int(VOIPCALL::eCallFailed));
  QCOMPARE(sipp.waitForExit(), 0);
  QTest::qWait(200);
  QVERIFY(!plainTarget.hasPendingDatagrams());
}

void TstSipCall::answerWithoutKeysFails() {
  Timings::instance().sipSrtpKeyWaitMs = 1500;
  SippPeer sipp;
  QVERIFY(sipp.serve("nodtls.xml", kSippPort));
  m_wrapper = startedWrapper(bridgeConfig(kFront, "sipp"), m_spies);
  QVERIFY(m_wrapper);
  m_wrapper->audioCallStart();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callFailed.isEmpty(), 15000);
  QCOMPARE(m_spies->lastFailure(), int(VOIPCALL::eCallFailed));
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eNoCallAfterFailure));
  m_wrapper->endAudioCall();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callDisConnected.isEmpty(), 10000);
  QCOMPARE(sipp.waitForExit(), 0);
  Timings::instance().sipSrtpKeyWaitMs = Timings().sipSrtpKeyWaitMs;
}

// While the call runs, requests that nobody asked for reach the client over
// its TLS connection: it answers them, refuses an incoming call and keeps
// its own call.
void TstSipCall::strayRequestsAnsweredAndIncomingCallRefused() {
  QVERIFY(connectCall(bridgeConfig(kFront)));
  SippPeer sipp;
  const QString client = QString("sip:client@127.0.0.1:%1;transport=tcp").arg(kFrontTcpPort);
  QVERIFY(sipp.call("strayrequests.xml", kSippPort + 2, kFrontTcpPort, {"-set", "ruri", client}));
  QCOMPARE(sipp.waitForExit(), 0);
  QVERIFY(m_trace.contains("Incoming call from ["));
  QVERIFY(m_spies->callFailed.isEmpty());
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eCallInProgress));
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
}

// The bridge vanishes without a word: the media stops, and the call counts
// as lost to the network.
void TstSipCall::lostBridgeIsANetworkFailure() {
  QVERIFY(connectCall(bridgeConfig(kFront)));
  QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
  m_bridge.kill();
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callFailed.isEmpty(), 20000);
  QCOMPARE(m_spies->lastFailure(), int(VOIPCALL::eCallNetworkFailed));
  const QString sandbox = TestSupport::sandbox();
  QVERIFY(m_bridge.start(sandbox + "/bridge", kBridgePort, sandbox + "/bridge-tone.wav"));
}

// The handshake captured on the loopback: every DTLS datagram the client
// sends holds exactly one whole record and stays within the MTU. The
// bridge helper (whose stack packs records) answers as the DTLS client, so
// the client's datagrams are those from the ports that sent ServerHello.
void TstSipCall::dtlsRecordsLeaveOneByDatagram() {
  const QString pcap = TestSupport::sandbox() + "/handshake.pcapng";
  PeerProcess capture;
  QVERIFY(capture.start("dumpcap", {"-q", "-i", "lo", "-f", "udp", "-w", pcap},
                        TestSupport::artifactsDir() + "/dumpcap.log"));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pcap).size() > 0, 10000);
  QVERIFY(connectCall(bridgeConfig(kFront)));
  QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(m_trace.contains("DTLS records sent one per datagram [1]"), 5000);
  QTest::qWait(300);
  capture.stop();

  QProcess tshark;
  tshark.start("tshark", {"-r", pcap, "-Y", "dtls", "-T", "fields", "-E", "separator=/t", "-e", "udp.srcport",
                          "-e", "udp.length", "-e", "dtls.record.length", "-e", "dtls.handshake.type"});
  QVERIFY(tshark.waitForFinished(30000));
  QMap<QString, QList<QStringList>> datagramsByPort;
  for (const QString &line : QString::fromUtf8(tshark.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split('\t');
    if (fields.size() >= 3) datagramsByPort[fields.at(0)] << fields;
  }
  int checked = 0;
  for (const QList<QStringList> &datagrams : datagramsByPort) {
    const bool clientPort = std::any_of(datagrams.begin(), datagrams.end(), [](const QStringList &fields) {
      return fields.value(3).split(',').contains("2");  // ServerHello
    });
    if (!clientPort) continue;
    for (const QStringList &fields : datagrams) {
      const QStringList records = fields.at(2).split(',');
      QCOMPARE(records.size(), 1);
      QCOMPARE(fields.at(1).toInt() - 8, records.first().toInt() + 13);
      QVERIFY(fields.at(1).toInt() - 8 <= 1350);
      ++checked;
    }
  }
  QVERIFY2(checked >= 5, qPrintable(QString::number(checked)));

  // The filter of each DTLS context goes with the context.
  QVERIFY(DtlsDatagramFilter::activeContexts() > 0);
  destroyWrapper(m_wrapper);
  m_wrapper = nullptr;
  QCOMPARE(DtlsDatagramFilter::activeContexts(), 0);
}

// The offer's connection address ("c=IN IP4 ..." or "c=IN IP6 ...") of the
// first INVITE in the trace; empty when none was sent.
QString TstSipCall::offeredMediaAddress() const {
  for (const QString &line : m_trace.lines()) {
    if (!line.contains("INVITE sip:")) continue;
    const QRegularExpressionMatch match = QRegularExpression("c=IN IP[46] ([0-9A-Fa-f:.]+)").match(line);
    if (match.hasMatch()) return match.captured(1);
  }
  return QString();
}

// The source address of the last INVITE that reached the TLS front, as the
// front logged it.
QString TstSipCall::inviteSourceAtTheFront() {
  QFile log(TestSupport::sandbox() + "/kamailio/kamailio.log");
  if (!log.open(QIODevice::ReadOnly)) return QString();
  QString source;
  const QRegularExpression request("request INVITE \\S+ from tls:(.+):[0-9]+$");
  for (const QString &line : QString::fromUtf8(log.readAll()).split('\n')) {
    const QRegularExpressionMatch match = request.match(line.trimmed());
    if (match.hasMatch()) source = match.captured(1).remove('[').remove(']');
  }
  return source;
}

// The namespace's default routes leave by 10.213.0.1 and fd00:213::1. The
// offer names the address the packets to the bridge leave from, of the
// bridge address's family and the same the SIP connection comes from: a
// loopback one for the bridge on the loopback, the second interface's for
// a bridge there, an IPv6 one for an IPv6 bridge, and for a name of both
// families the one of the family the system prefers for it. Each time the
// secure media flow both ways.
void TstSipCall::mediaAddressFollowsTheBridge_data() {
  QTest::addColumn<QString>("bridge");
  QTest::addColumn<QString>("mediaAddress");
  QTest::newRow("loopback") << kFront << "127.0.0.1";
  QTest::newRow("second interface, IPv4") << QString("%1:%2").arg(kSecondAddress).arg(kTlsPort) << kSecondAddress;
  QTest::newRow("second interface, IPv6") << QString("[%1]:%2").arg(kSecondAddress6).arg(kTlsPort)
                                          << kSecondAddress6;
  QTest::newRow("name of both families, IPv6 preferred") << QString("%1:%2").arg(kBridgeName).arg(kTlsPort)
                                                         << QString(kSecondAddress6);
  QTest::newRow("name of both families, IPv4 preferred") << QString("%1:%2").arg(kIpv4FirstBridgeName).arg(kTlsPort)
                                                         << QString(kFirstAddress);
}

void TstSipCall::mediaAddressFollowsTheBridge() {
  if (!hasSecondInterface()) QSKIP("needs the private network namespace");
  QFETCH(QString, bridge);
  QFETCH(QString, mediaAddress);
  const QList<QHostAddress> resolved = QHostInfo::fromName(bridge.section(':', 0, 0)).addresses();
  if (bridge.startsWith(kIpv4FirstBridgeName) && resolved.value(0) != QHostAddress(QString(kFirstAddress)))
    QSKIP("this system has no address preferences to change (/etc/gai.conf)");
  QVERIFY(connectCall(bridgeConfig(bridge)));
  const QString offered = offeredMediaAddress();
  const QString signalledFrom = inviteSourceAtTheFront();
  qInfo("media offered on %s, SIP from %s", qPrintable(offered), qPrintable(signalledFrom));
  QCOMPARE(offered, signalledFrom);
  QCOMPARE(offered, mediaAddress);
  QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(receivedFromBridge(), 10000);
  QVERIFY(m_spies->callFailed.isEmpty());
}

// More than 50 packets of the bridge's sound have been received.
bool TstSipCall::receivedFromBridge() const {
  const QString count = QString::fromStdString(m_wrapper->callStatistics().receivedPackets);
  return count.endsWith('K') || count.endsWith('M') || count.toInt() > 50;
}

// A bridge that offers ICE: the client gathers a relayed candidate from the
// TURN server over TCP with the configured user and password, and ICE
// connects the media.
void TstSipCall::iceWithTurnOverTcp() {
  VOIPCallConfig config = bridgeConfig(kFront);
  PeerProcess turn;
  QVERIFY(startTurnServer(turn, config));
  m_bridge.send("ice");
  QVERIFY(connectCall(config));
  QCOMPARE(offeredMediaAddress(), QString("127.0.0.1"));  // the relay comes on top as a candidate
  QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
  auto bridgeIceState = [this] {
    m_bridge.send("icestate");
    return m_bridge.waitForLine("ICE ").mid(4).toInt();
  };
  // 3 to 5: connected directly, through a NAT or through the relay.
  QTRY_VERIFY_WITH_TIMEOUT(bridgeIceState() >= 3, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
  // With ICE completed, the statistics name the candidates of the pair it
  // selected, for RTP and RTCP.
  const QRegularExpression candidate("^(\\[[0-9a-f:]+\\]|[0-9.]+):[0-9]+:udp:(host|srflx|prflx|relay)$");
  QTRY_VERIFY_WITH_TIMEOUT(
      candidate.match(QString::fromStdString(m_wrapper->callStatistics().rtpRemoteAddress)).hasMatch(), 10000);
  const CallStatisticsSnapshot stats = m_wrapper->callStatistics();
  qInfo("RTP %s -> %s, RTCP %s -> %s", stats.rtpLocalAddress.c_str(), stats.rtpRemoteAddress.c_str(),
        stats.rtcpLocalAddress.c_str(), stats.rtcpRemoteAddress.c_str());
  for (const std::string &text :
       {stats.rtpLocalAddress, stats.rtpRemoteAddress, stats.rtcpLocalAddress, stats.rtcpRemoteAddress})
    QVERIFY2(candidate.match(QString::fromStdString(text)).hasMatch(), text.c_str());
  const QStringList allocations = turn.lines().filter("ALLOCATE processed, success");
  QVERIFY(!allocations.isEmpty());
  QVERIFY(allocations.first().contains("user <plixturn>"));
  QVERIFY(!turn.lines().filter(QRegularExpression("(?i)tcp.*connected|connected.*tcp")).isEmpty());
  QVERIFY(!m_trace.contains(QString::fromStdString(config.turnPassword)));
  turn.stop();
  destroyWrapper(m_wrapper);
  m_wrapper = nullptr;
  const QString fileWithSecret = fileHoldingOneOf({QByteArray::fromStdString(config.turnPassword),
                                                   QByteArray::fromStdString(config.sipUserPassword)});
  QVERIFY2(fileWithSecret.isEmpty(), qPrintable(fileWithSecret + " holds a secret"));
}

// A bridge that answers without ICE sends its media to the offer's
// connection address and has no permission on the TURN server: the offer
// names the host candidate of the bridge's family there (the relayed one,
// IPv4 here, is still offered to ICE), so the secure media flow both ways,
// also beside the dual-stack namespace's default routes. The answer without
// ICE ends the call's TURN clients at once: their connections to the TURN
// server are shut, so the stack's thread does not wait on their reads.
void TstSipCall::turnWithBridgeWithoutIce_data() {
  QTest::addColumn<QString>("bridge");
  QTest::addColumn<QString>("mediaAddress");
  QTest::newRow("loopback") << kFront << "127.0.0.1";
  QTest::newRow("IPv4") << QString("%1:%2").arg(kSecondAddress).arg(kTlsPort) << kSecondAddress;
  QTest::newRow("IPv6") << QString("[%1]:%2").arg(kSecondAddress6).arg(kTlsPort) << kSecondAddress6;
}

void TstSipCall::turnWithBridgeWithoutIce() {
  QFETCH(QString, bridge);
  QFETCH(QString, mediaAddress);
  if (!hasSecondInterface() && bridge != kFront) QSKIP("needs the private network namespace");
  VOIPCallConfig config = bridgeConfig(bridge);
  PeerProcess turn;
  QVERIFY(startTurnServer(turn, config));
  const int shutBefore = TurnClientEnd::connectionsShut();
  QVERIFY(connectCall(config));
  QString offer;
  for (const QString &line : m_trace.lines())
    if (line.contains("INVITE sip:") && line.contains("m=audio")) offer = line;
  const QString offeredPort = QRegularExpression("m=audio ([0-9]+) ").match(offer).captured(1);
  QVERIFY(offer.contains("typ relay"));
  QVERIFY(offer.contains(QRegularExpression(QString(" %1 typ host").arg(offeredPort))));
  QCOMPARE(offeredMediaAddress(), mediaAddress);
  QVERIFY(!m_bridge.waitForLine("ENCRYPTION 1").isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(receivedFromBridge(), 10000);
  QVERIFY(m_spies->callFailed.isEmpty());
  QVERIFY(TurnClientEnd::connectionsShut() > shutBefore);
  // Without ICE the statistics show the media socket's own address.
  const QString local = QString::fromStdString(m_wrapper->callStatistics().rtpLocalAddress);
  QCOMPARE(local.section(':', 0, -2).remove('[').remove(']'), mediaAddress);
  turn.stop();
}

// The client's connection to the TURN server is not up yet when ICE sends
// its first allocate request: the server cannot be reached (its
// connection refused) until that request has left, and the client connects
// at its next attempt. Every allocate request the client sent reaches the
// server, so the call never waits for ICE to send one again.
void TstSipCall::turnRequestsSentBeforeTheConnectionArrive() {
  VOIPCallConfig config = bridgeConfig(kFront);
  PeerProcess turn;
  QVERIFY(startTurnServer(turn, config));
  TurnRelay relay(quint16(QString::fromStdString(config.turnServer).section(':', 1).toInt()));
  config.turnServer = QString("127.0.0.1:%1").arg(kTurnRelayPort).toStdString();
  m_wrapper = startedWrapper(config, m_spies);
  QVERIFY(m_wrapper);
  m_wrapper->audioCallStart();
  const QString sent = "ice: Send TURN allocate request";
  QTRY_VERIFY_WITH_TIMEOUT(m_trace.contains(sent), 10000);
  QVERIFY(relay.listen(kTurnRelayPort));
  QVERIFY(m_spies->callConnected.wait(15000) || !m_spies->callConnected.isEmpty());
  QVERIFY(!turn.lines().filter("ALLOCATE processed, success").isEmpty());
  const int requests = m_trace.lines().filter(sent).size();
  qInfo("the client sent %d allocate requests", requests);
  QVERIFY(requests >= 2);
  QTRY_COMPARE_WITH_TIMEOUT(relay.allocateRequests(), requests, 5000);
  QVERIFY(m_spies->callFailed.isEmpty());
  turn.stop();
}

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QCoreApplication app(argc, argv);
  TstSipCall test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sipcall.moc"
