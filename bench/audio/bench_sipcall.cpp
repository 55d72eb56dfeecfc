// How fast the call to the audio bridge becomes secure: a bridge helper
// behind a kamailio TLS front inside a private dual-stack network namespace.
//
// 1. The stack started once as on a first run (it makes its DTLS identity),
//    with one call that warms the bridge up; then started again as on every
//    later run, and ten calls to the front on the loopback. For each call:
//    the time from the call command to the connected call and to DTLS-SRTP
//    running on the client and on the bridge. The first call of the run
//    (it opens the TLS connection) is set against the goal of 300 ms,
//    beside the other calls of the run as its baseline.
// 2. The same through a TURN server (coturn over TCP on the namespace's own
//    address), five calls with a bridge that offers ICE and five with one
//    that does not: how long after the bridge's DTLS-SRTP the client's came,
//    against the goal of 300 ms, beside the calls of step 1 as the baseline;
//    and how long the TURN calls took to connect (their INVITE leaves once
//    the relay is allocated) beside the direct calls of step 1, with how
//    many TURN requests were held until their connection was up.
//
// Run it in a test sandbox from the build folder:
//   PLIX_SOURCE_DIR=<source> <source>/tests/support/run_test.sh -- bench/bin/bench_sipcall
// PLIX_BENCH_TRACE=<text> prints, for each call, the trace lines that hold text.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "audio/pjsipwrapper.h"
#include "audio/turnclientstart.h"
#include "shell/timings.h"
#include "shell/writelog.h"
#include "sippeers.h"
#include "sipwrapperfixture.h"
#include "testsupport.h"

using namespace SipPeers;
using namespace SipTest;

namespace {

constexpr int kCalls = 10;
constexpr int kTurnCalls = 5;
constexpr int kGoalMs = 300;
constexpr int kWaitMs = 15000;
constexpr int kTlsPort = 5061;
constexpr int kFrontTcpPort = 5070;
constexpr int kBridgePort = 5080;
constexpr int kSippPort = 5090;

// The trace lines of the current call with the time each was written.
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

// Milliseconds after the call command; -1 when it did not happen.
struct CallTimes {
  qint64 connected = -1;
  qint64 secure = -1;        // DTLS-SRTP running on the client
  qint64 bridgeSecure = -1;  // the bridge reported its DTLS-SRTP running
  bool complete() const { return secure >= 0 && bridgeSecure >= 0; }
  qint64 lag() const { return secure - bridgeSecure; }  // when complete
};

// One call: placed, timed until both ends run DTLS-SRTP, hung up.
CallTimes timeCall(PjsipWrapper *wrapper, WrapperSpies &spies, BridgeHelper &bridge) {
  {
    QMutexLocker lock(&g_traceMutex);
    g_trace.clear();
    g_callClock.start();
  }
  bridge.clearLines();
  spies.callDisConnected.clear();
  CallTimes times;
  wrapper->audioCallStart();
  while (g_callClock.elapsed() < kWaitMs && (times.secure < 0 || times.bridgeSecure < 0)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const qint64 now = g_callClock.elapsed();
    if (times.connected < 0 && traceContains("on_call_state [5]")) times.connected = now;
    if (times.secure < 0 && traceContains("media encryption DTLS-SRTP running")) times.secure = now;
    if (times.bridgeSecure < 0 && !bridge.lines().filter("ENCRYPTION 1").isEmpty()) times.bridgeSecure = now;
    QThread::usleep(500);
  }
  printTraceOfCall();
  QTest::qWait(200);
  wrapper->endAudioCall();
  if (!spies.callDisConnected.wait(10000)) std::fprintf(stderr, "a call did not end\n");
  QTest::qWait(200);
  return times;
}

qint64 median(QList<qint64> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// A time that did not happen counts as the whole wait.
qint64 orWait(qint64 value) { return value < 0 ? kWaitMs : value; }

QList<qint64> connectTimes(const QList<CallTimes> &calls) {
  QList<qint64> values;
  for (const CallTimes &call : calls) values << orWait(call.connected);
  return values;
}

void printConnectTimes(const char *kind, const QList<CallTimes> &calls) {
  const QList<qint64> values = connectTimes(calls);
  std::printf("  %s: median %lld ms, worst %lld ms over %d calls\n", kind, static_cast<long long>(median(values)),
              static_cast<long long>(values.isEmpty() ? kWaitMs : *std::max_element(values.begin(), values.end())),
              static_cast<int>(values.size()));
}

QList<qint64> lags(const QList<CallTimes> &calls) {
  QList<qint64> values;
  for (const CallTimes &call : calls) values << (call.complete() ? call.lag() : kWaitMs);
  return values;
}

void printCall(const char *kind, int number, const CallTimes &call) {
  std::printf("%s call %2d: connected %5lld ms, DTLS-SRTP running %5lld ms, on the bridge %5lld ms\n", kind,
              number, static_cast<long long>(call.connected), static_cast<long long>(call.secure),
              static_cast<long long>(call.bridgeSecure));
  std::fflush(stdout);
}

// Calls through the TURN server; the bridge offers ICE or not.
QList<CallTimes> turnCalls(CallPeers &peers, bool bridgeIce) {
  PeerProcess turn;
  VOIPCallConfig config = bridgeConfig(QString("127.0.0.1:%1").arg(kTlsPort));
  if (!startTurnServer(turn, config)) {
    std::fprintf(stderr, "the TURN server did not start\n");
    return {};
  }
  peers.bridge.send(bridgeIce ? "ice" : "noice");
  std::unique_ptr<WrapperSpies> spies;
  PjsipWrapper *wrapper = startedWrapper(config, spies);
  QList<CallTimes> calls;
  for (int call = 1; wrapper && call <= kTurnCalls; ++call) {
    calls << timeCall(wrapper, *spies, peers.bridge);
    printCall(bridgeIce ? "TURN, bridge with ICE:   " : "TURN, bridge without ICE:", call, calls.last());
  }
  destroyWrapper(wrapper);
  turn.stop();
  return calls;
}

const char *verdict(bool met) { return met ? "met" : "NOT met"; }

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

  // A program's first start in this sandbox makes the DTLS identity; its
  // call warms the bridge up, as the meeting's bridge is when the user
  // calls. Then a start as at every later run, and its calls.
  std::unique_ptr<WrapperSpies> spies;
  QElapsedTimer startClock;
  startClock.start();
  PjsipWrapper *wrapper = startedWrapper(bridgeConfig(QString("127.0.0.1:%1").arg(kTlsPort)), spies);
  const qint64 firstStart = startClock.elapsed();
  if (!wrapper) {
    std::fprintf(stderr, "the stack did not start\n");
    return 1;
  }
  printCall("warming the bridge up:", 1, timeCall(wrapper, *spies, peers.bridge));
  destroyWrapper(wrapper);
  startClock.restart();
  wrapper = startedWrapper(bridgeConfig(QString("127.0.0.1:%1").arg(kTlsPort)), spies);
  const qint64 laterStart = startClock.elapsed();
  if (!wrapper) {
    std::fprintf(stderr, "the stack did not start again\n");
    return 1;
  }
  QList<CallTimes> calls;
  for (int call = 1; call <= kCalls; ++call) {
    calls << timeCall(wrapper, *spies, peers.bridge);
    printCall("loopback", call, calls.last());
  }
  destroyWrapper(wrapper);
  const QList<CallTimes> turnWithIce = turnCalls(peers, true);
  const QList<CallTimes> turnWithoutIce = turnCalls(peers, false);
  peers.bridge.send("quit");
  peers.front.stop();

  QList<qint64> laterSecure;
  for (int i = 1; i < calls.size(); ++i) laterSecure << orWait(calls.at(i).secure);
  const qint64 first = orWait(calls.first().secure);
  const qint64 worstLater = *std::max_element(laterSecure.begin(), laterSecure.end());
  std::printf("\nThe stack started in %lld ms the first time (making the DTLS identity), in %lld ms later\n",
              static_cast<long long>(firstStart), static_cast<long long>(laterStart));
  std::printf("DTLS-SRTP running after the call command, on the loopback:\n");
  std::printf("  first call %lld ms (goal %d ms): %s\n", static_cast<long long>(first), kGoalMs,
              verdict(first <= kGoalMs));
  std::printf("  calls 2 to %d: median %lld ms, worst %lld ms (baseline; every call within the goal: %s)\n", kCalls,
              static_cast<long long>(median(laterSecure)), static_cast<long long>(worstLater),
              verdict(std::max(first, worstLater) <= kGoalMs));
  const QList<qint64> baseline = lags(calls);
  std::printf("The client's DTLS-SRTP after the bridge's:\n");
  std::printf("  loopback without TURN (baseline): median %lld ms, worst %lld ms\n",
              static_cast<long long>(median(baseline)),
              static_cast<long long>(*std::max_element(baseline.begin(), baseline.end())));
  for (const auto &[kind, turn] : {std::make_pair("TURN, bridge with ICE", turnWithIce),
                                   std::make_pair("TURN, bridge without ICE", turnWithoutIce)}) {
    const QList<qint64> values = lags(turn);
    const qint64 worst = values.isEmpty() ? kWaitMs : *std::max_element(values.begin(), values.end());
    std::printf("  %s: median %lld ms, worst %lld ms over %d calls (goal %d ms): %s\n", kind,
                static_cast<long long>(median(values)), static_cast<long long>(worst),
                static_cast<int>(values.size()), kGoalMs, verdict(!values.isEmpty() && worst <= kGoalMs));
  }
  std::printf("Connected after the call command:\n");
  printConnectTimes("direct, on the loopback (baseline)", calls);
  printConnectTimes("TURN, bridge with ICE", turnWithIce);
  printConnectTimes("TURN, bridge without ICE", turnWithoutIce);
  std::printf("  TURN requests held until their connection was up: %d\n", TurnClientStart::requestsHeld());
  return 0;
}
