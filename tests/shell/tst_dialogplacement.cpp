// Dialog placement on a real X server (one 1920 x 1080 screen without
// panels): the five Utilities operations against their parent, the parent's
// parent, the screen's edges, a running share and a running video call.

#include <QDialog>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "shell/utilities.h"
#include "shell/videowindowgeometry.h"

// Stands in for the floating sharing control, which keeps a small gap.
class ScreenShareDialog : public QDialog {
  Q_OBJECT
 public:
  // Frameless like the other windows here, so that no window frame shifts the position being
  // compared.
  explicit ScreenShareDialog(QWidget *parent) : QDialog(parent) { setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint); }
};

namespace {

// A video window whose top bar spans its width, 40 px high at its top.
class TestVideoWindow : public QWidget, public VideoWindowGeometry {
 public:
  // Lies 10 px below the top of the bar's rectangle: for a window at (200, 150) this gives (200,
  // 160), while getTopBarRect() starts at (200, 150).
  QPoint getTopBarGlobalPos() const override { return QPoint(x(), y() + 10); }
  QRect getTopBarRect() const override { return QRect(x(), y(), width(), 40); }
};

// Makes a hidden top-level window even when it has a parent, so its geometry is in screen
// coordinates. The parent owns it; without one the caller does.
QWidget *window(QWidget *parent, const QRect &geometry) {
  auto *widget = new QDialog(parent);
  widget->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  widget->setGeometry(geometry);
  return widget;
}

}  // namespace

// One data-driven test covers the five operations: each row describes the windows and the sharing
// or call state, and placements() builds them, runs the named operation and compares the resulting
// position.
class TestDialogPlacement : public QObject {
  Q_OBJECT

 private slots:
  // The expected positions are absolute and hold for this screen area alone; a failure here skips
  // the rows.
  void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1920, 1080)); }
  // The callbacks refer to a local counter of placements(), which is gone once a row ends, so they
  // must be removed before anything else asks for a placement.
  void cleanup() { Utilities::getInstance()->setPlacementContext({}); }

  void placements_data();
  void placements();
};

void TestDialogPlacement::placements_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QRect>("grandparent");  // null: none
  QTest::addColumn<QRect>("parent");       // null: none
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("sharing");
  QTest::addColumn<QRect>("videoCall");  // null: none
  QTest::addColumn<bool>("shareDialog");
  QTest::addColumn<QPoint>("expected");
  // QRect::right() and bottom() are the last pixel inside: middle ends at x 899 and y 399, grand
  // at x 999 and y 179. The expected values below count from these.
  const QRect none, middle(500, 300, 400, 100), grand(400, 100, 600, 80);
  const QSize dialog(300, 200), dropDown(200, 100);

  // Centred across the screen at its top: (1920 - 300) / 2 = 810.
  QTest::newRow("dialog without parent") << "placeDialog" << none << none << dialog << false << none << false
                                         << QPoint(810, 0);
  // Centred under the parent with a gap of 20: x is 700 - 150 = 550, y is 399 + 20 = 419.
  QTest::newRow("dialog below parent") << "placeDialog" << none << middle << dialog << false << none << false
                                       << QPoint(550, 419);
  // A running share widens the gap from 20 to 32 px: 399 + 32 = 431.
  QTest::newRow("dialog below parent while sharing")
      << "placeDialog" << none << middle << dialog << true << none << false << QPoint(550, 431);
  QTest::newRow("sharing control keeps 5 px") << "placeDialog" << none << middle << dialog << true << none << true
                                              << QPoint(550, 404);
  // Centring would give 50 - 150 = -100, which is raised to 0.
  QTest::newRow("dialog pushed right at the left edge")
      << "placeDialog" << none << QRect(0, 300, 100, 100) << dialog << false << none << false << QPoint(0, 419);
  // Centring would give 1885 - 150 = 1735 and run off the screen, so x becomes 1919 - 300 = 1619.
  QTest::newRow("dialog pushed left at the right edge")
      << "placeDialog" << none << QRect(1850, 300, 70, 100) << dialog << false << none << false << QPoint(1619, 419);
  // Below would start at 1049 + 20 = 1069 and not fit in 1080 rows, so the dialog goes above: 950
  // - 200 - 20 = 730.
  QTest::newRow("dialog above a parent at the bottom")
      << "placeDialog" << none << QRect(500, 950, 400, 100) << dialog << false << none << false << QPoint(550, 730);
  // There is no room on either side: above would be 100 - 200 - 20 = -120, which is raised to 0.
  QTest::newRow("dialog never above the screen")
      << "placeDialog" << none << QRect(500, 100, 400, 950) << dialog << false << none << false << QPoint(550, 0);
  // The gap counts from the grandparent's bottom: 179 + 20 = 199.
  QTest::newRow("dialog below the parent's parent")
      << "placeDialog" << grand << middle << dialog << false << none << false << QPoint(550, 199);
  // The call's rectangle takes precedence over both ancestors. Its centre rounds down to (499,
  // 399), which gives 499 - 150 = 349 and 399 - 100 = 299.
  QTest::newRow("dialog centred on the video call")
      << "placeDialog" << grand << middle << dialog << false << QRect(QPoint(100, 100), QPoint(899, 699)) << false
      << QPoint(349, 299);

  // The right edges line up, with a gap of 5: 899 - 200 = 699 and 399 + 5 = 404.
  QTest::newRow("drop-down right-aligned") << "placeBelowParentRightAligned" << none << middle << dropDown << false
                                           << none << false << QPoint(699, 404);
  QTest::newRow("drop-down while sharing") << "placeBelowParentRightAligned" << none << middle << dropDown << true
                                           << none << false << QPoint(699, 431);
  // The parent itself reaches past the screen, to x 1999, so the screen's edge decides: 1919 - 200
  // = 1719.
  QTest::newRow("drop-down at the right edge")
      << "placeBelowParentRightAligned" << none << QRect(1800, 300, 200, 100) << dropDown << false << none << false
      << QPoint(1719, 404);
  // Above the parent the gap is 5 px too: 1000 - 100 - 5 = 895.
  QTest::newRow("drop-down above a parent at the bottom")
      << "placeBelowParentRightAligned" << none << QRect(500, 1000, 400, 50) << dropDown << false << none << false
      << QPoint(699, 895);
  // Both coordinates now come from the grandparent: 999 - 200 = 799 and 179 + 5 = 184.
  QTest::newRow("drop-down under the parent's parent")
      << "placeBelowParentRightAligned" << grand << middle << dropDown << false << none << false << QPoint(799, 184);
  QTest::newRow("drop-down without parent") << "placeBelowParentRightAligned" << none << none << dropDown << false
                                            << none << false << QPoint(860, 0);

  QTest::newRow("toast below parent") << "placeBelowParent" << none << middle << dialog << false << none << false
                                      << QPoint(550, 419);
  QTest::newRow("toast while sharing") << "placeBelowParent" << none << middle << dialog << true << none << false
                                       << QPoint(550, 431);
  QTest::newRow("toast above a parent at the bottom")
      << "placeBelowParent" << none << QRect(500, 950, 400, 100) << dialog << false << none << false
      << QPoint(550, 730);

  // Level with the parent's top and 10 px to its left: 500 - 200 - 10 = 290.
  QTest::newRow("panel on the left") << "placeBesideParent" << none << middle << dropDown << false << none << false
                                     << QPoint(290, 300);
  // The left side would give 100 - 200 - 10 = -110, so the panel moves to the right: 100 + 400 +
  // 10 = 510.
  QTest::newRow("panel on the right without room")
      << "placeBesideParent" << none << QRect(100, 300, 400, 100) << dropDown << false << none << false
      << QPoint(510, 300);

  // Ends at the right edge of the video window: 200 + 800 - 300 = 700.
  QTest::newRow("video drop-down") << "placeOverVideoDialog" << none << QRect(200, 150, 800, 600) << dialog << false
                                   << none << false << QPoint(700, 300);
  // The same alignment gives 1000 - 200 = 800, less 8 for the narrower widget: 792.
  QTest::newRow("narrow video drop-down 8 px further left")
      << "placeOverVideoDialog" << none << QRect(200, 150, 800, 600) << dropDown << false << none << false
      << QPoint(792, 300);
}

void TestDialogPlacement::placements() {
  QFETCH(QString, operation);
  QFETCH(QRect, grandparent);
  QFETCH(QRect, parent);
  QFETCH(QSize, size);
  QFETCH(bool, sharing);
  QFETCH(QRect, videoCall);
  QFETCH(bool, shareDialog);
  QFETCH(QPoint, expected);

  std::unique_ptr<QWidget> top;
  QWidget *parentWindow = nullptr;
  // This operation needs a parent that implements VideoWindowGeometry, so a plain window will not
  // do.
  if (operation == "placeOverVideoDialog") {
    auto *video = new TestVideoWindow;
    video->setGeometry(parent);
    top.reset(video);
    parentWindow = video;
  } else if (!parent.isNull()) {
    QWidget *grand = grandparent.isNull() ? nullptr : window(nullptr, grandparent);
    parentWindow = window(grand, parent);
    // Holds the topmost window, whose destruction deletes the windows below it.
    top.reset(grand ? grand : parentWindow);
  }
  QWidget *widget = shareDialog ? new ScreenShareDialog(parentWindow) : window(parentWindow, QRect());
  widget->setGeometry(QRect(QPoint(), size));
  // Owns the widget only when it has no parent; otherwise the chain under top deletes it, and a
  // second owner would delete it twice.
  std::unique_ptr<QWidget> orphan(parentWindow ? nullptr : widget);

  int notices = 0;
  Utilities::PlacementContext context;
  context.isScreenShareActive = [sharing] { return sharing; };
  context.isVideoCallActive = [videoCall] { return !videoCall.isNull(); };
  context.videoCallingDimensions = [videoCall, &notices] {
    ++notices;
    return videoCall;
  };
  Utilities *utilities = Utilities::getInstance();
  utilities->setPlacementContext(context);

  if (operation == "placeDialog") utilities->placeDialog(widget);
  if (operation == "placeBelowParentRightAligned") utilities->placeBelowParentRightAligned(widget);
  if (operation == "placeBelowParent") utilities->placeBelowParent(widget);
  if (operation == "placeBesideParent") utilities->placeBesideParent(widget);
  if (operation == "placeOverVideoDialog") utilities->placeOverVideoDialog(widget);

  QCOMPARE(widget->pos(), expected);
  QCOMPARE(widget->size(), size);
  QVERIFY(!widget->isVisible());
  // The dimensions are fetched exactly once during a call and not at all without one, so asking
  // for them twice in a placement would fail here.
  QCOMPARE(notices, videoCall.isNull() ? 0 : 1);
}

QTEST_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"
