// How fast the call to the audio bridge becomes secure: a bridge helper
// behind a kamailio TLS front, all on loopback inside a private network
// namespace, one started stack, ten calls. For each call it prints the time
// from the call command to the connected call and to DTLS-SRTP running on
// the client, then the median and the worst against the goal of 300 ms.
// The first call also opens the TLS connection to the front.
//
// Run it in a test sandbox from the build folder:
//   PLIX_SOURCE_DIR=<source> <source>/tests/support/run_test.sh -- bench/bin/bench_sipcall
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "audio/pjsipwrapper.h"
#include "shell/timings.h"
#include "shell/writelog.h"
#include "sippeers.h"
#include "sipwrapperfixture.h"
#include "testsupport.h"

using namespace SipPeers;
using namespace SipTest;

namespace {

constexpr int kCalls = 10;
constexpr int kGoalMs = 300;
constexpr int kTlsPort = 5061;
constexpr int kFrontTcpPort = 5070;
constexpr int kBridgePort = 5080;
constexpr int kSippPort = 5090;

// The trace lines of the current call with the time each was written,
// printed with PLIX_BENCH_TRACE=<text> for the lines that hold text.
QMutex g_traceMutex;
QElapsedTimer g_callClock;
QStringList g_trace;

void recordTrace(int, const char *, const char *function, int, const char *text) {
  QMutexLocker lock(&g_traceMutex);
  g_trace << QString("%1 ms %2 %3").arg(g_callClock.elapsed(), 5).arg(function, QString::fromUtf8(text));
}

bool traceContains(const QString &text) {
  QMutexLocker lock(&g_traceMutex);
  for (const QString &line : g_trace)
    if (line.contains(text)) return true;
  return false;
}

void printTraceOfCall() {
  const QString filter = qEnvironmentVariable("PLIX_BENCH_TRACE");
  if (filter.isEmpty()) return;
  QMutexLocker lock(&g_traceMutex);
  for (const QString &line : g_trace)
    if (line.contains(filter, Qt::CaseInsensitive)) std::printf("    %s\n", qPrintable(line));
}

// Waits until the trace holds text; the milliseconds on clock, or -1.
qint64 waitForTrace(const QString &text, const QElapsedTimer &clock, int timeoutMs) {
  while (clock.elapsed() < timeoutMs) {
    if (traceContains(text)) return clock.elapsed();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(500);
  }
  return -1;
}

qint64 median(QList<qint64> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

}  // namespace

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QCoreApplication app(argc, argv);
  const QString sandbox = TestSupport::sandbox();
  writeToneWav(sandbox + "/client-tone.wav", 2000, 440, 12000);
  PjsipWrapper::setFileSoundSource(sandbox + "/client-tone.wav");
  CallPeers peers;
  if (!peers.start(kTlsPort, kFrontTcpPort, kBridgePort, kSippPort)) return 1;

  setTraceLogSink(recordTrace);
  std::unique_ptr<WrapperSpies> spies;
  PjsipWrapper *wrapper = startedWrapper(bridgeConfig(QString("127.0.0.1:%1").arg(kTlsPort)), spies);
  if (!wrapper) {
    std::fprintf(stderr, "the stack did not start\n");
    return 1;
  }
  QList<qint64> connectedTimes, secureTimes;
  for (int call = 1; call <= kCalls; ++call) {
    {
      QMutexLocker lock(&g_traceMutex);
      g_trace.clear();
      g_callClock.start();
    }
    spies->callConnected.clear();
    spies->callDisConnected.clear();
    const QElapsedTimer &clock = g_callClock;
    wrapper->audioCallStart();
    const qint64 connected = waitForTrace("on_call_state [5]", clock, 15000);
    const qint64 secure = waitForTrace("media encryption DTLS-SRTP running", clock, 15000);
    std::printf("call %2d: connected %5lld ms, DTLS-SRTP running %5lld ms (%lld ms after connecting)\n", call,
                static_cast<long long>(connected), static_cast<long long>(secure),
                static_cast<long long>(secure - connected));
    std::fflush(stdout);
    printTraceOfCall();
    connectedTimes << connected;
    secureTimes << (secure < 0 ? 15000 : secure);
    QTest::qWait(200);
    wrapper->endAudioCall();
    if (!spies->callDisConnected.wait(10000)) std::fprintf(stderr, "call %d did not end\n", call);
    QTest::qWait(200);
  }
  destroyWrapper(wrapper);
  peers.bridge.send("quit");
  peers.front.stop();
  const qint64 worst = *std::max_element(secureTimes.begin(), secureTimes.end());
  std::printf("DTLS-SRTP running after the call command over %d calls: median %lld ms, worst %lld ms "
              "(goal %d ms): %s\n",
              kCalls, static_cast<long long>(median(secureTimes)), static_cast<long long>(worst), kGoalMs,
              worst <= kGoalMs ? "met" : "NOT met");
  std::printf("connected after the call command: median %lld ms\n", static_cast<long long>(median(connectedTimes)));
  return 0;
}
