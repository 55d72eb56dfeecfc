// The background strip with an own picture: a 640x480 PNG beside an
// 8192x8192 16-bit PNG. For each it prints the GUI thread's processor time
// and the wall time to take the picture (through the strip's file dialog,
// answered at once) and to build the strip three times afterwards, the wall
// time until a strip built for an own picture no strip has shown yet shows
// its tile, and the process's peak memory during the case.
//
//   bench_backgroundstrip
// Runs in a folder of its own below the temporary folder (the program's
// folder and the user's data folder there); any Qt platform will do
// (QT_QPA_PLATFORM=offscreen).

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

#include "shell/apppaths.h"
#include "videowindows/backgroundstrip.h"

namespace {

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The process's peak resident memory since the last reset (Linux).
void resetPeakMemory() {
  QFile clear("/proc/self/clear_refs");
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

long peakMegabytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
  return -1;
}

// A smooth picture: a large one still fits the strip's 10 MB file limit.
QString picture(const QString &folder, int side, QImage::Format format, const char *name) {
  QImage image(side, side, format);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.setPixelColor(x, y, QColor::fromRgbF(double(x) / side, double(y) / side, 0.5));
  const QString file = folder + "/" + name;
  return image.save(file, "PNG") ? file : QString();
}

std::unique_ptr<QFrame> g_frame;

BackgroundStrip *strip() {
  g_frame = std::make_unique<QFrame>();
  BackgroundStrip::Look look;
  look.listSize = QSize(500, 70);
  look.tileSize = QSize(120, 68);
  look.itemSize = QSize(125, 70);
  look.scaling = Qt::FastTransformation;
  look.arrowStyle = "QPushButton { border: none; image: url(:/Images/images/%1.png); }";
  look.leftImage = "left_arrow";
  look.rightImage = "right_arrow";
  look.leftSize = QSize(15, 21);
  look.rightSize = QSize(10, 21);
  return new BackgroundStrip(g_frame.get(), g_frame.get(), look, g_frame.get());
}

bool tileShown(BackgroundStrip *shown, int row) {
  auto *view = qobject_cast<QGraphicsView *>(shown->list()->itemWidget(shown->list()->item(row)));
  if (!view || !view->scene()) return false;
  for (QGraphicsItem *item : view->scene()->items())
    if (dynamic_cast<QGraphicsPixmapItem *>(item)) return true;
  return false;
}

void answerFileDialog(const QString &file) {
  auto *poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, file] {
    for (QWidget *window : QApplication::topLevelWidgets()) {
      auto *dialog = qobject_cast<QFileDialog *>(window);
      if (!dialog || !dialog->isVisible()) continue;
      poll->deleteLater();
      poll->stop();
      dialog->selectFile(file);
      static_cast<QDialog *>(dialog)->accept();
      return;
    }
  });
  poll->start(10);
}

void measure(const char *label, const QString &file, const QString &copy) {
  QFile::remove(customBackgroundFile());
  resetPeakMemory();
  BackgroundStrip *shown = strip();
  shown->load("None", "none.png");
  answerFileDialog(file);
  bool tooLarge = false, tooManyPixels = false, notAPicture = false;
  QElapsedTimer wall;
  wall.start();
  double gui = threadSeconds();
  const bool taken = shown->takeOwnPicture(g_frame.get(), &tooLarge, &tooManyPixels, &notAPicture);
  const double takeGui = (threadSeconds() - gui) * 1000.0, takeWall = double(wall.elapsed());

  gui = threadSeconds();
  wall.restart();
  for (int i = 0; i < 3; ++i) strip()->load("Image", customBackgroundFile());
  const double rebuildGui = (threadSeconds() - gui) * 1000.0 / 3, rebuildWall = double(wall.elapsed()) / 3;

  // An own picture that no strip has shown in this run.
  QFile::remove(customBackgroundFile());
  QFile::copy(copy, customBackgroundFile());
  gui = threadSeconds();
  wall.restart();
  BackgroundStrip *fresh = strip();
  fresh->load("None", "none.png");
  const double buildGui = (threadSeconds() - gui) * 1000.0;
  const int own = fresh->ownPictureRow();
  while (own >= 0 && !tileShown(fresh, own) && wall.elapsed() < 60000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  const double shownWall = double(wall.elapsed());

  std::printf("%-24s %6s %10.1f %10.1f %12.1f %12.1f %12.1f %12.1f %10ld\n", label, taken ? "yes" : "no", takeGui,
              takeWall, rebuildGui, rebuildWall, buildGui, shownWall, peakMegabytes());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  AppPaths::setProgramFolder(folder.path() + "/program");
  qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path() + "/data"));
  QDir().mkpath(AppPaths::programFolder() + "/resource/bgrp/assets");
  QDir().mkpath(AppPaths::userDataFolder());
  const QString small = picture(folder.path(), 640, QImage::Format_RGB32, "small.png");
  const QString smallCopy = picture(folder.path(), 600, QImage::Format_RGB32, "small-copy.png");
  const QString large = picture(folder.path(), 8192, QImage::Format_RGBA64, "large.png");
  const QString largeCopy = picture(folder.path(), 8190, QImage::Format_RGBA64, "large-copy.png");
  if (small.isEmpty() || large.isEmpty()) return 1;
  std::printf("background strip, own picture; large PNG %lld bytes; platform %s\n",
              static_cast<long long>(QFileInfo(large).size()), qPrintable(QGuiApplication::platformName()));
  std::printf("%-24s %6s %10s %10s %12s %12s %12s %12s %10s\n", "own picture", "taken", "take gui", "take wall",
              "rebuild gui", "rebuild wall", "build gui", "tile shown", "peak MB");
  std::printf("%-24s %6s %10s %10s %12s %12s %12s %12s %10s\n", "", "", "ms", "ms", "ms", "ms", "ms", "ms", "");
  measure("640x480 8-bit", small, smallCopy);
  measure("8192x8192 16-bit", large, largeCopy);
  g_frame.reset();
  return 0;
}
