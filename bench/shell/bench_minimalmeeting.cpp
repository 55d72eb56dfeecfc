// The yardstick of bench_meetingcost: a minimal Qt Widgets plus Qt Quick
// program ("BenchMeeting") that shows one 640x480 picture at 15 frames a
// second, made by a thread of its own and handed over as a meeting's
// camera frames are, beside a Qt Quick list of a few names; it ends on
// SIGTERM.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQuickWidget>
#include <QSocketNotifier>
#include <QStringListModel>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

int g_signalPipe[2];

void onTerminate(int) {
  const char byte = 1;
  (void)!::write(g_signalPipe[1], &byte, 1);
}

class Picture : public QWidget {
 public:
  Picture() { setFixedSize(640, 480); }
  void show(const QImage &frame) {
    m_frame = frame;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_frame); }

 private:
  QImage m_frame;
};

// Makes a moving pattern every 66 ms on its own thread.
class Camera : public QObject {
  Q_OBJECT
 public:
  void tick() {
    QImage frame(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
      for (int x = 0; x < frame.width(); ++x) line[x] = qRgb((x + m_step) & 255, (y + m_step) & 255, 128);
    }
    m_step += 4;
    emit frameReady(frame);
  }
 signals:
  void frameReady(const QImage &frame);

 private:
  int m_step = 0;
};

const char kList[] = R"(
import QtQuick 2.12
ListView {
  model: names
  delegate: Rectangle {
    width: ListView.view.width; height: 32; color: index % 2 ? "#f4f4f8" : "white"
    Text { text: display; anchors.verticalCenter: parent.verticalCenter; x: 8; font.pixelSize: 14 }
  }
}
)";

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (::pipe(g_signalPipe) != 0) return 1;
  QSocketNotifier terminate(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&terminate, &QSocketNotifier::activated, &app, &QApplication::quit);
  std::signal(SIGTERM, onTerminate);

  QWidget window;
  window.setWindowTitle("BenchMeeting");
  auto *row = new QHBoxLayout(&window);
  auto *picture = new Picture;
  row->addWidget(picture);
  QStringListModel names({"Demo User", "Guest 1", "Guest 2", "Guest 3"});
  auto *list = new QQuickWidget;
  list->rootContext()->setContextProperty("names", &names);
  list->setResizeMode(QQuickWidget::SizeRootObjectToView);
  list->setFixedSize(300, 480);
  QTemporaryFile document(QDir::tempPath() + "/benchmeeting-XXXXXX.qml");
  if (!document.open() || document.write(kList) < 0 || !document.flush()) return 1;
  list->setSource(QUrl::fromLocalFile(document.fileName()));
  row->addWidget(list);
  window.show();

  QThread thread;
  Camera camera;
  camera.moveToThread(&thread);
  QTimer timer;
  timer.moveToThread(&thread);
  timer.setInterval(66);
  QObject::connect(&timer, &QTimer::timeout, &camera, &Camera::tick);
  QObject::connect(&thread, &QThread::started, &timer, QOverload<>::of(&QTimer::start));
  QObject::connect(&camera, &Camera::frameReady, picture, &Picture::show);
  thread.start();
  const int code = app.exec();
  QMetaObject::invokeMethod(&timer, &QTimer::stop, Qt::BlockingQueuedConnection);
  thread.quit();
  thread.wait();
  return code;
}

#include "bench_minimalmeeting.moc"
