// The tile that shows the presenter's screen and hosts the remote-control
// canvas: the canvas waits hidden until the presenter's pointer is drawn; in
// actual size the picture follows the canvas when it scrolls, so that a
// position on the canvas is the pixel shown there; and the canvas maps to
// the presenter's screen pixels also when the engine sends the screen
// smaller than it is.

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "session/plixconference.h"
#include "sharingwindows/mousecanvas.h"
#include "videowindows/customgraphicsvideoview.h"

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
    QCOMPARE(canvas->geometry(), m_tile->viewport()->geometry());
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
