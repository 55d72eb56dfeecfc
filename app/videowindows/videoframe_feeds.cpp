// Participant viewers, the frame timers and the grid page's composite
// stream.

#include <QListWidget>
#include <QStackedLayout>
#include <QTimer>

#include "shell/timings.h"
#include "shell/writelog.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/framebuffermap.h"
#include "videowindows/videoframe.h"

namespace {

// Holds each painted frame's buffer while an image over it lives.
FrameBufferMap &frameBufferMap() {
  // Both frame timers wrap their frames through this one map, which is made on the first call and
  // lives until the program ends.
  static FrameBufferMap map;
  return map;
}

constexpr int kStatsLogPeriodMs = 10000;
constexpr int kStatsRestartMs = 300000;

}  // namespace

// --- Viewers --------------------------------------------------------------------------

void VideoFrame::startParticipantVideoFeed(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "startParticipantVideoFeed");
  const int viewer = participant.meetingParticipantID;
  const int key = participantKey(participant);
  // Only a viewer recorded as true is skipped. One whose start failed is stored as false and is
  // tried again on the next call, so subscribeVisibleVideo() can call this for a visible row on
  // every pass.
  if (subscriptions.value(viewer, false)) return;
  const bool started = feeds->initializeRemoteVideoViewer(viewer, participant.videoStreamParam);
  subscriptions.insert(viewer, started);
  if (!started) return;
  if (key == maximizedKey && mainView) {
    mainView->setParticipant(participant, true, {}, videoParticipantCount);
    mainView->showLoader();
  }
  if (CustomGraphicsVideoView *tile = tileFor(key)) {
    if (ParticipantRole::isHost(participant))
      tile->setBorderType(1);
    else
      tile->setParticipant(participant, true, {}, videoParticipantCount);
    tile->showLoader();
  }
}

// Counterpart of startParticipantVideoFeed(). It does nothing for a viewer that is not recorded as
// started, so it can be called for rows that never had a stream. Removing the entry lets a later
// start begin afresh, and the main view or tile is told that video is off.
void VideoFrame::stopParticipantVideoFeed(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopParticipantVideoFeed");
  const int viewer = participant.meetingParticipantID;
  const int key = participantKey(participant);
  if (!subscriptions.value(viewer, false)) return;
  feeds->uninitRemoteVideoViewer(viewer);
  subscriptions.remove(viewer);
  if (key == maximizedKey && mainView) mainView->setParticipant(participant, false, {}, videoParticipantCount);
  if (CustomGraphicsVideoView *tile = tileFor(key)) tile->setParticipant(participant, false, {}, videoParticipantCount);
}

// Brings the strip's streams in line with what is in view: rows from the first to the last visible
// one are started, the others stopped. With 6 rows, first 1 and last 3, rows 1 to 3 are started
// and 0, 4 and 5 stopped. Call it after any change to the strip's rows. On the grid page it
// returns at once, so strip streams stay off there.
void VideoFrame::subscribeVisibleVideo() {
  if (layoutMode != Carousel || !carouselList) return;
  const int first = std::max(0, carouselRowAt(50));
  int last = lastVisibleRow();
  // A negative last row means no lower bound is known, so the rows are taken as visible up to the
  // end.
  if (last < 0) last = carouselList->count() - 1;
  for (int row = 0; row < carouselList->count(); ++row) {
    CustomGraphicsVideoView *tile = tileAt(carouselList, row);
    if (!tile) continue;
    const Conf_Meeting_Participant participant = tile->getParticipant();
    if (first <= row && row <= last) {
      TRACE_LOG(LOG_SEVERITY_INFO, "SubscribeVisibleVideo - %d", participant.meetingParticipantID);
      startParticipantVideoFeed(participant);
    } else {
      TRACE_LOG(LOG_SEVERITY_INFO, "UnsubscribeVisibleVideo - %d", participant.meetingParticipantID);
      stopParticipantVideoFeed(participant);
    }
  }
}

void VideoFrame::stopLocalView() {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopLocalView");
  if (CustomGraphicsVideoView *tile = tileFor(localKey)) tile->showVideoPlaceholder();
}

// --- Participant frame timer ------------------------------------------------------------

void VideoFrame::on_videoFrameTimer() {
  const int now = int(frameTimerClock.elapsed());
  ++tickCount;
  const double interval = now - lastTickMs;
  // The first tick is left out because its interval runs from the start of the clock, not from an
  // earlier tick. With a 40 ms timer, a tick counts as late beyond 60 ms.
  if (tickCount > 1 && interval > 1.5 * videoFrameTimer->interval()) ++lateTicks;
  // Running mean without stored samples: at tick 3, with an average of 40 and an interval of 70,
  // it becomes (2 * 40 + 70) / 3 = 50.
  averageTickMs = ((tickCount - 1) * averageTickMs + interval) / tickCount;
  lastTickMs = now;
  if (now - lastStatsLogMs > kStatsLogPeriodMs) {
    lastStatsLogMs = now;
    TRACE_LOG(LOG_SEVERITY_INFO, "Average Video Frame Timer Duration - %.2f ms", averageTickMs);
  }
  if (now > kStatsRestartMs) {
    // These times are readings of frameTimerClock, so they must go back to zero together with it.
    // Otherwise the next interval would come out negative. The late tick count carries on.
    lastTickMs = lastStatsLogMs = tickCount = 0;
    averageTickMs = 0;
    frameTimerClock.restart();
  }
  // The loop holds an iterator into tiles, so nothing called from it may add or remove a tile. The
  // local tile is skipped because its pictures arrive through displayLocalFrame().
  for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
    if (it.key() == localKey) continue;
    const Conf_Meeting_Participant &participant = it.value()->getParticipant();
    if (!subscriptions.contains(participant.meetingParticipantID)) continue;
    RGBFrame frame;
    if (!feeds->fetchViewerFrame(participant.meetingParticipantID, frame)) continue;
    paintParticipantFrame(it.key(), frame);
    // Follows every successful fetch, also when no image could be made from the frame.
    feeds->frameDisplayed(participant.meetingParticipantID);
  }
  // A maximised participant's tile is taken out of the strip and out of tiles, so the loop above
  // does not reach it and its frames are pulled here.
  if (maximizedKey != 0 && mainView) {
    const Conf_Meeting_Participant &participant = mainView->getParticipant();
    RGBFrame frame;
    if (feeds->fetchViewerFrame(participant.meetingParticipantID, frame)) {
      paintParticipantFrame(participantKey(participant), frame);
      feeds->frameDisplayed(participant.meetingParticipantID);
    }
  }
}

void VideoFrame::paintParticipantFrame(int key, const RGBFrame &frame) {
  const QSharedPointer<QImage> image = frameBufferMap().wrap(frame.pixels, frame.width, frame.height);
  if (image) displayParticipantFrame(key, image->width(), image->height(), image);
}

// The latest image is kept per key, so showMaximizedParticipantView() can show a picture before
// the next frame comes. Keeping it also keeps its buffer held until a newer frame replaces it. A
// frame goes either to the main view or to a tile, never to both.
void VideoFrame::displayParticipantFrame(int key, int width, int height, QSharedPointer<QImage> image) {
  lastFrames.insert(key, image);
  ++painted[key];
  if (key != maximizedKey) {
    if (CustomGraphicsVideoView *tile = tileFor(key)) tile->displayVideoFrame(width, height, image, false);
  } else if (mainView) {
    mainView->displayVideoFrame(width, height, image, false);
  }
}

void VideoFrame::displayRemoteVideoFrame(Conf_Meeting_Participant participant, int width, int height,
                                         QSharedPointer<QImage> image) {
  displayParticipantFrame(participantKey(participant), width, height, image);
}

void VideoFrame::displayLocalFrame(int width, int height, QSharedPointer<QImage> image) {
  lastFrames.insert(localKey, image);
  ++painted[localKey];
  if (CustomGraphicsVideoView *tile = tileFor(localKey)) tile->displayVideoFrame(width, height, image, false);
}

void VideoFrame::displayPresenterFrame(int width, int height, QSharedPointer<QImage> image, bool actualSize) {
  // A presenter's frame can come before the pages exist, so they are built on demand, in the same
  // order as in updateParticipantState().
  if (!mainPageLayout) {
    createPages();
    setCarouselLayout(mainPageLayout, false);
    installPages();
  }
  if (mainView) mainView->displayScreenFrame(width, height, image, actualSize);
}

// --- Grid page --------------------------------------------------------------------------

int VideoFrame::mcuViewerId(int page) const { return mcuInfo.pages.value(page).mcuViewerId; }

// (Re)starts the watchdog of the composite stream.
void VideoFrame::armMcuWaitTimer() {
  if (!mcuWaitTimer) {
    mcuWaitTimer = new QTimer(this);
    mcuWaitTimer->setSingleShot(true);
    connect(mcuWaitTimer, &QTimer::timeout, this, &VideoFrame::on_mcuFrameWaitTimer);
  }
  // Starting a running QTimer restarts it, so each composite frame shown pushes the expiry back by
  // the full wait.
  mcuWaitTimer->start(Timings::instance().mcuFrameWaitMs);
}

// Also runs inside the timer's own timeout slot, where deleting it directly would destroy the
// sender during its signal; hence deleteLater(). The null pointer tells displayGridLayout() that
// no watchdog is running.
void VideoFrame::stopMcuWaitTimer() {
  if (!mcuWaitTimer) return;
  mcuWaitTimer->stop();
  mcuWaitTimer->deleteLater();
  mcuWaitTimer = nullptr;
}

void VideoFrame::stopAllParticipantFeeds() {
  if (mainView) stopParticipantVideoFeed(mainView->getParticipant());
  if (!carouselList) return;
  for (int row = 0; row < carouselList->count(); ++row)
    if (CustomGraphicsVideoView *tile = tileAt(carouselList, row)) stopParticipantVideoFeed(tile->getParticipant());
}

void VideoFrame::displayGridLayout(bool show, int page) {
  TRACE_LOG(LOG_SEVERITY_INFO, "VideoFrame::displayGridLayout");
  if (show) {
    if (gridActive || !pages) return;
    gridActive = true;
    layoutMode = GridPage;
    // A page of -1 keeps the page chosen before.
    if (page != -1) mcuPage = page;
    pages->setCurrentIndex(1);
    // The viewer is remembered because mcuInfo may change while the page is shown, and the same
    // viewer must be stopped later.
    gridViewer = mcuViewerId(mcuPage);
    TRACE_LOG(LOG_SEVERITY_INFO, "MCU - initializeRemoteVideoViewer : %d", gridViewer);
    feeds->initializeRemoteVideoViewer(gridViewer, 0);
    // A watchdog left running by leaveGridPage(false) is kept with its remaining time instead of
    // being started again.
    if (!mcuWaitTimer) {
      TRACE_LOG(LOG_SEVERITY_INFO, "MCU frame wait timer start");
      armMcuWaitTimer();
    }
    if (gridView) gridView->showLoader();
    // layoutMode is already GridPage here, so subscribeVisibleVideo() cannot start these streams
    // again until leaveGridPage() does so.
    stopAllParticipantFeeds();
  } else {
    leaveGridPage(true);
  }
}

// Back to the carousel; the layout menu's Top and Bottom leave the watchdog
// running, whose expiry then finds the grid left.
void VideoFrame::leaveGridPage(bool stopWatchdog) {
  if (!gridActive) return;
  if (stopWatchdog) stopMcuWaitTimer();
  releaseGridViewer();
  // Must come before subscribeVisibleVideo(), which returns unless the mode is Carousel.
  layoutMode = Carousel;
  if (pages) pages->setCurrentIndex(0);
  if (gridView) gridView->clearView();
  if (mainView) startParticipantVideoFeed(mainView->getParticipant());
  subscribeVisibleVideo();
}

// The composite stream goes with the grid page: the viewer started for it
// (whatever the grid information says by now) is stopped and no longer
// pulled.
void VideoFrame::releaseGridViewer() {
  if (!gridActive) return;
  gridActive = false;
  TRACE_LOG(LOG_SEVERITY_INFO, "MCU - uninitRemoteVideoViewer : %d", gridViewer);
  feeds->uninitRemoteVideoViewer(gridViewer);
  gridViewer = 0;
}

// Only the composite viewer the grid page holds gives frames; it is pulled
// while the page holds it.
void VideoFrame::on_videoMCUFrameTimer() {
  if (!gridActive) return;
  RGBFrame frame;
  if (!feeds->fetchViewerFrame(gridViewer, frame)) return;
  const QSharedPointer<QImage> image = frameBufferMap().wrap(frame.pixels, frame.width, frame.height);
  // Only a frame that gives an image reaches showGridVideoFrame() and restarts the watchdog.
  if (image) showGridVideoFrame(mcuInfo.pages.value(mcuPage), image->width(), image->height(), image);
  feeds->frameDisplayed(gridViewer);
}

void VideoFrame::showGridVideoFrame(McuPage, int width, int height, QSharedPointer<QImage> image) {
  TRACE_LOG(LOG_SEVERITY_DEBUG, "MCU frame wait timer start");
  armMcuWaitTimer();
  if (gridView) gridView->displayGridFrame(width, height, image);
}

void VideoFrame::on_mcuFrameWaitTimer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "MCU frame wait timer expired");
  // Stopped here as well because leaveGridPage() returns early when the grid has already been
  // left, and the expired timer would then stay set.
  stopMcuWaitTimer();
  displayGridLayout(false, -1);
}
