// A participant's tile fed frames while its video plays and while it is
// paused (the paused look: the last picture blurred under "Video Paused"),
// at 320x240 and 640x480: prints the GUI thread's processor time per frame,
// from the frame handed to the tile to its painting, the paused tile beside
// the playing one of the same run.
//
//   bench_pausedtile [frames per case, default 300]
// Run it on the display to measure (e.g. under Xvfb, DISPLAY set); the
// tiles use the raster viewport unless PLIX_TILE_VIEWPORT=opengl.

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWindow>

#include <cstdio>
#include <ctime>

#include "videowindows/customgraphicsvideoview.h"

namespace {

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Two pictures to alternate, so that every frame changes what is shown.
QSharedPointer<QImage> frame(int width, int height, bool second) {
  auto image = QSharedPointer<QImage>::create(width, height, QImage::Format_ARGB32_Premultiplied);
  image->fill(second ? Qt::darkBlue : Qt::darkGreen);
  QPainter painter(image.data());
  painter.fillRect(second ? width / 2 : 0, 0, width / 2, height, Qt::white);
  return image;
}

double perFrameMs(int width, int height, bool paused, int frames) {
  CustomGraphicsVideoView tile(nullptr);
  tile.resize(400, 300);
  tile.show();
  QElapsedTimer exposing;
  exposing.start();
  while (!(tile.windowHandle() && tile.windowHandle()->isExposed()) && exposing.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  Conf_Meeting_Participant participant;
  participant.meetingParticipantID = 7;
  participant.participantName = "Ann";
  participant.videoCapable = true;
  participant.videoViewState = paused ? 1 : 0;
  const QSharedPointer<QImage> pictures[] = {frame(width, height, false), frame(width, height, true)};
  tile.setParticipant(participant, true, pictures[0], 2);
  QApplication::processEvents();
  const double before = threadSeconds();
  for (int i = 0; i < frames; ++i) {
    tile.displayVideoFrame(width, height, pictures[i % 2], false);
    QApplication::processEvents();
  }
  return (threadSeconds() - before) * 1000.0 / frames;
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  std::printf("participant tile, %d frames per case, platform %s\n", frames,
              qPrintable(QGuiApplication::platformName()));
  std::printf("%10s %22s %22s\n", "frame", "playing gui ms/frame", "paused gui ms/frame");
  for (const QSize size : {QSize(320, 240), QSize(640, 480)}) {
    const double playing = perFrameMs(size.width(), size.height(), false, frames);
    const double paused = perFrameMs(size.width(), size.height(), true, frames);
    std::printf("%6dx%-4d %22.3f %22.3f\n", size.width(), size.height(), playing, paused);
  }
  return 0;
}
