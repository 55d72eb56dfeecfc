/*
 * Checks how NetworkInterface picks a proxy and signals changes of proxy, connectivity and local
 * address. The surroundings are local: environment variables and stored preferences for the proxy,
 * a fake network manager on the session bus, and loopback servers as probe targets. initTestCase
 * puts these in place before it first asks for the singleton, which all tests then share. Changes
 * are noticed by a periodic check, so the tests change the surroundings and wait for a signal or a
 * trace line.
 */
#include <QSettings>
#include <QTcpServer>
#include <QtTest>

#include "fakenetworkmanager.h"
#include "shell/networkinterface.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

const char *const kProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy"};

// Variables inherited from the shell that starts the test would otherwise decide the rows for the
// automatic setting.
void clearProxyEnvironment() {
  for (const char *name : kProxyVariables) qunsetenv(name);
}

// The QSettings object ends with this function, which writes the values out before the caller goes
// on. Type 0 is the automatic setting, 1 an HTTP proxy and 2 a SOCKS proxy.
void setProxyPreferences(int type, const QString &host = QString(), int port = 0) {
  QSettings store("Plix Communications", "PlixConference");
  store.setValue("ProxyType", type);
  store.setValue("ProxyHost", host);
  store.setValue("ProxyPort", port);
}

// Counts the signals that carry exactly this pair. A lost connection with an unchanged address,
// for example, is counted under false, false.
int signalsWith(const QSignalSpy &spy, bool status, bool ipChanged) {
  int count = 0;
  for (const QList<QVariant> &arguments : spy)
    if (arguments.at(0).toBool() == status && arguments.at(1).toBool() == ipChanged) ++count;
  return count;
}

// Counts address changes whatever network status was sent along with them.
int addressChanges(const QSignalSpy &spy) {
  return signalsWith(spy, true, true) + signalsWith(spy, false, true);
}

}  // namespace

class TestNetworkInterface : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void proxySettings_data();
  void proxySettings();
  void systemProxyChangeIsSignalledUntilHandedOut();
  void connectivityChangeIsSignalled();
  void localAddressChangeIsSignalled();

 private:
  // One capture serves all tests, so its lines add up until clear is called.
  TestSupport::TraceCapture m_trace;
  FakeNetworkManager m_networkManager;
  QTcpServer m_ipv4Server;
  QTcpServer m_ipv6Server;
};

void TestNetworkInterface::initTestCase() {
  TestSupport::makeProgramFolder();
  FakeNetworkManager::useSessionBusAsSystemBus();
  QVERIFY(m_networkManager.start(FakeNetworkManager::ConnectivityFull,
                                 FakeNetworkManager::StateConnectedGlobal));
  clearProxyEnvironment();
  // Without a port argument the system picks a free one, which is why the probe target is set from
  // serverPort.
  QVERIFY(m_ipv4Server.listen(QHostAddress::LocalHost));
  NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", m_ipv4Server.serverPort());
  // Shortened before the singleton is first used, so that many checks fit into the default waiting
  // time of the signal spies and QTRY macros.
  Timings::instance().networkCheckPeriodMs = 50;
  QVERIFY(NetworkInterface::getInstance()->isNetworkAvailable());
}

void TestNetworkInterface::init() {
  clearProxyEnvironment();
  setProxyPreferences(0);
}

void TestNetworkInterface::proxySettings_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("host");
  QTest::addColumn<int>("port");
  QTest::addColumn<QByteArray>("environment");  // NAME=value lines
  QTest::addColumn<bool>("hasProxy");
  QTest::addColumn<QString>("hostPort");

  QTest::newRow("HTTP") << 1 << "proxy" << 8080 << QByteArray() << true << "proxy:8080";
  // A SOCKS host gets the socks4 scheme in front unless it already begins with socks in upper or
  // lower case. The next rows show that this holds even for a plain host name such as
  // SocksGate.example, and that an HTTP host gets no scheme.
  QTest::newRow("SOCKS") << 2 << "proxy" << 1080 << QByteArray() << true
                         << "socks4://proxy:1080";
  QTest::newRow("SOCKS host with its own scheme")
      << 2 << "SOCKS5://proxy" << 1080 << QByteArray() << true << "SOCKS5://proxy:1080";
  QTest::newRow("SOCKS host starting with socks")
      << 2 << "SocksGate.example" << 1080 << QByteArray() << true << "SocksGate.example:1080";
  QTest::newRow("HTTP host starting with socks")
      << 1 << "socks.example" << 3128 << QByteArray() << true << "socks.example:3128";
  // A manual type counts as having a proxy even with nothing filled in; host and port are still
  // joined, which gives :0.
  QTest::newRow("manual without host") << 1 << "" << 0 << QByteArray() << true << ":0";
  QTest::newRow("manual wins over the system")
      << 1 << "mine" << 80 << QByteArray("https_proxy=http://system.example:3128") << true
      << "mine:80";
  // The scheme of a proxy from the environment is dropped, leaving host and port, also for the
  // SOCKS row below.
  QTest::newRow("automatic, https_proxy")
      << 0 << "" << 0 << QByteArray("https_proxy=http://system.example:3128") << true
      << "system.example:3128";
  QTest::newRow("automatic, only http_proxy")
      << 0 << "" << 0 << QByteArray("http_proxy=http://plain.example:8000") << true
      << "plain.example:8000";
  QTest::newRow("automatic, SOCKS in the environment")
      << 0 << "" << 0 << QByteArray("https_proxy=socks5://sockssys.example:1080") << true
      << "sockssys.example:1080";
  QTest::newRow("automatic, server excluded by no_proxy")
      << 0 << "" << 0
      << QByteArray("https_proxy=http://system.example:3128\nno_proxy=conference.plix.example")
      << false << "";
  QTest::newRow("automatic, none") << 0 << "" << 0 << QByteArray() << false << "";
}

void TestNetworkInterface::proxySettings() {
  QFETCH(int, type);
  QFETCH(QString, host);
  QFETCH(int, port);
  QFETCH(QByteArray, environment);
  QFETCH(bool, hasProxy);
  QFETCH(QString, hostPort);
  setProxyPreferences(type, host, port);
  // An empty environment still splits into one empty piece, which is skipped. The first equals
  // sign ends the name, so the value may contain others.
  for (const QByteArray &line : environment.split('\n'))
    if (!line.isEmpty()) qputenv(line.left(line.indexOf('=')), line.mid(line.indexOf('=') + 1));
  NetworkInterface::getInstance()->setProxyCredentials("proxy user", "pa:ss wörd");

  const ProxyInfo info = NetworkInterface::getInstance()->getProxySettings();
  QCOMPARE(info.hasProxy, hasProxy);
  QCOMPARE(QString::fromStdString(info.hostPort), hostPort);
  QString storedUser, storedPassword;
  // The expected values are read back through Utilities. Without a proxy both fields must stay
  // empty although credentials are stored.
  Utilities::getInstance()->readProxyCredentials(storedUser, storedPassword);
  QCOMPARE(QString::fromUtf8(info.userName.c_str()), hasProxy ? storedUser : QString());
  QCOMPARE(QString::fromUtf8(info.password.c_str()), hasProxy ? storedPassword : QString());
}

void TestNetworkInterface::systemProxyChangeIsSignalledUntilHandedOut() {
  NetworkInterface *network = NetworkInterface::getInstance();
  // Asking for the settings also makes the present state, no proxy, the one that later checks
  // compare with.
  QVERIFY(!network->getProxySettings().hasProxy);
  QSignalSpy changed(network, &NetworkInterface::sig_ProxyChanged);

  qputenv("https_proxy", "http://new.example:3128");
  QVERIFY(changed.wait());
  QVERIFY(m_trace.contains("PROXY changed"));
  changed.clear();
  QVERIFY(changed.wait());  // repeated until somebody asks for the proxy

  // Handing out the list ends the repeated signal. The spy is then cleared of what it already
  // holds, and the direct call to CheckProxyChange compares at once, with no need to wait.
  QCOMPARE(network->getSystemProxyList(), QStringList{"new.example:3128"});
  changed.clear();
  network->CheckProxyChange();
  QCOMPARE(changed.count(), 0);

  setProxyPreferences(1, "manual", 8080);  // a manual proxy is not compared
  qputenv("https_proxy", "http://other.example:3128");
  network->CheckProxyChange();
  QCOMPARE(changed.count(), 0);
}

void TestNetworkInterface::connectivityChangeIsSignalled() {
  QSignalSpy changed(NetworkInterface::getInstance(), &NetworkInterface::sig_NetworkChanged);
  QVERIFY(m_networkManager.setConnectivity(FakeNetworkManager::ConnectivityNone));
  QTRY_COMPARE(signalsWith(changed, false, false), 1);
  QVERIFY(m_trace.contains("Network Change detected - Current: 0 Previous: 1"));
  QVERIFY(!NetworkInterface::getInstance()->isNetworkAvailable());

  QVERIFY(m_networkManager.setConnectivity(FakeNetworkManager::ConnectivityFull));
  QTRY_COMPARE(signalsWith(changed, true, false), 1);
  // The spy was not cleared, so this shows that the loss was signalled once in all, not at each
  // check.
  QCOMPARE(signalsWith(changed, false, false), 1);
}

void TestNetworkInterface::localAddressChangeIsSignalled() {
  if (!m_ipv6Server.listen(QHostAddress::LocalHostIPv6))
    QSKIP("No IPv6 loopback here to give a second local address");
  // Listening and closing again gives a port on which nobody answers. The number must be read
  // before close, after which serverPort returns 0.
  QTcpServer closed;
  QVERIFY(closed.listen(QHostAddress::LocalHost));
  const quint16 closedPort = closed.serverPort();
  closed.close();

  // The first answer only sets the baseline.
  QTRY_VERIFY(m_trace.contains("IP Address : 127.0.0.1"));
  QSignalSpy changed(NetworkInterface::getInstance(), &NetworkInterface::sig_NetworkChanged);

  NetworkInterface::setLocalAddressProbeTarget("::1", m_ipv6Server.serverPort());
  QTRY_COMPARE(addressChanges(changed), 1);
  QCOMPARE(signalsWith(changed, true, true), 1);
  QVERIFY(m_trace.contains("IPAddress Change detected - Current: ::1 Previous: 127.0.0.1"));

  // A probe that cannot connect is no change; the address it did not see
  // stays the one to compare with.
  m_trace.clear();
  NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", closedPort);
  QTRY_VERIFY(m_trace.contains("Could not determine local IPv4 address"));
  // Seeing ::1 again must not count: had the failed probe replaced the remembered address, this
  // step would have added a change of its own.
  NetworkInterface::setLocalAddressProbeTarget("::1", m_ipv6Server.serverPort());
  QTRY_VERIFY(m_trace.contains("IP Address : ::1"));
  NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", m_ipv4Server.serverPort());
  QTRY_COMPARE(addressChanges(changed), 2);
  QVERIFY(m_trace.contains("IPAddress Change detected - Current: 127.0.0.1 Previous: ::1"));
}

QTEST_GUILESS_MAIN(TestNetworkInterface)
#include "tst_networkinterface.moc"
