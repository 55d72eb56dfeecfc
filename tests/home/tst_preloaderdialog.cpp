/*
 * Checks the one busy indicator: its window flags and geometry, that its animation runs while it
 * is shown and stops when hidden, that Escape hides it, and where it places itself. Qt Test runs
 * the slots in declared order on that shared instance, so a slot that shows it must leave it
 * hidden. The placement slots move the hidden window and compare positions worked out for an 800 x
 * 600 screen.
 */
#include <QMovie>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include "home/busyanimationlabel.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "home/shareddialogservices.h"

// The busy indicator is one instance per process: these tests share it.
class TestPreloaderDialog : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void oneHiddenInstance();
  void spinsOnlyWhileShown();
  void escHides();
  void placeNearRect_data();
  void placeNearRect();
  void placeBelow();
};

void TestPreloaderDialog::initTestCase() {
  ProgramLook::install();
  // The offscreen screen: 800 x 600 at the origin.
  QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
}

void TestPreloaderDialog::oneHiddenInstance() {
  PreloaderDialog *preloader = PreloaderDialog::getInstance();
  QCOMPARE(PreloaderDialog::getInstance(), preloader);
  QVERIFY(!preloader->isVisible());
  QVERIFY(!preloader->parentWidget());
  QCOMPARE(preloader->size(), QSize(261, 82));
  const Qt::WindowFlags flags = preloader->windowFlags();
  // Qt::Tool is made of several type bits, so the whole type is compared; a plain & would also
  // match a popup or dialog.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
  QVERIFY(flags & Qt::FramelessWindowHint);
  QVERIFY(flags & Qt::WindowStaysOnTopHint);
  QCOMPARE(preloader->animationLabel()->geometry(), QRect(59, 30, 128, 30));
}

void TestPreloaderDialog::spinsOnlyWhileShown() {
  PreloaderDialog *preloader = PreloaderDialog::getInstance();
  QMovie *spinner = preloader->animationLabel()->animation();
  QCOMPARE(spinner->state(), QMovie::NotRunning);
  preloader->show();
  QCOMPARE(spinner->state(), QMovie::Running);
  QSignalSpy frames(spinner, &QMovie::frameChanged);
  // Each wait needs a further frame after the spy was attached, so a movie that reports Running
  // but stands still fails.
  QVERIFY(frames.wait());
  QVERIFY(frames.wait());
  QVERIFY(spinner->frameCount() > 1);
  preloader->hide();
  QCOMPARE(spinner->state(), QMovie::NotRunning);
  preloader->show();
  QCOMPARE(spinner->state(), QMovie::Running);
  preloader->hide();
}

void TestPreloaderDialog::escHides() {
  PreloaderDialog *preloader = PreloaderDialog::getInstance();
  preloader->show();
  QTest::keyClick(preloader, Qt::Key_Escape);
  QVERIFY(preloader->isHidden());
  QCOMPARE(preloader->animationLabel()->animation()->state(), QMovie::NotRunning);
}

void TestPreloaderDialog::placeNearRect_data() {
  QTest::addColumn<bool>("center");
  QTest::addColumn<QRect>("rect");  // x, y, width, and height or bottom edge
  QTest::addColumn<bool>("sharing");
  QTest::addColumn<QPoint>("position");
  // The rectangle's middle less half the 261 x 82 window, in whole numbers: 300 - 130 = 170 and
  // 250 - 41 = 209.
  QTest::newRow("centred") << true << QRect(100, 100, 400, 300) << false << QPoint(170, 209);
  QTest::newRow("below a bar at the top") << false << QRect(200, 0, 261, 88) << false << QPoint(200, 98);
  QTest::newRow("below a bar while sharing") << false << QRect(200, 0, 261, 88) << true << QPoint(200, 120);
  // Below would end at 595 + 10 + 82 = 687, past 600; above gives 500 - 82 - 20 = 398.
  QTest::newRow("no room below goes above") << false << QRect(200, 500, 261, 595) << false << QPoint(200, 398);
  QTest::newRow("left edge pulled on screen") << false << QRect(-300, 100, 100, 150) << false << QPoint(0, 160);
  QTest::newRow("right part may leave the screen") << false << QRect(700, 100, 100, 150) << false
                                                   << QPoint(620, 160);
  // Centring gives x = 950 - 130 = 820, off the screen, so 538 = 799 - 261 is expected. At 620,
  // the row before keeps its x though it ends past 800.
  QTest::newRow("left edge past the right edge") << false << QRect(900, 100, 100, 150) << false
                                                 << QPoint(538, 160);
  QTest::newRow("above the screen") << false << QRect(200, -100, 261, -20) << false << QPoint(200, 0);
}

void TestPreloaderDialog::placeNearRect() {
  QFETCH(bool, center);
  QFETCH(QRect, rect);
  QFETCH(bool, sharing);
  QFETCH(QPoint, position);
  SharedDialogServices::instance().isScreenShareActive = [sharing] { return sharing; };
  PreloaderDialog *preloader = PreloaderDialog::getInstance();
  // The QRect only carries four numbers: height() returns what the row gave, even -20, which is a
  // bottom edge when center is false.
  preloader->placeNearRect(center, rect.x(), rect.y(), rect.width(), rect.height());
  QCOMPARE(preloader->pos(), position);
  SharedDialogServices::instance().isScreenShareActive = nullptr;
}

void TestPreloaderDialog::placeBelow() {
  PreloaderDialog *preloader = PreloaderDialog::getInstance();
  preloader->move(7, 8);
  preloader->placeBelow(nullptr);
  QCOMPARE(preloader->pos(), QPoint(7, 8));
  QWidget bar;
  bar.setGeometry(50, 60, 261, 88);
  preloader->placeBelow(&bar);
  // QRect::bottom() is y + height - 1, here 147, and a gap of 20 makes 167.
  QCOMPARE(preloader->pos(), QPoint(50, 60 + 88 - 1 + 20));
}

QTEST_MAIN(TestPreloaderDialog)
#include "tst_preloaderdialog.moc"
