// Drives the video grid with 1, 4, 9 and 25 synthetic participants whose
// streams deliver 640x480 frames at 15 frames per second from a producer
// thread into bounded queues (half the frame rate deep, as the viewers'),
// and prints, per count, the processor time the GUI thread and the whole
// process spent per second of video, the frames painted and the frames
// dropped because a queue was full.
//
//   bench_videogrid [seconds per count, default 5]
// Run it on the display to measure (e.g. under Xvfb, DISPLAY set); the
// tiles use the raster viewport unless PLIX_TILE_VIEWPORT=opengl.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "videowindows/videoframe.h"

namespace {

constexpr int kFrameRate = 15;
constexpr int kQueueLimit = kFrameRate / 2;
constexpr int kWidth = 640, kHeight = 480;

double cpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The streams of every started viewer, filled by a thread of their own.
class SyntheticFeeds : public VideoFeedSource, public QThread {
 public:
  SyntheticFeeds() : pattern(size_t(kWidth) * kHeight * 4) {
    for (size_t i = 0; i < pattern.size(); i += 4) {
      pattern[i] = static_cast<unsigned char>(i / 4 % kWidth);
      pattern[i + 1] = static_cast<unsigned char>(i / 4 / kWidth);
      pattern[i + 2] = 128;
      pattern[i + 3] = 255;
    }
  }
  ~SyntheticFeeds() override {
    stopping = true;
    wait();
  }

  bool initializeRemoteVideoViewer(int viewerId, int) override {
    QMutexLocker lock(&mutex);
    if (queues.contains(viewerId)) return false;
    queues.insert(viewerId, {});
    return true;
  }
  void uninitRemoteVideoViewer(int viewerId) override {
    QMutexLocker lock(&mutex);
    queues.remove(viewerId);
  }
  bool fetchViewerFrame(int viewerId, RGBFrame &frame) override {
    QMutexLocker lock(&mutex);
    auto it = queues.find(viewerId);
    if (it == queues.end() || it->isEmpty()) return false;
    frame = it->takeFirst();
    return true;
  }
  void frameDisplayed(int) override { ++painted; }
  int meetingFrameRate() override { return kFrameRate; }

  std::atomic<int> painted{0}, dropped{0}, produced{0};

 protected:
  void run() override {
    QElapsedTimer clock;
    clock.start();
    qint64 next = 0;
    while (!stopping) {
      const qint64 wait = next - clock.elapsed();
      if (wait > 0) msleep(static_cast<unsigned long>(wait));
      next += 1000 / kFrameRate;
      QList<int> viewers;
      {
        QMutexLocker lock(&mutex);
        viewers = queues.keys();
      }
      for (int viewer : viewers) {
        QSharedPointer<unsigned char> pixels(new unsigned char[pattern.size()], [](unsigned char *p) { delete[] p; });
        std::memcpy(pixels.data(), pattern.data(), pattern.size());
        QMutexLocker lock(&mutex);
        auto it = queues.find(viewer);
        if (it == queues.end()) continue;
        ++produced;
        if (it->size() >= kQueueLimit) {
          ++dropped;
          continue;
        }
        it->append({pixels, kWidth, kHeight, 0});
      }
    }
  }

 private:
  std::vector<unsigned char> pattern;
  QMutex mutex;
  QMap<int, QList<RGBFrame>> queues;
  std::atomic<bool> stopping{false};
};

void runEventLoop(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

QList<Conf_Meeting_Participant> participants(int count) {
  QList<Conf_Meeting_Participant> list;
  for (int n = 1; n <= count; ++n) {
    Conf_Meeting_Participant p;
    p.meetingParticipantID = n;
    p.attendeePin = 1000 + n;
    p.participantName = QString("Participant %1").arg(n);
    p.meetingRole = "Attendee";
    p.videoCapable = true;
    list << p;
  }
  return list;
}

void measure(int count, int seconds) {
  SyntheticFeeds feeds;
  VideoFrame grid(nullptr);
  grid.setFeedSource(&feeds);
  grid.resize(1186, 640);
  grid.show();
  grid.setVideoFrameLayout(participants(count), {}, false);
  feeds.start();
  runEventLoop(1000);
  const int paintedBefore = feeds.painted, droppedBefore = feeds.dropped, producedBefore = feeds.produced;
  const double guiBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  QElapsedTimer run;
  run.start();
  runEventLoop(seconds * 1000);
  const double elapsed = run.elapsed() / 1000.0;
  const double gui = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - guiBefore;
  const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
  std::printf("%9d %12d %16.1f %16.1f %14d %14d %12d\n", count, grid.getSubscriptions().size(),
              gui * 1000.0 / elapsed, process * 1000.0 / elapsed, feeds.painted - paintedBefore,
              feeds.produced - producedBefore, feeds.dropped - droppedBefore);
  std::fflush(stdout);
  grid.clearAllVideoViews();
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("video grid, 640x480 at %d fps, %d s per count, platform %s\n", kFrameRate, seconds,
              qPrintable(QGuiApplication::platformName()));
  std::printf("%9s %12s %16s %16s %14s %14s %12s\n", "tiles", "subscribed", "gui cpu ms/s", "process cpu ms/s",
              "painted", "delivered", "dropped");
  for (int count : {1, 4, 9, 25}) measure(count, seconds);
  return 0;
}
