// The meeting bridge's parts as scripts/run.sh and the SIP tests start them:
// a TLS front whose port another program took is not taken for started (a
// port picked free can be taken before kamailio binds it), a stop ends the
// workers of a process too, and the bridge program listens on the port the
// system picks for it, and on no port that another program holds.
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "sipfront.h"
#include "sippeers.h"
#include "testsupport.h"

using namespace SipPeers;

namespace {

// True while the process runs (a zombie has ended).
bool isRunning(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray fields = stat.readAll();
  const int state = fields.lastIndexOf(')') + 2;
  return state > 1 && state < fields.size() && fields.at(state) != 'Z';
}

}  // namespace

class TstSipFront : public QObject {
  Q_OBJECT

 private:
  TestCertificates m_certificates;
  QString m_tone;

 private slots:
  void initTestCase();
  void frontOnATakenPortIsNotStarted();
  void stopEndsTheWorkersToo();
  void bridgeListensOnThePortTheSystemPicks();
  void bridgeOnATakenPortEnds();
};

void TstSipFront::initTestCase() {
  QVERIFY(m_certificates.make(TestSupport::sandbox() + "/certificates"));
  m_tone = TestSupport::sandbox() + "/tone.wav";
  writeToneWav(m_tone, 500);
}

void TstSipFront::frontOnATakenPortIsNotStarted() {
  // Another program listens there and never speaks TLS: kamailio cannot bind
  // the port and ends, and what answers there is not the front.
  QTcpServer other;
  QVERIFY(other.listen(QHostAddress::LocalHost, 0));
  KamailioFront front;
  const int bridge = SipFront::freePort();
  QVERIFY(!front.start(TestSupport::sandbox() + "/taken", m_certificates, other.serverPort(), SipFront::freePort(),
                       bridge, bridge));

  KamailioFront free;
  QVERIFY(free.start(TestSupport::sandbox() + "/free", m_certificates, SipFront::freePort(), SipFront::freePort(),
                     bridge, bridge));
}

void TstSipFront::stopEndsTheWorkersToo() {
  // A process that lets its worker outlive it, and does not end on SIGTERM.
  QProcess process;
  SipFront::startTiedToParent(process, "KILL", "bash", {"-c", "trap '' TERM; sleep 600 & echo $!; wait"});
  QVERIFY(process.waitForStarted(5000));
  QVERIFY(process.canReadLine() || process.waitForReadyRead(10000));
  const qint64 worker = process.readLine().trimmed().toLongLong();
  QVERIFY(isRunning(worker));
  SipFront::stopTied(process, 200);
  QCOMPARE(process.state(), QProcess::NotRunning);
  QTRY_VERIFY_WITH_TIMEOUT(!isRunning(worker), 5000);
}

void TstSipFront::bridgeListensOnThePortTheSystemPicks() {
  BridgeHelper bridge;
  QVERIFY(bridge.start(TestSupport::sandbox() + "/picked", 0, m_tone));
  const QString line = bridge.lines().filter(QRegularExpression("^PORT ")).value(0);
  const int port = line.section(' ', 1).toInt();
  QVERIFY2(port > 0, qPrintable(line));
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, quint16(port));
  QVERIFY(probe.waitForConnected(5000));
}

void TstSipFront::bridgeOnATakenPortEnds() {
  QTcpServer other;
  QVERIFY(other.listen(QHostAddress::LocalHost, 0));
  BridgeHelper bridge;
  QVERIFY(!bridge.start(TestSupport::sandbox() + "/taken-bridge", other.serverPort(), m_tone));
  QCOMPARE(bridge.waitForExit(), 1);
  QVERIFY(bridge.lines().filter("READY").isEmpty());
}

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QCoreApplication app(argc, argv);
  TstSipFront test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sipfront.moc"
