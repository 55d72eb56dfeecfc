// Mouth-to-ear delay of the call's sound through PulseAudio devices. A
// private PulseAudio daemon holds null devices for the client (a microphone
// and speakers) and for the far end (a "mouth" the bridge helper captures
// from, and an ear it plays on). The bench plays marks into the mouth, the
// bridge sends them through the call, and the bench records the client's
// speakers through their monitor. Each mark is one of five chirps, so that
// cross-correlation finds it again even seconds late; the delay of a mark is
// the time from its playing to its arrival at the speakers. The same
// measurement straight from the mouth to its own monitor gives the bench's
// own offset, which the added delay leaves out.
//
// Run it in a test sandbox from the build folder:
//   PLIX_SOURCE_DIR=<source> <source>/tests/support/run_test.sh -- bench/bin/bench_audiolatency [marks]
// PLIX_BENCH_TRACE=<text> prints the trace lines of the call that hold text.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/pjsipwrapper.h"
#include "shell/writelog.h"
#include "sippeers.h"
#include "sipwrapperfixture.h"
#include "testsupport.h"

using namespace SipPeers;
using namespace SipTest;

namespace {

constexpr int kRate = 16000;
constexpr int kChunk = kRate / 100;  // 10 ms
constexpr int kMarkMs = 80;
constexpr int kPeriodMs = 1000;
constexpr int kKinds = 5;
// The search for a mark starts half a second before it was played (the
// clocks are estimates) and ends before the next mark of its kind.
constexpr int kLeadMs = 500;
constexpr int kSearchMs = kKinds * kPeriodMs - kLeadMs;
constexpr double kFoundCorrelation = 0.3;
constexpr int kGoalMs = 200;
constexpr int kTlsPort = 5061;
constexpr int kFrontTcpPort = 5070;
constexpr int kBridgePort = 5080;

const char kMicrophone[] = "Microphone (USB Audio Device)";
const char kSpeakers[] = "Speakers (Realtek High Definition Audio)";
const char kMouthFeed[] = "Far End Mouth Feed";
const char kMouth[] = "Far End Mouth";
const char kFarEar[] = "Far End Ear";

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Mark kind k: a Hann-windowed linear chirp; the kinds differ in direction
// and sweep rate, so they hardly correlate with each other.
std::vector<float> markOfKind(int kind) {
  static const double sweeps[kKinds][2] = {{400, 3400}, {3400, 400}, {700, 1700}, {1700, 700}, {500, 2500}};
  const int length = kRate * kMarkMs / 1000;
  const double duration = kMarkMs / 1000.0;
  const double f0 = sweeps[kind][0], slope = (sweeps[kind][1] - f0) / duration;
  std::vector<float> mark(length);
  for (int i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / (length - 1));
    mark[i] = static_cast<float>(window * std::sin(2 * M_PI * (f0 * t + 0.5 * slope * t * t)));
  }
  return mark;
}

// When a stream's samples were heard or taken. Each chunk gives an estimate
// of when the stream's first sample was (the time of its write or read, less
// the samples before it, corrected by the stream's latency); wake-ups and
// latency reports jitter, and an underrun or overrun shifts the stream, so a
// sample's time comes from the median estimate of the chunks around it.
class StreamClock {
 public:
  void add(long endSample, double startEstimate) {
    m_ends.push_back(endSample);
    m_estimates.push_back(startEstimate);
  }
  double timeOf(long sample) const { return startNear(sample) + static_cast<double>(sample) / kRate; }
  long sampleAt(double time) const {
    long sample = static_cast<long>((time - startNear(0)) * kRate);
    for (int pass = 0; pass < 3; ++pass) sample = static_cast<long>((time - startNear(sample)) * kRate);
    return sample;
  }

 private:
  static constexpr long kNeighbours = 50;  // half a second of chunks on each side
  double startNear(long sample) const {
    if (m_estimates.empty()) return 0;
    const long at = std::lower_bound(m_ends.begin(), m_ends.end(), sample) - m_ends.begin();
    const long size = static_cast<long>(m_estimates.size());
    const long first = std::max(0L, std::min(at, size - 1) - kNeighbours);
    const long last = std::min(size, first + 2 * kNeighbours + 1);
    std::vector<double> near(m_estimates.begin() + first, m_estimates.begin() + last);
    std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
    return near[near.size() / 2];
  }
  std::vector<long> m_ends;
  std::vector<double> m_estimates;
};

pa_simple *openStream(pa_stream_direction_t direction, const char *device) {
  const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, 1};
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = direction == PA_STREAM_PLAYBACK ? kChunk * 2 * 2 : static_cast<uint32_t>(-1);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = kChunk * 2;
  int error = 0;
  pa_simple *stream =
      pa_simple_new(nullptr, "bench_audiolatency", direction, device, "marks", &sampleFormat, nullptr, &attr, &error);
  if (!stream) std::fprintf(stderr, "PulseAudio stream on %s: %s\n", device, pa_strerror(error));
  return stream;
}

// Records a device's sound with the time each 10 ms chunk was taken.
class Recorder {
 public:
  bool start(const char *device) {
    m_stream = openStream(PA_STREAM_RECORD, device);
    if (!m_stream) return false;
    m_thread = std::thread([this] { run(); });
    return true;
  }
  void stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_stream) pa_simple_free(m_stream);
    m_stream = nullptr;
  }
  const std::vector<float> &samples() const { return m_samples; }
  // The time a recorded sample was taken, and the sample taken at a time
  // (valid after stop()).
  double timeOf(long index) const { return m_clock.timeOf(index); }
  long indexAt(double time) const { return m_clock.sampleAt(time); }

 private:
  void run() {
    std::vector<int16_t> chunk(kChunk);
    while (!m_stop) {
      int error = 0;
      if (pa_simple_read(m_stream, chunk.data(), chunk.size() * 2, &error) < 0) break;
      const double taken = now();
      for (int16_t sample : chunk) m_samples.push_back(sample / 32768.0f);
      const long end = static_cast<long>(m_samples.size());
      m_clock.add(end, taken - static_cast<double>(end) / kRate);
    }
  }
  pa_simple *m_stream = nullptr;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::vector<float> m_samples;
  StreamClock m_clock;
};

// Plays marks one period apart after a second of silence, and notes when
// each is heard (the write time plus the stream's latency).
class MarkPlayer {
 public:
  bool start(const char *device, int marks) {
    m_stream = openStream(PA_STREAM_PLAYBACK, device);
    if (!m_stream) return false;
    m_marks = marks;
    m_thread = std::thread([this] { run(); });
    return true;
  }
  void wait() {
    if (m_thread.joinable()) m_thread.join();
    if (m_stream) pa_simple_free(m_stream);
    m_stream = nullptr;
  }
  bool done() const { return m_done; }
  // When a mark was heard (valid after wait()).
  double timeOf(int mark) const { return m_clock.timeOf(static_cast<long>(kRate) * kPeriodMs / 1000 * (mark + 1)); }

 private:
  void run() {
    const long periodSamples = kRate * kPeriodMs / 1000;
    const long total = periodSamples * (m_marks + 1);
    std::vector<std::vector<float>> kinds;
    for (int kind = 0; kind < kKinds; ++kind) kinds.push_back(markOfKind(kind));
    std::vector<int16_t> chunk(kChunk);
    for (long start = 0; start < total; start += kChunk) {
      for (int i = 0; i < kChunk; ++i) {
        const long at = start + i - periodSamples;  // the first mark after one period of silence
        const long mark = at >= 0 ? at / periodSamples : -1;
        const long offset = at >= 0 ? at % periodSamples : -1;
        float value = 0;
        if (mark >= 0 && mark < m_marks && offset < static_cast<long>(kinds[0].size()))
          value = 0.5f * kinds[mark % kKinds][offset];
        chunk[i] = static_cast<int16_t>(value * 32767);
      }
      int error = 0;
      if (pa_simple_write(m_stream, chunk.data(), chunk.size() * 2, &error) < 0) break;
      const double written = now();
      const double latency = static_cast<double>(pa_simple_get_latency(m_stream, &error)) / 1e6;
      m_clock.add(start + kChunk, written + latency - static_cast<double>(start + kChunk) / kRate);
    }
    int error = 0;
    pa_simple_drain(m_stream, &error);
    m_done = true;
  }
  pa_simple *m_stream = nullptr;
  std::thread m_thread;
  std::atomic<bool> m_done{false};
  int m_marks = 0;
  StreamClock m_clock;
};

struct Found {
  bool found = false;
  double delayMs = 0;
  double correlation = 0;
};

// The strongest normalised cross-correlation of the mark in the recording
// within the search window around its playing.
Found findMark(const Recorder &recorder, int mark, double playedAt) {
  const std::vector<float> pattern = markOfKind(mark % kKinds);
  const std::vector<float> &x = recorder.samples();
  const long first = std::max(0L, recorder.indexAt(playedAt) - kRate * kLeadMs / 1000);
  const long last = std::min<long>(first + kRate * kSearchMs / 1000, static_cast<long>(x.size()) -
                                                                         static_cast<long>(pattern.size()));
  double patternEnergy = 0;
  for (float p : pattern) patternEnergy += p * p;
  double windowEnergy = 0;
  for (size_t i = 0; i < pattern.size() && first + static_cast<long>(i) < static_cast<long>(x.size()); ++i)
    windowEnergy += x[first + i] * x[first + i];
  Found best;
  long bestAt = -1;
  for (long at = first; at < last; ++at) {
    double product = 0;
    for (size_t i = 0; i < pattern.size(); ++i) product += x[at + i] * pattern[i];
    const double correlation = windowEnergy > 1e-9 ? product / std::sqrt(windowEnergy * patternEnergy) : 0;
    if (correlation > best.correlation) {
      best.correlation = correlation;
      bestAt = at;
    }
    windowEnergy += x[at + pattern.size()] * x[at + pattern.size()] - x[at] * x[at];
  }
  best.found = bestAt >= 0 && best.correlation >= kFoundCorrelation;
  if (best.found) best.delayMs = (recorder.timeOf(bestAt) - playedAt) * 1000;
  return best;
}

// Plays marks into the mouth and finds them at the ear; the delays of the
// marks found, in order.
std::vector<double> measure(const char *mouth, const char *ear, int marks, bool print) {
  Recorder recorder;
  MarkPlayer player;
  if (!recorder.start(ear) || !player.start(mouth, marks)) {
    recorder.stop();
    player.wait();
    return {};
  }
  while (!player.done()) QTest::qWait(50);
  player.wait();
  QTest::qWait(kSearchMs);
  recorder.stop();
  std::vector<double> delays;
  for (int mark = 0; mark < marks; ++mark) {
    const Found found = findMark(recorder, mark, player.timeOf(mark));
    if (print)
      std::printf("mark %2d: %s %7.1f ms (correlation %.2f)\n", mark + 1, found.found ? "delay" : "lost ",
                  found.delayMs, found.correlation);
    if (found.found) delays.push_back(found.delayMs);
  }
  std::fflush(stdout);
  return delays;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QMutex g_traceMutex;
QStringList g_trace;
const double g_start = now();

void recordTrace(int, const char *, const char *function, int, const char *text) {
  const QString line =
      QString("%1 ms %2 %3").arg(static_cast<int>((now() - g_start) * 1000), 6).arg(function, QString::fromUtf8(text));
  QMutexLocker lock(&g_traceMutex);
  g_trace << line;
}

int traceCount(const QString &text) {
  QMutexLocker lock(&g_traceMutex);
  return static_cast<int>(std::count_if(g_trace.begin(), g_trace.end(),
                                        [&text](const QString &line) { return line.contains(text); }));
}

void printTrace() {
  const QString filter = qEnvironmentVariable("PLIX_BENCH_TRACE");
  if (filter.isEmpty()) return;
  QMutexLocker lock(&g_traceMutex);
  for (const QString &line : g_trace)
    if (line.contains(filter, Qt::CaseInsensitive)) std::printf("    %s\n", qPrintable(line));
}

// A null sink, or a null source, named like a real device.
bool loadNullDevice(PulseAudioServer &pulse, const char *kind, const char *name, const char *description) {
  const QString module = QString("module-null-%1").arg(kind);
  const QString properties = QString(kind) == "sink"
                                 ? QString("sink_properties='device.description=\"%1\"'").arg(description)
                                 : QString("description='%1'").arg(description);
  return pulse.loadModule({module, QString("%1_name=%2").arg(kind, name), properties}) >= 0;
}

bool loadDevices(PulseAudioServer &pulse) {
  // The stack lists no monitor sources: the far end captures the mouth's
  // sound through a source of its own over the monitor.
  return loadNullDevice(pulse, "sink", "speakers", kSpeakers) &&
         loadNullDevice(pulse, "source", "usbmic", kMicrophone) &&
         loadNullDevice(pulse, "sink", "mouth", kMouthFeed) && loadNullDevice(pulse, "sink", "farear", kFarEar) &&
         pulse.loadModule({"module-remap-source", "master=mouth.monitor", "source_name=farmouth",
                           QString("source_properties='device.description=\"%1\"'").arg(kMouth)}) >= 0;
}

}  // namespace

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QCoreApplication app(argc, argv);
  const int marks = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 20;
  const QString sandbox = TestSupport::sandbox();
  PulseAudioServer pulse;
  if (!pulse.start(sandbox + "/pulse") || !loadDevices(pulse)) {
    std::fprintf(stderr, "PulseAudio did not start\n");
    return 1;
  }
  const std::vector<double> ownPath = measure("mouth", "mouth.monitor", kKinds, false);
  const double offset = median(ownPath);
  std::printf("the bench's own path (mouth to its monitor): %.1f ms over %zu marks\n", offset, ownPath.size());

  CallPeers peers;
  if (!peers.start(kTlsPort, kFrontTcpPort, kBridgePort, kBridgePort, kMouth, kFarEar)) return 1;
  setTraceLogSink(recordTrace);
  std::unique_ptr<WrapperSpies> spies;
  PjsipWrapper *wrapper = startedWrapper(bridgeConfig(QString("127.0.0.1:%1").arg(kTlsPort)), spies);
  if (!wrapper) {
    std::fprintf(stderr, "the stack did not start\n");
    return 1;
  }
  wrapper->refreshAudioDevices();
  wrapper->setDefaultAudioDevice(wrapper->getDevIDOfDevice(kMicrophone, true),
                                 wrapper->getDevIDOfDevice(kSpeakers, false), true);
  wrapper->audioCallStart();
  if (!spies->callConnected.wait(15000) && spies->callConnected.isEmpty()) {
    std::fprintf(stderr, "the call did not connect\n");
    return 1;
  }
  QTest::qWait(1500);
  const std::vector<double> delays = measure("mouth", "speakers.monitor", marks, true);
  wrapper->endAudioCall();
  spies->callDisConnected.wait(10000);
  destroyWrapper(wrapper);
  peers.bridge.send("quit");
  peers.front.stop();
  printTrace();

  const double worst = delays.empty() ? -1 : *std::max_element(delays.begin(), delays.end());
  std::printf("mouth to ear over %d marks (%zu found): median %.1f ms, worst %.1f ms\n", marks, delays.size(),
              median(delays), worst);
  std::printf("added delay (less the bench's own path): median %.1f ms, worst %.1f ms (goal %d ms): %s\n",
              median(delays) - offset, worst - offset, kGoalMs,
              !delays.empty() && worst - offset < kGoalMs && static_cast<int>(delays.size()) == marks ? "met"
                                                                                                     : "NOT met");
  std::printf("stack warnings: %d of a filled playback buffer, %d of a missing echo reference\n",
              traceCount("Flow controlled bufferizer"), traceCount("Not enough ref samples"));
  return 0;
}
