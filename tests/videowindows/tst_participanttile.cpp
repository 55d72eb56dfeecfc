// The tile that shows the presenter's screen and hosts the remote-control
// canvas: the canvas waits hidden until the presenter's pointer is drawn; in
// actual size the picture follows the canvas when it scrolls, so that a
// position on the canvas is the pixel shown there; and the canvas maps to
// the presenter's screen pixels also when the engine sends the screen
// smaller than it is. A participant's tile shows a paused video blurred under
// its caption, also while the pointer is over it, and sharp once it resumes.

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "session/plixconference.h"
#include "sharingwindows/mousecanvas.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/videowindowlook.h"

namespace {

QSharedPointer<QImage> screenFrame(int width, int height) {
  auto frame = QSharedPointer<QImage>::create(width, height, QImage::Format_ARGB32_Premultiplied);
  frame->fill(Qt::darkCyan);
  return frame;
}

// The presenter's pointer, one payload after another.
void sendPointer(int x, int y, int screenWidth) {
  static qint64 sequence = 0;
  MousePayload payload;
  payload.x = x;
  payload.y = y;
  payload.screenWidth = screenWidth;
  payload.sequenceNumber = ++sequence;
  emit PlixConference::getInstance()->sig_displayMouse(payload);
}

// A camera frame black on the left half and white on the right.
QSharedPointer<QImage> cameraFrame() {
  auto frame = QSharedPointer<QImage>::create(320, 240, QImage::Format_ARGB32_Premultiplied);
  frame->fill(Qt::black);
  QPainter(frame.data()).fillRect(160, 0, 160, 240, Qt::white);
  return frame;
}

Conf_Meeting_Participant attendee(int videoViewState) {
  Conf_Meeting_Participant participant;
  participant.participantType = 0;
  participant.meetingParticipantID = 7;
  participant.participantName = "Ann";
  participant.videoCapable = true;
  participant.videoViewState = videoViewState;
  return participant;
}

// A sharp picture is black and white a few pixels either side of its middle;
// a blurred one is grey on both.
bool looksBlurred(QWidget *viewport) {
  const QImage shown = viewport->grab().toImage();
  const int middle = shown.width() / 2, row = shown.height() / 2;
  const int left = qGray(shown.pixel(middle - 6, row)), right = qGray(shown.pixel(middle + 6, row));
  return left > 30 && right < 225;
}

}  // namespace

class TestParticipantTile : public QObject {
  Q_OBJECT

  CustomGraphicsVideoView *m_tile = nullptr;

  // The presenter's screen of frameWidth x frameHeight in the main view,
  // its pointer drawn; screenWidth is what the presenter's screen measures.
  MouseCanvas *sharedScreen(int frameWidth, int frameHeight, bool actualSize, int screenWidth) {
    m_tile->setTileMode(CustomGraphicsVideoView::MainView);
    m_tile->attachMouseCanvas("Paula");
    MouseCanvas *canvas = m_tile->getMouseCanvas();
    if (!canvas || canvas->isVisible()) return nullptr;
    const auto frame = screenFrame(frameWidth, frameHeight);
    m_tile->displayScreenFrame(frameWidth, frameHeight, frame, actualSize);
    // The first payloads tell the screen's size; the next frame draws the
    // pointer and shows the canvas.
    for (int i = 0; i < 3; ++i) {
      sendPointer(10, 10, screenWidth);
      m_tile->displayScreenFrame(frameWidth, frameHeight, frame, actualSize);
    }
    return canvas;
  }

 private slots:
  void init() {
    m_tile = new CustomGraphicsVideoView(nullptr);
    m_tile->resize(400, 300);
    m_tile->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tile));
  }

  void cleanup() {
    delete m_tile;
    m_tile = nullptr;
    QCursor::setPos(0, 0);
  }

  // Every road by which a paused tile under the pointer is painted: the
  // pause arriving while hovered, the pointer entering a paused tile, a
  // resize and a new frame while hovering it. Each paints the blurred frame
  // once and settles.
  void pausedTileUnderThePointer_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("paused while hovered") << "pause";
    QTest::newRow("pointer enters") << "enter";
    QTest::newRow("resized while hovered") << "resize";
    QTest::newRow("frame while hovered") << "frame";
  }
  void pausedTileUnderThePointer() {
    QFETCH(QString, road);
    QCursor::setPos(0, 0);
    m_tile->move(100, 100);
    m_tile->setParticipant(attendee(0), true, cameraFrame(), 2);
    QVERIFY(!looksBlurred(m_tile->viewport()));
    if (road == "enter") m_tile->updateParticipant(attendee(1), 2);
    QCursor::setPos(m_tile->mapToGlobal(m_tile->rect().center()));
    QTRY_VERIFY(m_tile->isOverlayShown());
    if (road != "enter") m_tile->updateParticipant(attendee(1), 2);
    if (road == "resize") m_tile->resize(480, 360);
    if (road == "frame") m_tile->displayVideoFrame(320, 240, cameraFrame(), false);
    QCOMPARE(m_tile->captionText(), QString("Video Paused"));
    QVERIFY(looksBlurred(m_tile->viewport()));
    QVERIFY(m_tile->isOverlayShown());

    m_tile->updateParticipant(attendee(0), 2);
    QCOMPARE(m_tile->captionText(), QString());
    QVERIFY(!looksBlurred(m_tile->viewport()));
  }

  // A paused video is blurred once, as it pauses: frames still arriving
  // meanwhile leave the paused picture as it is (they are not blurred and
  // painted each), and the resume shows the newest one sharp.
  void pausedPictureIsKept() {
    m_tile->setParticipant(attendee(0), true, cameraFrame(), 2);
    m_tile->updateParticipant(attendee(1), 2);
    QVERIFY(looksBlurred(m_tile->viewport()));
    auto red = QSharedPointer<QImage>::create(320, 240, QImage::Format_ARGB32_Premultiplied);
    red->fill(Qt::red);
    m_tile->displayVideoFrame(320, 240, red, false);
    const QPoint middle = m_tile->viewport()->rect().center();
    QVERIFY(looksBlurred(m_tile->viewport()));
    QVERIFY(qRed(m_tile->viewport()->grab().toImage().pixel(middle)) < 200);
    m_tile->updateParticipant(attendee(0), 2);
    const QRgb resumed = m_tile->viewport()->grab().toImage().pixel(middle);
    QVERIFY(qRed(resumed) > 240 && qGreen(resumed) < 20);
  }

  // The overlay's buttons show the pictures they have for the pointer over
  // them and for a press: the menu button its pressed picture, the camera
  // button of a received video its hover picture.
  void overlayButtonPictures_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("press");
    QTest::addColumn<QString>("picture");
    QTest::newRow("menu pressed") << "tileMenuButton" << true << "ic_thum_conmenu_press";
    QTest::newRow("camera hovered") << "tileCameraButton" << false << "ic_thum_video_hover";
  }
  void overlayButtonPictures() {
    QFETCH(QString, button);
    QFETCH(bool, press);
    QFETCH(QString, picture);
    QCursor::setPos(0, 0);
    m_tile->move(100, 100);
    m_tile->setParticipant(attendee(0), true, cameraFrame(), 2);
    QCursor::setPos(m_tile->mapToGlobal(m_tile->rect().center()));
    QTRY_VERIFY(m_tile->isOverlayShown());
    auto *shown = m_tile->findChild<QPushButton *>(button);
    QVERIFY(shown && shown->isVisible());
    if (press)
      shown->setDown(true);
    else
      QCursor::setPos(shown->mapToGlobal(shown->rect().center()));
    QPushButton alone(shown->parentWidget());
    alone.setStyleSheet(VideoWindowLook::contentButton(picture));
    alone.setGeometry(shown->geometry());
    QTRY_COMPARE(shown->grab().toImage(), alone.grab().toImage());
    shown->setDown(false);
  }

  // Under the remote-control canvas a resize leaves the name bar alone.
  void resizeUnderTheCanvasKeepsTheNameBar() {
    m_tile->setTileMode(CustomGraphicsVideoView::MainView);
    m_tile->displayScreenFrame(800, 600, screenFrame(800, 600), false);
    m_tile->refreshOverlay();
    m_tile->attachMouseCanvas("Paula");
    auto *bar = m_tile->findChild<QLabel *>("tileNameBar");
    QVERIFY(bar);
    const QRect placed = bar->geometry();
    m_tile->resize(600, 200);
    QCOMPARE(bar->geometry(), placed);
  }

  void canvasShowsWithThePointer() {
    m_tile->setTileMode(CustomGraphicsVideoView::MainView);
    m_tile->attachMouseCanvas("Paula");
    MouseCanvas *canvas = m_tile->getMouseCanvas();
    QVERIFY(canvas);
    QVERIFY(!canvas->isVisible());
    m_tile->displayScreenFrame(800, 600, screenFrame(800, 600), false);
    QVERIFY(!canvas->isVisible());  // no pointer known yet
    sendPointer(5, 5, 800);
    m_tile->displayScreenFrame(800, 600, screenFrame(800, 600), false);
    QVERIFY(canvas->isVisible());
    QCOMPARE(canvas->geometry(), m_tile->rect());
  }

  // Scrolled on the canvas (the wheel, its bars), the picture scrolls along.
  void actualSizeFollowsTheCanvas() {
    MouseCanvas *canvas = sharedScreen(2000, 1500, true, 2000);
    QVERIFY(canvas && canvas->isVisible());
    QScrollBar *vertical = canvas->verticalScrollBar();
    QScrollBar *horizontal = canvas->horizontalScrollBar();
    QVERIFY(vertical->maximum() > 200 && horizontal->maximum() > 300);
    vertical->setValue(200);
    horizontal->setValue(300);
    QCOMPARE(m_tile->verticalScrollBar()->value(), 200);
    QCOMPARE(m_tile->horizontalScrollBar()->value(), 300);
    // Where the canvas maps a point is where the tile shows that pixel.
    const QPoint spot(120, 80);
    QCOMPARE(canvas->mapToScene(spot), m_tile->mapToScene(spot));
    vertical->setValue(50);
    QCOMPARE(m_tile->verticalScrollBar()->value(), 50);
    QCOMPARE(canvas->mapToScene(spot), m_tile->mapToScene(spot));
  }

  // Scrolled to its end in actual size, the canvas's last pixel is the
  // screen's last one and the tile shows it there, also after a new frame.
  void actualSizeReachesTheLastPixel() {
    MouseCanvas *canvas = sharedScreen(2000, 1500, true, 2000);
    QVERIFY(canvas && canvas->isVisible());
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->maximum());
    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum());
    m_tile->displayScreenFrame(2000, 1500, screenFrame(2000, 1500), true);
    const QPoint corner = canvas->viewport()->rect().bottomRight();
    QCOMPARE(canvas->mapToScene(corner).toPoint(), QPoint(1999, 1499));
    QCOMPARE(m_tile->mapToScene(corner).toPoint(), QPoint(1999, 1499));
    QVERIFY(!m_tile->horizontalScrollBar()->isVisible() && !m_tile->verticalScrollBar()->isVisible());
  }

  // The engine sends a screen of 3200 pixels as a frame of 1600: a canvas
  // pixel is two of the presenter's, in actual size and fitted.
  void scaleCountsTheScreenWidth_data() {
    QTest::addColumn<bool>("actualSize");
    QTest::addColumn<double>("scale");
    QTest::newRow("actual size") << true << 0.5;
    QTest::newRow("fitted") << false << 0.25 * 0.5;  // 400 / 1600 of the tile, then half
  }
  void scaleCountsTheScreenWidth() {
    QFETCH(bool, actualSize);
    QFETCH(double, scale);
    MouseCanvas *canvas = sharedScreen(1600, 1200, actualSize, 3200);
    QVERIFY(canvas);
    QCOMPARE(double(canvas->getScaleFactor()), scale);
  }
};

QTEST_MAIN(TestParticipantTile)
#include "tst_participanttile.moc"
