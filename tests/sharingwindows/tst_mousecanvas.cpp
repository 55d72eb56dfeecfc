// The canvas over a received shared screen turns the user's input into
// remote-control records: positions scaled to the presenter's picture,
// the presenter's centre off the picture, throttled moves, key names.
// The canvas shows a 200 x 100 scene (the picture drawn at half size) in a
// 300 x 150 view, anchored top left, so the right and bottom parts are off
// the picture.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>

#include <memory>

#include "sharingwindows/mousecanvas.h"


// Each test runs on a fresh canvas whose link reads the flag and the clock below and files
// outgoing records in two lists, moves apart from everything else. Tests set the flag and the
// clock by hand between events, so no result depends on real time.
class TestMouseCanvas : public QObject {
  Q_OBJECT

  bool m_sending = true;
  // The clock the canvas sees. It stands still until a test changes it.
  qint64 m_now = 1000;
  // Presses, releases, double clicks and key records all land here.
  QList<RemoteCtrlEvents> m_presses;
  QList<RemoteCtrlEvents> m_moves;
  std::unique_ptr<MouseCanvas> m_canvas;

  void send(QEvent::Type type, Qt::MouseButton button, QPoint pos) {
    // The argument after the button is the set of buttons still held once the event has happened:
    // none after a release, the pressed one after a press. Moves are sent with no button held, so
    // they are not drags.
    QMouseEvent event(type, pos, m_canvas->viewport()->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    // Delivered synchronously to the viewport, whose coordinates the positions are in; the lists
    // can be checked as soon as this returns.
    QApplication::sendEvent(m_canvas->viewport(), &event);
  }

  void moveTo(QPoint pos) { send(QEvent::MouseMove, Qt::NoButton, pos); }

 private slots:
  void init() {
    m_sending = true;
    m_now = 1000;
    m_presses.clear();
    m_moves.clear();
    // The functions read the members at each call, so a test can end control or advance the clock
    // without making a new canvas.
    MouseCanvasLink link{[this] { return m_sending; }, [this] { return m_now; },
                         [this](RemoteCtrlEvents event) { m_presses << event; },
                         [this](RemoteCtrlEvents event) { m_moves << event; }};
    m_canvas = std::make_unique<MouseCanvas>(nullptr, link);
    // A graphics view centres a scene smaller than itself by default. That would shift the picture
    // by about 50 pixels across and 25 down, and the expected positions in the tables would no
    // longer fit.
    m_canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_canvas->resize(300, 150);
    m_canvas->setSceneRect(0, 0, 200, 100);
    // Half size: the 200 x 100 drawn here stands for a presenter's picture of 400 x 200, so
    // positions are divided by 0.5.
    m_canvas->setScaleFactor(0.5f);
    m_canvas->setDrawnSize(200, 100);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
  }

  void cleanup() { m_canvas.reset(); }

  void buttons_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<int>("type");  // -1: nothing sent
    QTest::addColumn<QPoint>("presenter");

    // 101 / 0.5 = 202 and 51 / 0.5 = 102.
    QTest::newRow("left press") << "left" << QPoint(101, 51) << true << int(MOUSEDOWN) << QPoint(202, 102);
    QTest::newRow("right press") << "right" << QPoint(101, 51) << true << int(MOUSERIGHTCLICK) << QPoint(202, 102);
    // No press comes before this release; on the picture it is sent all the same.
    QTest::newRow("release") << "release" << QPoint(150, 80) << true << int(MOUSEUP) << QPoint(300, 160);
    QTest::newRow("double click") << "double" << QPoint(10, 10) << true << int(MOUSEDOUBLECLICK) << QPoint(20, 20);
    // The far edges belong to the picture for buttons: 200 / 0.5 = 400 and 100 / 0.5 = 200.
    QTest::newRow("far edge counts") << "left" << QPoint(200, 100) << true << int(MOUSEDOWN) << QPoint(400, 200);
    // The left edge does not: x = 0 already counts as off the picture, though y = 51 is well
    // inside.
    QTest::newRow("left edge") << "left" << QPoint(0, 51) << true << -1 << QPoint();
    QTest::newRow("off the picture") << "left" << QPoint(250, 50) << true << -1 << QPoint();
    // y = 120 lies past the drawn height of 100, and no sent press is waiting for its release.
    QTest::newRow("below the picture") << "release" << QPoint(50, 120) << true << -1 << QPoint();
    QTest::newRow("not controlling") << "left" << QPoint(101, 51) << false << -1 << QPoint();
    QTest::newRow("not controlling, double") << "double" << QPoint(101, 51) << false << -1 << QPoint();
  }

  void buttons() {
    QFETCH(QString, action);
    QFETCH(QPoint, pos);
    QFETCH(bool, sending);
    QFETCH(int, type);
    QFETCH(QPoint, presenter);
    m_sending = sending;
    // Differs from the value init sets, so the time stamp checked below must have been read when
    // the event was handled.
    m_now = 4242;
    if (action == "left") send(QEvent::MouseButtonPress, Qt::LeftButton, pos);
    if (action == "right") send(QEvent::MouseButtonPress, Qt::RightButton, pos);
    if (action == "release") send(QEvent::MouseButtonRelease, Qt::LeftButton, pos);
    if (action == "double") send(QEvent::MouseButtonDblClick, Qt::LeftButton, pos);
    if (type < 0) {
      QVERIFY(m_presses.isEmpty());
      return;
    }
    QCOMPARE(m_presses.size(), 1);
    const RemoteCtrlEvents &event = m_presses.first();
    QCOMPARE(event.type, type);
    QCOMPARE(QPoint(event.x, event.y), presenter);
    // Mouse records carry source 1, key records 0 (see keys).
    QCOMPARE(event.source, 1);
    QCOMPARE(event.timestamp, qint64(4242));
    QCOMPARE(QByteArray(event.key), QByteArray());
    QVERIFY(m_moves.isEmpty());
  }

  // A press sent to the presenter is answered by its release wherever the
  // pointer is let go (Qt gives the release to the canvas that got the
  // press), off the picture at the picture's nearest edge; a press that was
  // not sent is answered by nothing off the picture.
  void releaseAnswersThePress_data() {
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("sendingAtRelease");
    QTest::addColumn<QPoint>("presenter");  // (-1, -1): no release sent

    // Cannot be mistaken for a real position, since a release off the picture is held to its edges
    // and so never goes below 0.
    const QPoint none(-1, -1);
    QTest::newRow("on the picture") << QPoint(50, 50) << QPoint(101, 51) << true << QPoint(202, 102);
    // x is held to the edge before scaling: 250 becomes 200, then 200 / 0.5 = 400; y is inside and
    // gives 50 / 0.5 = 100.
    QTest::newRow("dragged right of it") << QPoint(50, 50) << QPoint(250, 50) << true << QPoint(400, 100);
    QTest::newRow("dragged below it") << QPoint(50, 50) << QPoint(50, 120) << true << QPoint(100, 200);
    // Negative positions are held to 0, a value at which a press would not be sent.
    QTest::newRow("dragged out of the view") << QPoint(50, 50) << QPoint(-40, -10) << true << QPoint(0, 0);
    // Both axes are held at once: (900, 700) becomes (200, 100), which scales to (400, 200).
    QTest::newRow("dragged far past the view") << QPoint(50, 50) << QPoint(900, 700) << true << QPoint(400, 200);
    // Losing control outweighs the open press: its release is not sent.
    QTest::newRow("control ended meanwhile") << QPoint(50, 50) << QPoint(250, 50) << false << none;
    QTest::newRow("pressed off the picture") << QPoint(250, 50) << QPoint(260, 60) << true << none;
  }

  void releaseAnswersThePress() {
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, sendingAtRelease);
    QFETCH(QPoint, presenter);
    // Looks at x alone, which is enough while each row presses at y = 50. A row that presses below
    // the picture would need y checked too.
    const bool pressSent = pressAt.x() <= 200;
    send(QEvent::MouseButtonPress, Qt::LeftButton, pressAt);
    QCOMPARE(m_presses.size(), pressSent ? 1 : 0);
    // Changed between press and release, as when control ends in the middle of a drag.
    m_sending = sendingAtRelease;
    m_now = 5151;
    send(QEvent::MouseButtonRelease, Qt::LeftButton, releaseAt);
    if (presenter == QPoint(-1, -1)) {
      // The count must be what it was after the press, so the release added nothing.
      QCOMPARE(m_presses.size(), pressSent ? 1 : 0);
      return;
    }
    QCOMPARE(m_presses.size(), 2);
    const RemoteCtrlEvents &release = m_presses.last();
    QCOMPARE(release.type, int(MOUSEUP));
    QCOMPARE(release.source, 1);
    QCOMPARE(QPoint(release.x, release.y), presenter);
    QCOMPARE(release.timestamp, qint64(5151));

    // The release answered its press: a later one off the picture is not sent.
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(250, 50));
    // Were the press still taken as open, this release would have been sent from the right edge as
    // a third record.
    QCOMPARE(m_presses.size(), 2);
  }

  // Off the picture the pointer rests at the presenter's centre (its picture
  // is 400 x 200), not at half the drawn size.
  void moves_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("presenter");
    QTest::newRow("on the picture") << QPoint(101, 51) << QPoint(202, 102);
    // Half of 400 x 200 is (200, 100); half the drawn size would give (100, 50).
    QTest::newRow("right of it") << QPoint(250, 50) << QPoint(200, 100);
    // Moves are stricter than buttons here: x = 200 counts as off the picture, so the centre is
    // sent and not (400, 100).
    QTest::newRow("on its far edge") << QPoint(200, 50) << QPoint(200, 100);
    // Scaling would give (0, 40); the left edge counts as off the picture, as it does for a press.
    QTest::newRow("on its left edge") << QPoint(0, 20) << QPoint(200, 100);
  }

  void moves() {
    QFETCH(QPoint, pos);
    QFETCH(QPoint, presenter);
    // Far enough past the 1000 set by init that the throttle lets this first move through.
    m_now = 2000;
    moveTo(pos);
    QCOMPARE(m_moves.size(), 1);
    QCOMPARE(m_moves.first().type, int(MOUSEMOVE));
    QCOMPARE(QPoint(m_moves.first().x, m_moves.first().y), presenter);
    QCOMPARE(m_moves.first().timestamp, qint64(2000));
    QVERIFY(m_presses.isEmpty());
  }

  // One move per more than 50 time-stamp units after the last one sent; the
  // moves between are dropped. Nothing moves while not controlling.
  void movesAreThrottled() {
    // Counted from 1000: 1050 is 50 later and dropped, 1051 is 51 later and sent. From 1051, 1081
    // and 1101 are 30 and 50 later and dropped, 1102 is 51 later and sent. Dropped moves must not
    // restart the wait, or 1102, only 1 after 1101, would be dropped too.
    const QList<QPair<qint64, bool>> steps = {{1050, false}, {1051, true}, {1081, false}, {1101, false},
                                              {1102, true},  {1500, true}};
    for (const auto &step : steps) {
      const int before = m_moves.size();
      m_now = step.first;
      // The same point each time, so a pointer that has not changed place is still reported.
      moveTo(QPoint(20, 20));
      QVERIFY2(m_moves.size() == before + (step.second ? 1 : 0), qPrintable(QString::number(step.first)));
    }
    m_sending = false;
    // Long past the wait, so only the missing control can hold this move back.
    m_now = 9000;
    moveTo(QPoint(20, 20));
    // The three sent in the steps above: at 1051, 1102 and 1500.
    QCOMPARE(m_moves.size(), 3);
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("press");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<QByteArray>("name");  // empty: nothing sent
    QTest::addColumn<bool>("closesViewer");

    QTest::newRow("letter") << int(Qt::Key_A) << true << true << QByteArray("A") << false;
    QTest::newRow("digit up") << int(Qt::Key_1) << false << true << QByteArray("1") << false;
    QTest::newRow("return") << int(Qt::Key_Return) << true << true << QByteArray("enter") << false;
    // A shifted symbol goes out under the name of its base key, "2" for the at sign; shift itself
    // travels as a record of its own, as the next two rows show.
    QTest::newRow("shifted symbol") << int(Qt::Key_At) << true << true << QByteArray("2") << false;
    QTest::newRow("shift down") << int(Qt::Key_Shift) << true << true << QByteArray("shift") << false;
    QTest::newRow("shift up") << int(Qt::Key_Shift) << false << true << QByteArray("shift") << false;
    QTest::newRow("esc") << int(Qt::Key_Escape) << true << true << QByteArray("escape") << true;
    // Escape closes the viewer even without control, but then no key is sent.
    QTest::newRow("esc, not controlling") << int(Qt::Key_Escape) << true << false << QByteArray() << true;
    QTest::newRow("letter, not controlling") << int(Qt::Key_A) << true << false << QByteArray() << false;
    // Covers the release of alt only; nothing is sent for it.
    QTest::newRow("alt up") << int(Qt::Key_Alt) << false << true << QByteArray() << false;
    // A key for which the canvas has no name sends nothing, not a record with an empty name.
    QTest::newRow("unnamed function key") << int(Qt::Key_Meta) << true << true << QByteArray() << false;
    QTest::newRow("unknown key") << int(Qt::Key_unknown) << true << true << QByteArray() << false;
  }

  void keys() {
    QFETCH(int, key);
    QFETCH(bool, press);
    QFETCH(bool, sending);
    QFETCH(QByteArray, name);
    QFETCH(bool, closesViewer);
    m_sending = sending;
    // Has to be connected before the event is sent, or the signal would be missed.
    QSignalSpy closes(m_canvas.get(), &MouseCanvas::sig_closeViewerDialog);
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    // Keys go to the canvas itself, while the mouse events above go to its viewport.
    QApplication::sendEvent(m_canvas.get(), &event);
    QCOMPARE(closes.count(), closesViewer ? 1 : 0);
    QVERIFY(m_moves.isEmpty());
    if (name.isEmpty()) {
      QVERIFY(m_presses.isEmpty());
      return;
    }
    QCOMPARE(m_presses.size(), 1);
    const RemoteCtrlEvents &record = m_presses.first();
    QCOMPARE(QByteArray(record.key), name);
    QCOMPARE(record.type, int(press ? KEYDOWN : KEYUP));
    QCOMPARE(record.source, 0);
    QCOMPARE(QPoint(record.x, record.y), QPoint(0, 0));
    // Key records leave position and time at zero, though the clock stands at 1000 here.
    QCOMPARE(record.timestamp, qint64(0));
  }

  // The picture under the canvas shows through it.
  void seeThrough() {
    QWidget picture;
    // Without this the child widget's window colour might not be painted, and the red would prove
    // nothing.
    picture.setAutoFillBackground(true);
    QPalette red = picture.palette();
    red.setColor(QPalette::Window, Qt::red);
    picture.setPalette(red);
    picture.resize(120, 80);
    // Owned by the picture, which deletes it at the end of the test. The two sending functions can
    // stay empty because control is off and the test sends no input.
    auto *canvas = new MouseCanvas(&picture, MouseCanvasLink{[] { return false; }, [] { return qint64(0); }, {}, {}});
    canvas->setGeometry(picture.rect());
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    // The grab draws the picture with its children, so a canvas with a background of its own would
    // cover this middle pixel.
    QCOMPARE(picture.grab().toImage().pixelColor(60, 40), QColor(Qt::red));
  }

  // While controlling, the local pointer is hidden over the picture.
  void pointerHiddenWhileControlling() {
    // Control is on from init, which is what makes entering hide the pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_canvas.get(), &enter);
    QCOMPARE(m_canvas->cursor().shape(), Qt::BlankCursor);
    // Leaving must bring the arrow back, or the pointer would stay invisible over the canvas.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_canvas.get(), &leave);
    QCOMPARE(m_canvas->cursor().shape(), Qt::ArrowCursor);
  }
};

QTEST_MAIN(TestMouseCanvas)
#include "tst_mousecanvas.moc"
