/*
 * Checks how the program decides whether there is internet, first from NetworkManager's answer
 * and, when that does not come, from the kernel's routing tables. One fake NetworkManager serves
 * the whole run: it is started once, given new values for each row, then frozen and stopped. The
 * parsing of the routing tables is tested apart from it, on fixed text.
 */
#include <QFile>
#include <QtTest>

#include "fakenetworkmanager.h"
#include "platform/connectivity.h"
#include "shell/platformbridge.h"
#include "testsupport.h"

namespace {

const int kTimeoutMs = 2000;

// A file that cannot be opened reads as empty, the same as a table without routes;
// /proc/net/ipv6_route is missing where the kernel has no IPv6.
QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the expected answer from the tables of the machine running the test, so the fallback can
// be checked with or without a network.
bool routesSayInternet() {
  return Platform::Connectivity::hasDefaultRoute(readFile("/proc/net/route"),
                                                 readFile("/proc/net/ipv6_route"));
}

const char kIpv4Header[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

}  // namespace

class TestConnectivity : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void answerOfNetworkManager_data();
  void answerOfNetworkManager();
  // QtTest runs the slots in the order declared here. This one stops the fake service for good, so
  // tests that need its answers have to stand before it.
  void routingTablesWhenNetworkManagerDoesNotAnswer();
  void defaultRoute_data();
  void defaultRoute();

 private:
  FakeNetworkManager m_networkManager;
};

void TestConnectivity::initTestCase() {
  PlatformBridge::installTraceLog();
  // Has to precede the first hasInternet() call, since a system bus connection already open would
  // not follow the changed environment.
  FakeNetworkManager::useSessionBusAsSystemBus();
  QVERIFY(m_networkManager.start(FakeNetworkManager::ConnectivityFull,
                                 FakeNetworkManager::StateConnectedGlobal));
}

void TestConnectivity::answerOfNetworkManager_data() {
  QTest::addColumn<uint>("connectivity");
  QTest::addColumn<uint>("state");
  QTest::addColumn<bool>("internet");
  QTest::newRow("full") << 4u << 70u << true;
  QTest::newRow("none") << 1u << 20u << false;
  // The state is 70 as in the first row, yet the answer is no: a known connectivity outweighs the
  // state.
  QTest::newRow("captive portal") << 2u << 70u << false;
  QTest::newRow("limited") << 3u << 70u << false;
  // Connectivity 0 says nothing, so the state decides: 70 gives yes here, 50 gives no in the next
  // row.
  QTest::newRow("unknown, connected globally") << 0u << 70u << true;
  QTest::newRow("unknown, connected locally") << 0u << 50u << false;
}

void TestConnectivity::answerOfNetworkManager() {
  QFETCH(uint, connectivity);
  QFETCH(uint, state);
  QFETCH(bool, internet);
  QVERIFY(m_networkManager.setConnectivity(connectivity));
  QVERIFY(m_networkManager.setState(state));
  QCOMPARE(Platform::Connectivity::hasInternet(kTimeoutMs), internet);
}

void TestConnectivity::routingTablesWhenNetworkManagerDoesNotAnswer() {
  TestSupport::TraceCapture trace;
  // The service now says no internet, so on a machine with a default route an answer taken from it
  // instead of the tables would show.
  QVERIFY(m_networkManager.setConnectivity(FakeNetworkManager::ConnectivityNone));
  QVERIFY(m_networkManager.setState(FakeNetworkManager::StateDisconnected));

  m_networkManager.suspend();  // a hung daemon costs the caller only the timeout
  QCOMPARE(Platform::Connectivity::hasInternet(200), routesSayInternet());
  // Needed before stop(), because a frozen process does not react to the request to terminate.
  m_networkManager.resume();

  m_networkManager.stop();
  QCOMPARE(Platform::Connectivity::hasInternet(kTimeoutMs), routesSayInternet());
  // Two lookups failed, one on the frozen service and one on the stopped one, but the trace may
  // mention it only once.
  QCOMPARE(trace.lines().filter("NetworkManager connectivity is unavailable").size(), 1);
}

void TestConnectivity::defaultRoute_data() {
  QTest::addColumn<QByteArray>("ipv4");
  QTest::addColumn<QByteArray>("ipv6");
  QTest::addColumn<bool>("route");
  const QByteArray header(kIpv4Header);
  const QByteArray v6Reject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
  QTest::newRow("IPv4 default route") << header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                      << v6Reject << true;
  QTest::newRow("IPv4 local network only")
      << header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n" << v6Reject
      << false;
  // Only the flags differ from the first row: 0002 lacks the lowest bit, which marks a route as
  // up, while 0003 has it.
  QTest::newRow("IPv4 default route that is down")
      << header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n" << QByteArray()
      << false;
  QTest::newRow("IPv4 default route on loopback")
      << header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n" << QByteArray()
      << false;
  // The rejecting entry follows the usable one, so it must not cancel a route already found.
  QTest::newRow("IPv6 default route")
      << header
      << QByteArray("00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                    "fe800000000000000000000000000001 00000400 00000001 00000000 00450003     "
                    "eth0\n") + v6Reject
      << true;
  // Unlike the shared loopback entry, this one is on eth0 and its flags end in 0201, not 0200: it
  // is up, so only the reject bit can rule it out.
  QTest::newRow("IPv6 rejecting default route")
      << header
      << QByteArray("00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200201     "
                    "eth0\n")
      << false;
  QTest::newRow("nothing readable") << QByteArray() << QByteArray() << false;
}

void TestConnectivity::defaultRoute() {
  QFETCH(QByteArray, ipv4);
  QFETCH(QByteArray, ipv6);
  QFETCH(bool, route);
  QCOMPARE(Platform::Connectivity::hasDefaultRoute(ipv4, ipv6), route);
}

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
