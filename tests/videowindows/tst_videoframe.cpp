// The video grid with a fake frame source: the layout chosen by the number
// of video participants and the cell of the local tile, the carousel with
// its main view, pinned list and visible-strip subscriptions, the composite
// grid page and its watchdog, frames pulled on the timer and painted without
// copying, pinning with its confirmation and limit, maximising, the size
// set of the carousel, and the speaking borders.

#include <QAction>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "shell/timings.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/framebuffermap.h"
#include "videowindows/videoframe.h"
#include "fakefeeds.h"
#include "testsupport.h"

namespace {

// Participant n: attendee pin 100 + n, meeting participant id n, video on;
// participant 1 is the local user (the host) when local is set.
Conf_Meeting_Participant participant(int n, bool local = false) {
  Conf_Meeting_Participant p;
  p.meetingParticipantID = n;
  p.attendeePin = 100 + n;
  p.participantName = QString("Person %1").arg(n);
  p.videoCapable = true;
  p.meetingRole = local ? "Host" : "Attendee";
  return p;
}

QList<Conf_Meeting_Participant> participants(int count, bool withLocal) {
  QList<Conf_Meeting_Participant> list;
  for (int n = 1; n <= count; ++n) list << participant(n, withLocal && n == 1);
  return list;
}

McuGridInfo offeredGrid() {
  McuGridInfo info;
  info.gridEnabled = true;
  info.gridMode = 1;
  info.pages.insert(1, McuPage{900, 1, 1, 1});
  return info;
}

QList<int> pinsOf(QListWidget *list) {
  QList<int> pins;
  for (int row = 0; row < list->count(); ++row)
    pins << qobject_cast<CustomGraphicsVideoView *>(list->itemWidget(list->item(row)))->getParticipant().attendeePin;
  return pins;
}

}  // namespace

class TestVideoFrame : public QObject {
  Q_OBJECT

  FakeFeeds *feeds = nullptr;
  VideoFrame *frame = nullptr;

  void build(int width = 1000) {
    feeds = new FakeFeeds;
    frame = new VideoFrame(nullptr);
    frame->setFeedSource(feeds);
    frame->resize(width, 600);
    frame->show();
  }

 private slots:
  void init() { build(); }

  void cleanup() {
    delete frame;
    delete feeds;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The layout mode by count, the local tile's cell, and feeds started for
  // every placed remote tile only.
  void fixedLayouts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withLocal");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("localRow");
    QTest::addColumn<int>("localColumn");
    QTest::newRow("one remote") << 1 << false << 0 << -1 << -1;
    QTest::newRow("two with local") << 2 << true << 1 << -1 << -1;
    QTest::newRow("three with local") << 3 << true << 2 << 1 << 1;
    QTest::newRow("four with local") << 4 << true << 3 << 1 << 1;
    QTest::newRow("five with local") << 5 << true << 4 << 2 << 1;
    QTest::newRow("five remote") << 5 << false << 4 << -1 << -1;
  }
  void fixedLayouts() {
    QFETCH(int, count);
    QFETCH(bool, withLocal);
    QFETCH(int, mode);
    QFETCH(int, localRow);
    QFETCH(int, localColumn);
    frame->setVideoFrameLayout(participants(count, withLocal), {}, false);
    QCOMPARE(frame->getLayoutMode(), mode);
    QCOMPARE(frame->tileKeys().size(), count);
    const int remote = withLocal ? count - 1 : count;
    QCOMPARE(feeds->started.size(), remote);
    QVERIFY(!feeds->started.contains(1) || !withLocal);
    if (localRow < 0) return;
    CustomGraphicsVideoView *local = frame->tileFor(101);
    QCOMPARE(local->getParticipant().participantName, QString("You"));
    auto *grid = qobject_cast<QGridLayout *>(local->parentWidget()->layout());
    QVERIFY(grid);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(local), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, localRow);
    QCOMPARE(column, localColumn);
  }

  // Web participants without attendee pin or conference id (the service
  // gives them pin -1) each get a tile and a viewer of their own.
  void participantsWithoutPin() {
    QList<Conf_Meeting_Participant> list = participants(3, false);
    for (Conf_Meeting_Participant &p : list) p.attendeePin = -1;
    frame->setVideoFrameLayout(list, {}, false);
    QCOMPARE(frame->tileKeys().size(), 3);
    QCOMPARE(feeds->running.size(), 3);
    feeds->queued[2] = 1;
    QTRY_COMPARE(frame->paintedFrames(VideoFrame::participantKey(list.at(1))), 1);
    QCOMPARE(frame->tileFor(VideoFrame::participantKey(list.at(1)))->getContentKind(),
             int(CustomGraphicsVideoView::Frame));
  }

  // Each layout builder names itself in the log.
  void layoutBuildersAreLogged_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("gridOffered");
    QTest::addColumn<QString>("builder");
    QTest::newRow("one") << 1 << false << "setOneRemoteParticipantLayout";
    QTest::newRow("three") << 3 << false << "setThreeRemoteParticipantLayout";
    QTest::newRow("carousel") << 7 << false << "setCarouselLayout";
    QTest::newRow("grid page") << 7 << true << "setGridLayout";
  }
  void layoutBuildersAreLogged() {
    QFETCH(int, count);
    QFETCH(bool, gridOffered);
    QFETCH(QString, builder);
    TestSupport::TraceCapture trace;
    frame->setVideoFrameLayout(participants(count, false), gridOffered ? offeredGrid() : McuGridInfo(), false);
    QVERIFY2(trace.contains(builder), qPrintable(trace.lines().join('\n')));
  }

  // The grid's frame timer follows the meeting's frame rate, bounded as the
  // camera bounds it: a rate of thousands does not make it run without pause.
  void frameTimerFollowsTheBoundedRate_data() {
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("interval");
    QTest::newRow("15 fps") << 15 << 66;
    QTest::newRow("5000 fps") << 5000 << 16;
    QTest::newRow("2,000,000 fps") << 2000000 << 16;
    QTest::newRow("0 fps") << 0 << 100;
  }
  void frameTimerFollowsTheBoundedRate() {
    QFETCH(int, frameRate);
    QFETCH(int, interval);
    feeds->frameRate = frameRate;
    frame->setFeedSource(feeds);
    QCOMPARE(frame->frameTimerInterval(), interval);
  }

  // The local user alone gets the small corner preview and no feed.
  void localAloneGetsTheCornerPreview() {
    frame->setVideoFrameLayout(participants(1, true), {}, true);
    QCOMPARE(frame->tileFor(101)->size(), QSize(288, 216));
    QVERIFY(feeds->started.isEmpty());
  }

  // Six or more: the carousel with the local tile pinned at the left, the
  // first remote participant in the main view, only the visible strip
  // subscribed; the grid is entered once it is offered.
  void carouselAndGridPage() {
    frame->setVideoFrameLayout(participants(12, true), {}, false);
    QCOMPARE(frame->getLayoutMode(), int(VideoFrame::Carousel));
    QCOMPARE(pinsOf(frame->getPinnedList()), QList<int>{101});
    QCOMPARE(frame->getMaximizedKey(), 102);
    QCOMPARE(frame->getMainView()->getParticipant().attendeePin, 102);
    QCOMPARE(frame->getCarouselList()->count(), 10);
    QVERIFY(!pinsOf(frame->getCarouselList()).contains(102));
    QVERIFY(frame->awaitsGrid());
    QVERIFY(!frame->getGridAction());
    // The strip is wider than its list: the far tiles hold no viewer.
    const QMap<int, bool> &subscribed = frame->getSubscriptions();
    QVERIFY(subscribed.value(3));
    QVERIFY(!subscribed.contains(12));

    frame->updateMcuGridInfo(offeredGrid());
    QVERIFY(frame->getGridAction());
    QVERIFY(frame->isGridActive());
    QCOMPARE(frame->getLayoutMode(), int(VideoFrame::GridPage));
    QCOMPARE(feeds->started.count(900), 1);
    QVERIFY(frame->getSubscriptions().isEmpty());
    frame->displayGridLayout(true, -1);
    QCOMPARE(feeds->started.count(900), 1);

    // The same count again rebuilds nothing.
    CustomGraphicsVideoView *tile = frame->tileFor(105);
    frame->setVideoFrameLayout(participants(12, true), offeredGrid(), false);
    QCOMPARE(frame->tileFor(105), tile);
    QVERIFY(frame->isGridActive());

    frame->displayGridLayout(false, -1);
    frame->displayGridLayout(false, -1);
    QCOMPARE(feeds->stopped.count(900), 1);
    QCOMPARE(frame->getLayoutMode(), int(VideoFrame::Carousel));
    QVERIFY(frame->getSubscriptions().value(3));
  }

  // Down to five participants the page is rebuilt without the grid page:
  // the composite stream is stopped and no longer pulled.
  void rebuildBelowSixReleasesTheCompositeStream() {
    frame->setVideoFrameLayout(participants(7, true), offeredGrid(), false);
    QVERIFY(frame->isGridActive());
    frame->setVideoFrameLayout(participants(5, true), offeredGrid(), false);
    QCOMPARE(frame->getLayoutMode(), 4);
    QVERIFY(!frame->isGridActive());
    QCOMPARE(feeds->stopped.count(900), 1);
    QVERIFY(!feeds->running.contains(900));
    feeds->queued[900] = 3;
    feeds->queued[2] = 1;
    QTRY_COMPARE(feeds->displayed.value(2), 1);  // the frame timers have ticked
    QTest::qWait(100);
    QCOMPARE(feeds->displayed.value(900), 0);
  }

  // The hide button's picture says what its tool tip says, from the start.
  void hideButtonMatchesItsToolTip() {
    frame->setVideoFrameLayout(participants(7, true), {}, false);
    auto *hide = frame->findChild<QPushButton *>("hideCarouselButton");
    QVERIFY(hide);
    QCOMPARE(hide->toolTip(), QString("Hide"));
    QVERIFY2(hide->styleSheet().contains("hide_bt_default.png"), qPrintable(hide->styleSheet()));
    hide->click();
    QCOMPARE(hide->toolTip(), QString("Show"));
    QVERIFY2(hide->styleSheet().contains("show_bt_default.png"), qPrintable(hide->styleSheet()));
  }

  // The carousel menu offers "Grid" while the composite grid is offered, and
  // no longer once it is withdrawn (the grid page's own menu is built
  // meanwhile); offered again, it comes back once.
  void gridEntryFollowsTheOffer() {
    const auto gridEntries = [this] {
      int count = 0;
      for (QAction *action : frame->getLayoutMenu()->actions()) count += action->text() == "Grid" ? 1 : 0;
      return count;
    };
    frame->setVideoFrameLayout(participants(12, true), offeredGrid(), false);
    QVERIFY(frame->getGridView());
    QCOMPARE(gridEntries(), 1);
    McuGridInfo withdrawn = offeredGrid();
    withdrawn.gridEnabled = false;
    frame->updateMcuGridInfo(withdrawn);
    QCOMPARE(gridEntries(), 0);
    QVERIFY(!frame->getGridAction());
    frame->updateMcuGridInfo(offeredGrid());
    QCOMPARE(gridEntries(), 1);
  }

  // Without a composite frame the grid page returns to the carousel; a
  // composite frame re-arms the wait.
  void compositeWatchdog() {
    Timings::instance().mcuFrameWaitMs = 300;
    frame->setVideoFrameLayout(participants(7, true), offeredGrid(), false);
    QVERIFY(frame->isGridActive());
    feeds->queued[900] = 1;
    QTRY_COMPARE(feeds->displayed.value(900), 1);
    QVERIFY(frame->getGridView()->getLastFrame());
    QTRY_VERIFY_WITH_TIMEOUT(!frame->isGridActive(), 3000);
    QCOMPARE(frame->getLayoutMode(), int(VideoFrame::Carousel));
    QCOMPARE(feeds->stopped.count(900), 1);
    Timings::instance().mcuFrameWaitMs = 50000;
  }

  // Only subscribed participants are pulled, one frame a tick, at the
  // meeting frame rate; the main view's participant is pulled even when
  // its pin is not subscribed.
  void frameTimerPullsSubscribedTiles() {
    QCOMPARE(frame->frameTimerInterval(), 66);
    frame->setVideoFrameLayout(participants(3, false), {}, false);
    frame->stopParticipantVideoFeed(participant(3));
    feeds->queued[1] = feeds->queued[2] = feeds->queued[3] = 3;
    QTRY_COMPARE(feeds->displayed.value(1), 3);
    QTRY_COMPARE(feeds->displayed.value(2), 3);
    QCOMPARE(feeds->displayed.value(3), 0);
    CustomGraphicsVideoView *tile = frame->tileFor(101);
    QCOMPARE(tile->getContentKind(), int(CustomGraphicsVideoView::Frame));
    QVERIFY(!tile->isLoaderShown());
    QCOMPARE(frame->paintedFrames(101), 3);
  }

  // A rebuilt tile starts from the last frame painted under its key; the
  // viewers keep running across the rebuild.
  void rebuildKeepsLastFrames() {
    frame->setVideoFrameLayout(participants(2, false), {}, false);
    feeds->queued[2] = 1;
    QTRY_COMPARE(feeds->displayed.value(2), 1);
    frame->setVideoFrameLayout(participants(3, false), {}, false);
    QCOMPARE(frame->tileFor(102)->getContentKind(), int(CustomGraphicsVideoView::Frame));
    QCOMPARE(feeds->started.count(2), 1);
    QCOMPARE(feeds->running.size(), 3);
  }

  // Pinning asks first, puts the tile after the local one whatever its id,
  // and stops at four pinned tiles with the limit notice.
  void pinningAndLimit() {
    frame->setVideoFrameLayout(participants(9, true), {}, false);
    const auto pinWithConfirmation = [&](int n) {
      frame->pinParticipant(participant(n));
      QDialog *confirm = frame->getConfirmDialog();
      QVERIFY(confirm && confirm->isVisible());
      confirm->accept();
    };
    pinWithConfirmation(9);
    QCOMPARE(pinsOf(frame->getPinnedList()), (QList<int>{101, 109}));
    QCOMPARE(frame->tileFor(109)->getPinState(), 1);
    pinWithConfirmation(3);
    QCOMPARE(pinsOf(frame->getPinnedList()), (QList<int>{101, 103, 109}));
    pinWithConfirmation(4);
    QCOMPARE(frame->getPinnedList()->count(), 4);
    QVERIFY(!pinsOf(frame->getCarouselList()).contains(104));

    frame->pinParticipant(participant(5));
    QTRY_VERIFY(frame->findChild<QDialog *>("pinLimitAlert"));
    QVERIFY(!frame->getConfirmDialog());
    QCOMPARE(frame->getPinnedList()->count(), 4);

    frame->unPinParticipant(participant(3));
    QDialog *confirm = frame->getConfirmDialog();
    QVERIFY(confirm);
    confirm->reject();
    QCOMPARE(frame->getPinnedList()->count(), 4);
    frame->unPinParticipant(participant(3));
    frame->getConfirmDialog()->accept();
    QCOMPARE(pinsOf(frame->getPinnedList()), (QList<int>{101, 104, 109}));
    QVERIFY(pinsOf(frame->getCarouselList()).contains(103));
  }

  // An answered pin or unpin ends its request, also when there is nothing
  // to move (the maximised participant is not in the strip, a strip tile is
  // not pinned): OK asks no second time, and the next request asks again.
  void answeredRequestsEnd() {
    frame->setVideoFrameLayout(participants(7, true), {}, false);
    QCOMPARE(frame->getMaximizedKey(), 102);
    frame->pinParticipant(participant(2));
    frame->getConfirmDialog()->accept();
    QVERIFY(!frame->getConfirmDialog());
    frame->unPinParticipant(participant(6));
    frame->getConfirmDialog()->accept();
    QVERIFY(!frame->getConfirmDialog());
    frame->pinParticipant(participant(5));
    QDialog *confirm = frame->getConfirmDialog();
    QVERIFY(confirm && confirm->isVisible());
    confirm->accept();
    QVERIFY(!frame->getConfirmDialog());
    QCOMPARE(pinsOf(frame->getPinnedList()), (QList<int>{101, 105}));
  }

  // Maximising moves a participant from the strip to the main view;
  // restoring puts it back in id order; removing the maximised one
  // maximises the first remaining remote participant.
  void maximiseAndRestore() {
    frame->setVideoFrameLayout(participants(8, true), {}, false);
    frame->showMaximizedParticipantView(participant(5));
    QCOMPARE(frame->getMaximizedKey(), 105);
    QVERIFY(!pinsOf(frame->getCarouselList()).contains(105));
    QVERIFY(pinsOf(frame->getCarouselList()).contains(102));
    QVERIFY(frame->getMainView()->isMaximized());

    frame->restoreMaximizedParticipantView(participant(5));
    QCOMPARE(frame->getMaximizedKey(), 0);
    QCOMPARE(pinsOf(frame->getCarouselList()), (QList<int>{102, 103, 104, 105, 106, 107, 108}));

    frame->showMaximizedParticipantView(participant(4));
    frame->updateCarousel(participant(4), VideoFrame::Remove);
    QCOMPARE(frame->getMaximizedKey(), 102);
    QVERIFY(!frame->tileKeys().contains(104));
  }

  // The maximised participant leaving while first in tile order: the main
  // view goes to the next one, and the leaving one's stream is stopped and
  // no longer pulled.
  void maximisedFirstParticipantLeaves() {
    frame->setVideoFrameLayout(participants(8, true), {}, false);
    QCOMPARE(frame->getMaximizedKey(), 102);
    frame->updateCarousel(participant(2), VideoFrame::Remove);
    QCOMPARE(frame->getMaximizedKey(), 103);
    QCOMPARE(frame->getMainView()->getParticipant().attendeePin, 103);
    QVERIFY(!frame->tileKeys().contains(102));
    QVERIFY(!feeds->running.contains(2));
    feeds->queued[2] = 2;
    feeds->queued[3] = 1;
    QTRY_COMPARE(feeds->displayed.value(3), 1);
    QCOMPARE(feeds->displayed.value(2), 0);
  }

  // A state change (mute, hand, speaking, name) in the strip keeps the
  // tile's picture.
  void stateChangeKeepsTheStripPicture() {
    frame->setVideoFrameLayout(participants(7, true), {}, false);
    feeds->queued[4] = 1;
    QTRY_COMPARE(frame->paintedFrames(104), 1);
    CustomGraphicsVideoView *tile = frame->tileFor(104);
    QCOMPARE(tile->getContentKind(), int(CustomGraphicsVideoView::Frame));
    Conf_Meeting_Participant muted = participant(4);
    muted.isMuted = true;
    frame->updateCarousel(muted, VideoFrame::StateChange);
    QCOMPARE(tile->getContentKind(), int(CustomGraphicsVideoView::Frame));
    QVERIFY(!tile->isLoaderShown());
    QVERIFY(tile->getParticipant().isMuted);
  }

  // The size set follows the frame's width: large from the large box width
  // on, small one pixel below.
  void carouselSizeSet_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<int>("boxWidth");
    QTest::newRow("large") << 1126 << QSize(200, 150) << 1126;
    QTest::newRow("one pixel less") << 1125 << QSize(160, 120) << 926;
    QTest::newRow("narrow") << 900 << QSize(160, 120) << 926;
  }
  void carouselSizeSet() {
    QFETCH(int, width);
    QFETCH(QSize, tile);
    QFETCH(int, boxWidth);
    frame->resize(1200, 600);
    frame->setVideoFrameLayout(participants(7, true), {}, false);
    frame->resize(width, 600);
    QTRY_COMPARE(frame->carouselTileSize(), tile);
    QCOMPARE(frame->getCarouselBoxWidth(), boxWidth);
    QCOMPARE(frame->tileFor(103)->size(), tile);
  }

  // Speaking turns a tile's border green; silence returns it to none, or
  // to the local user's pink for the local tile.
  void speakingBorders() {
    frame->setVideoFrameLayout(participants(3, true), {}, false);
    Conf_Meeting_Participant speaker = participant(2);
    speaker.isAudioDetected = true;
    frame->updateParticipantState(speaker);
    QCOMPARE(frame->tileFor(102)->borderColor(), QColor(144, 221, 35));
    speaker.isAudioDetected = false;
    frame->updateParticipantState(speaker);
    QCOMPARE(frame->tileFor(102)->borderColor(), QColor(Qt::transparent));
    Conf_Meeting_Participant local = participant(1, true);
    local.isAudioDetected = true;
    frame->updateParticipantState(local);
    QCOMPARE(frame->tileFor(101)->borderColor(), QColor(144, 221, 35));
    local.isAudioDetected = false;
    frame->updateParticipantState(local);
    QCOMPARE(frame->tileFor(101)->borderColor(), QColor(238, 75, 130));
    QCOMPARE(frame->tileFor(101)->getParticipant().participantName, QString("You"));
  }

  // A presenter shown forces the carousel even for two participants; the
  // fixed mode is kept to return to.
  void presenterForcesTheCarousel() {
    frame->setVideoFrameLayout(participants(2, true), {}, false);
    frame->setPresenterName("Pat <b>Presenter</b>");
    frame->setPresenterTilePresent(true);
    frame->setVideoFrameLayout(participants(2, true), {}, false);
    QCOMPARE(frame->getLayoutMode(), int(VideoFrame::Carousel));
    QCOMPARE(frame->getSavedLayoutMode(), 1);
    QCOMPARE(frame->getMainView()->getTileMode(), int(CustomGraphicsVideoView::MainView));
    QCOMPARE(frame->getPresenterCaption()->textFormat(), Qt::PlainText);
    QVERIFY(frame->getPresenterCaption()->text().startsWith("You are viewing Pat <b>"));
    frame->updatePresenterView(false, "Pat");
    QCOMPARE(frame->getPresenterCaption()->text(), QString("Your Presenter Pat is not actively sharing screen"));
    QCOMPARE(frame->getMainView()->captionText(), QString("Screen Share Paused"));
  }

  // Images over one buffer share one entry, which goes with the last image.
  void frameBufferMapHoldsBuffersWhileImagesLive() {
    FrameBufferMap map;
    QWeakPointer<unsigned char> watch;
    {
      QSharedPointer<unsigned char> buffer(new unsigned char[16](), [](unsigned char *p) { delete[] p; });
      watch = buffer;
      QSharedPointer<QImage> first = map.wrap(buffer, 2, 2);
      QSharedPointer<QImage> second = map.wrap(buffer, 2, 2);
      QCOMPARE(first->constBits(), buffer.data());
      buffer.reset();
      QCOMPARE(map.size(), 1);
      first.reset();
      QVERIFY(!watch.isNull());
      QCOMPARE(map.size(), 1);
    }
    QVERIFY(watch.isNull());
    QCOMPARE(map.size(), 0);
    QVERIFY(!map.wrap({}, 2, 2));
  }
};

QTEST_MAIN(TestVideoFrame)
#include "tst_videoframe.moc"
