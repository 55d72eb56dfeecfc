// The playback buffer of the stack's PulseAudio filter, made and set up the
// way that filter does it, against a sound server that takes nothing for a
// while and then keeps pace: the backlog is dropped, and playback does not
// stay behind, nor keep more than the program's bound, below the filter's
// own. Buffers of other filters keep the library's own behaviour.
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msqueue.h>
#include <mediastreamer2/msticker.h>

#include <QTest>
#include <algorithm>
#include <vector>

#include "audio/playbackbacklog.h"

namespace {

constexpr int kRate = 48000;
constexpr int kTickMs = 10;
constexpr int kTickBytes = kRate / 1000 * kTickMs * 2;
constexpr uint32_t kBoundMs = 40;  // the PulseAudio filter's own bound
constexpr uint32_t kLibraryIntervalMs = 5000;

// A filter of the given name on a ticker whose time the test sets.
struct FakeFilter {
  MSFilterDesc desc{};
  MSFilter filter{};
  MSTicker ticker{};
  explicit FakeFilter(const char *name) {
    desc.name = name;
    filter.desc = &desc;
    filter.ticker = &ticker;
  }
};

int bufferedMs(MSFlowControlledBufferizer &buffer) {
  return static_cast<int>(ms_flow_controlled_bufferizer_get_avail(&buffer) * 1000 / (kRate * 2));
}

// One tick of sound into the buffer, and what the server asks for out of it.
void tick(FakeFilter &owner, MSFlowControlledBufferizer &buffer, bool serverTakes) {
  owner.ticker.time += kTickMs;
  MSQueue queue;
  ms_queue_init(&queue);
  mblk_t *block = allocb(kTickBytes, 0);
  std::fill(block->b_wptr, block->b_wptr + kTickBytes, 0);
  block->b_wptr += kTickBytes;
  ms_queue_put(&queue, block);
  ms_flow_controlled_bufferizer_put_from_queue(&buffer, &queue);
  if (!serverTakes) return;
  std::vector<uint8_t> taken(kTickBytes);
  ms_flow_controlled_bufferizer_read(&buffer, taken.data(), taken.size());
}

}  // namespace

class TstPlaybackBacklog : public QObject {
  Q_OBJECT

 private slots:
  void backlogAfterAStall_data();
  void backlogAfterAStall();
};

void TstPlaybackBacklog::backlogAfterAStall_data() {
  QTest::addColumn<QString>("owner");
  QTest::addColumn<int>("stallMs");
  QTest::addColumn<bool>("dropped");
  QTest::newRow("PulseAudio playback, 2 s stall") << "MSPulseWrite" << 2000 << true;
  QTest::newRow("PulseAudio playback, stall to the filter's own bound") << "MSPulseWrite" << 40 << true;
  QTest::newRow("echo canceller, 2 s stall") << "MSSpeexEC" << 2000 << false;
}

void TstPlaybackBacklog::backlogAfterAStall() {
  QFETCH(QString, owner);
  QFETCH(int, stallMs);
  QFETCH(bool, dropped);
  const QByteArray name = owner.toUtf8();
  FakeFilter filter(name.constData());
  MSFlowControlledBufferizer buffer{};  // zeroed, as the filters allocate it
  ms_flow_controlled_bufferizer_init(&buffer, &filter.filter, kRate, 1);
  ms_flow_controlled_bufferizer_set_max_size_ms(&buffer, kBoundMs);
  ms_flow_controlled_bufferizer_set_flow_control_interval_ms(&buffer, kLibraryIntervalMs);

  int mostBuffered = 0;
  for (int elapsed = 0; elapsed < stallMs; elapsed += kTickMs) {
    tick(filter, buffer, false);
    mostBuffered = std::max(mostBuffered, bufferedMs(buffer));
  }
  // The server keeps pace again, long enough for the library's own check.
  for (int elapsed = 0; elapsed < 2 * static_cast<int>(kLibraryIntervalMs); elapsed += kTickMs)
    tick(filter, buffer, true);
  if (dropped) {
    // Each check drops what stayed above the bound over the whole interval.
    const int bound = static_cast<int>(PlaybackBacklog::boundMs());
    QVERIFY(bound < static_cast<int>(kBoundMs));
    QVERIFY(mostBuffered <= bound + 2 * static_cast<int>(PlaybackBacklog::checkIntervalMs()) + kTickMs);
    QVERIFY2(bufferedMs(buffer) <= bound + kTickMs, qPrintable(QString::number(bufferedMs(buffer))));
  } else {
    QCOMPARE(bufferedMs(buffer), stallMs);
  }
  ms_flow_controlled_bufferizer_uninit(&buffer);
}

QTEST_APPLESS_MAIN(TstPlaybackBacklog)

#include "tst_playbackbacklog.moc"
