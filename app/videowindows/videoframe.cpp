// The grid's data, the choice of layout and the fixed layouts for one to
// five video participants.

#include "videowindows/videoframe.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>

#include "session/plixconference.h"
#include "shell/timings.h"
#include "shell/writelog.h"
#include "video/videosettings.h"
#include "videowindows/customgraphicsvideoview.h"

namespace {

// The session controller's viewers.
class ControllerFeeds : public VideoFeedSource {
 public:
  // The frame reaches its viewers through the VideoFeedSource interface, so setFeedSource can put
  // another source in place of the controller without changes to the layouts.
  bool initializeRemoteVideoViewer(int viewerId, int streamParameter) override {
    return PlixConference::getInstance()->initializeRemoteVideoViewer(viewerId, streamParameter);
  }
  void uninitRemoteVideoViewer(int viewerId) override {
    PlixConference::getInstance()->uninitRemoteVideoViewer(viewerId);
  }
  bool fetchViewerFrame(int viewerId, RGBFrame &frame) override {
    return PlixConference::getInstance()->fetchViewerFrame(viewerId, frame);
  }
  void frameDisplayed(int viewerId) override { PlixConference::getInstance()->frameDisplayed(viewerId); }
  int meetingFrameRate() override {
    const pConferenceInfo info = PlixConference::getInstance()->getConferenceInfo();
    // Without conference info the rate is 0; startFrameTimer passes it through boundedFrameRate
    // before dividing by it.
    return info ? info->videoFrameRate : 0;
  }
};

ControllerFeeds &controllerFeeds() {
  // One instance serves every frame and lives until the program ends, so the bare pointer kept in
  // feeds stays valid and needs no owner.
  static ControllerFeeds feeds;
  return feeds;
}

// A cell of the grid layouts of three to five participants.
struct Cell {
  // The span lets a shorter last row sit centred. Three participants use four columns: the upper
  // tiles take 0-1 and 2-3, and the lower one takes 1-2.
  int row, column, columnSpan;
  Qt::Alignment alignment;
};

const QList<Cell> &cellsFor(int count) {
  static const QList<Cell> three = {{0, 0, 2, Qt::AlignBottom | Qt::AlignRight},
                                    {0, 2, 2, Qt::AlignBottom | Qt::AlignLeft},
                                    {1, 1, 2, Qt::AlignTop | Qt::AlignHCenter}};
  static const QList<Cell> four = {{0, 0, 1, Qt::AlignBottom | Qt::AlignRight},
                                   {0, 1, 1, Qt::AlignBottom | Qt::AlignLeft},
                                   {1, 0, 1, Qt::AlignTop | Qt::AlignRight},
                                   {1, 1, 1, Qt::AlignTop | Qt::AlignLeft}};
  static const QList<Cell> five = {{0, 0, 2, Qt::AlignBottom | Qt::AlignRight},
                                   {0, 2, 2, Qt::AlignBottom | Qt::AlignLeft},
                                   {1, 0, 2, Qt::AlignVCenter | Qt::AlignRight},
                                   {1, 2, 2, Qt::AlignVCenter | Qt::AlignLeft},
                                   {2, 1, 2, Qt::AlignTop | Qt::AlignHCenter}};
  // Any count other than 3 or 4 gets the five cells, so callers have to pass 3 to 5. The
  // alignments pull the tiles towards the middle of the grid.
  return count == 3 ? three : count == 4 ? four : five;
}

QGroupBox *newGroupBox(QWidget *parent) {
  auto *box = new QGroupBox(parent);
  box->setStyleSheet("border: none;");
  // Qt sends mouse moves without a pressed button just to widgets that have tracking on, so the
  // frame, the pages and these boxes each switch it on.
  box->setMouseTracking(true);
  return box;
}

}  // namespace

// The feed source is set in the initialiser list because startFrameTimer asks it for the frame
// rate. Two precise timers run from here on, one for the participants' frames and one for the
// composite stream, whatever layout is shown.
VideoFrame::VideoFrame(QWidget *parent)
    : QFrame(parent), controller(PlixConference::getInstance()), feeds(&controllerFeeds()) {
  setMouseTracking(true);
  frameTimerClock.start();
  videoFrameTimer = new QTimer(this);
  videoFrameTimer->setTimerType(Qt::PreciseTimer);
  connect(videoFrameTimer, &QTimer::timeout, this, &VideoFrame::on_videoFrameTimer);
  startFrameTimer();
  mcuFrameTimer = new QTimer(this);
  mcuFrameTimer->setTimerType(Qt::PreciseTimer);
  connect(mcuFrameTimer, &QTimer::timeout, this, &VideoFrame::on_videoMCUFrameTimer);
  mcuFrameTimer->start(Timings::instance().mcuFramePeriodMs);
}

VideoFrame::~VideoFrame() {
  for (QTimer *timer : {videoFrameTimer, mcuFrameTimer}) {
    // Both timers are cut off before the rest of the frame is torn down, so no tick can reach a
    // half-destroyed object.
    timer->disconnect(this);
    timer->stop();
  }
  closeConfirmation();
}

// The frame rate is read once here, bounded as the viewers bound it.
void VideoFrame::startFrameTimer() {
  videoFrameTimer->stop();
  // A bounded rate of 15 gives 66 ms, since the fraction of 66.67 is dropped.
  videoFrameTimer->start(int(1000.0 / VideoSettings::boundedFrameRate(feeds->meetingFrameRate())));
}

void VideoFrame::setFeedSource(VideoFeedSource *source) {
  // Null brings back the controller's viewers. The source is kept as a bare pointer, so it has to
  // outlive its use here; the timer is restarted because the new source may report another frame
  // rate.
  feeds = source ? source : &controllerFeeds();
  startFrameTimer();
}

int VideoFrame::frameTimerInterval() const { return videoFrameTimer->isActive() ? videoFrameTimer->interval() : 0; }

QDialog *VideoFrame::getConfirmDialog() const { return confirmDialog.data(); }

// The attendee pin, else the conference participant id; a web participant
// without either (no pin, not in the audio conference) is keyed by its
// meeting participant id, negated so that it cannot meet a pin or a
// conference id.
int VideoFrame::participantKey(const Conf_Meeting_Participant &participant) {
  if (participant.attendeePin > 0) return participant.attendeePin;
  if (participant.confParticipantID != 0) return participant.confParticipantID;
  // Pin 0, conference id 0 and meeting participant 17 give key -17. Should all three be 0, the key
  // is 0, which means "no participant" elsewhere in this class.
  return -participant.meetingParticipantID;
}

// The presenter is recorded once per period of a shown presenter.
bool VideoFrame::recordPresenter(const Conf_Meeting_Participant &participant) {
  // Returns true just when the presenter is newly recorded. While presenterTilePresent is set,
  // later calls change neither the flag nor the key.
  if (!controller->isPresenterRolePassed() || participant.participantRoleId != ParticipantRole::kPresenter ||
      presenterTilePresent)
    return false;
  presenterTilePresent = true;
  presenterKey = participantKey(participant);
  return true;
}

// Tiles in ascending meeting participant id.
VideoFrame::TileList VideoFrame::sortedTiles() const {
  TileList sorted;
  for (auto it = tiles.begin(); it != tiles.end(); ++it) sorted.append({it.key(), it.value()});
  // The order uses the meeting participant id and not the key, as keys mix pins, conference ids
  // and negated ids. Tiles therefore keep their order from one rebuild to the next.
  std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
    return a.second->getParticipant().meetingParticipantID < b.second->getParticipant().meetingParticipantID;
  });
  return sorted;
}

void VideoFrame::setVideoFrameLayout(QList<Conf_Meeting_Participant> participants, McuGridInfo info,
                                     bool localOnly) {
  // Participants are counted first, then one of two paths is taken. A carousel or grid page that
  // still has six or more video participants keeps its tiles and just switches views. Otherwise
  // the old page is torn down, tiles are made, a layout is chosen by count and the pages are
  // installed.
  mcuInfo = info;
  videoParticipantCount = 0;
  QList<Conf_Meeting_Participant> video;
  for (const Conf_Meeting_Participant &participant : participants) {
    if (participant.videoCapable) {
      ++videoParticipantCount;
      video.append(participant);
    }
    // This stands outside the video test because a presenter may share a screen without sending
    // video.
    recordPresenter(participant);
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Video Participants - %d", videoParticipantCount);
  gridPending = false;

  if (video.size() >= 6 && (layoutMode == Carousel || layoutMode == GridPage)) {
    if (presenterTilePresent) {
      updatePresenterView(true, presenterName);
      savedLayoutMode = Carousel;
      if (layoutMode == GridPage) {
        // Remembers that the grid page was showing when the presenter appeared. Once the presenter
        // has gone, the test on savedLayoutMode below uses it to bring the grid back.
        savedLayoutMode = GridPage;
        displayGridLayout(false, -1);
      }
    } else {
      updatePresenterView(false, presenterName);
      if (layoutMode == Carousel && mcuInfo.offered() && savedLayoutMode != Carousel) {
        setGridLayout(gridPageLayout);
        layoutMode = GridPage;
        displayGridLayout(true, -1);
      }
    }
    return;
  }

  // The rebuilt page shows no composite stream: its viewer goes.
  stopMcuWaitTimer();
  releaseGridViewer();
  // The teardown resets localKey and the page pointers, so it must come before the new tiles and
  // pages are made. It leaves presenterTilePresent alone, which is why the presenter layout can
  // still be chosen below.
  clearAllVideoViews();
  for (const Conf_Meeting_Participant &participant : video) insertNewParticipantInView(participant);
  createPages();
  const TileList sorted = sortedTiles();
  const int count = video.size();
  // A presenter takes precedence over the count: even with two video participants the shared
  // screen gets the main view and the tiles go to the carousel.
  if (presenterTilePresent) {
    savedLayoutMode = layoutMode;
    layoutMode = Carousel;
    setCarouselLayout(mainPageLayout, false);
    updatePresenterView(true, presenterName);
  } else if (count == 1) {
    layoutMode = OneParticipant;
    setOneParticipantLayout(mainPageLayout, sorted, localOnly);
  } else if (count == 2) {
    layoutMode = OneParticipant + 1;
    setTwoRemoteParticipantLayout(mainPageLayout, sorted);
  } else if (count >= 3 && count <= 5) {
    // Three to five participants are stored as modes 2 to 4.
    layoutMode = count - 1;
    setGridParticipantLayout(mainPageLayout, sorted, count);
  } else if (count >= 6) {
    layoutMode = Carousel;
    const bool offered = mcuInfo.offered();
    // The carousel page is built even when the grid will be shown, so both pages have their
    // content. If no composite stream is offered yet, the carousel stays in front and gridPending
    // records that the grid is still to come.
    setCarouselLayout(mainPageLayout, offered);
    maximizeFirstRemoteParticipant();
    if (offered) {
      setGridLayout(gridPageLayout);
      layoutMode = GridPage;
      displayGridLayout(true, 1);
    } else {
      gridPending = true;
    }
  }
  installPages();
}

// Makes a hidden tile for one participant; the layouts place and show it later. The participant is
// a copy, so renaming the host to "You" does not reach the caller's list.
CustomGraphicsVideoView *VideoFrame::insertNewParticipantInView(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "insertNewParticipantInView");
  auto *tile = new CustomGraphicsVideoView(this);
  const int key = participantKey(participant);
  if (ParticipantRole::isHost(participant)) {
    localKey = key;
    participant.participantName = "You";
    tile->setBorderType(1);
  } else {
    recordPresenter(participant);
  }
  tile->setAspectSize(videoWidth, videoHeight);
  // A rebuilt tile starts with the last frame kept under its key, so a change of layout need not
  // begin with an empty picture.
  tile->setParticipant(participant, subscriptions.value(participant.meetingParticipantID, false), lastFrames.value(key),
                       videoParticipantCount);
  tile->setTileMode(CustomGraphicsVideoView::ParticipantTile);
  tile->hide();
  // Key 0 is never stored, as localKey uses 0 for "none". For a repeated key the first tile stays
  // in the map, and the layouts place just the tiles found there.
  if (key != 0 && !tiles.contains(key)) tiles.insert(key, tile);
  return tile;
}

void VideoFrame::createPages() {
  // Pages that exist are kept; clearAllVideoViews sets the pointer to null when a rebuild needs
  // new ones.
  if (pages) return;
  mainPage = new QFrame(this);
  mainPage->setMouseTracking(true);
  mainPage->setGeometry(rect());
  mainPageLayout = new QVBoxLayout(mainPage);
  gridPage = new QFrame(this);
  gridPage->setMouseTracking(true);
  gridPage->setGeometry(rect());
  gridPageLayout = new QVBoxLayout(gridPage);
  // The stack is made without a parent and is attached by installPages once the pages are filled.
  // Index 0 is the main page and index 1 the grid page.
  pages = new QStackedLayout();
  pages->addWidget(mainPage);
  pages->addWidget(gridPage);
  pages->setCurrentIndex(0);
}

void VideoFrame::installPages() {
  // Qt refuses a second layout on a widget that already has one, so this relies on
  // clearAllVideoViews having deleted the previous stack.
  if (pages && layout() != pages) setLayout(pages);
}

void VideoFrame::startFeed(int key, CustomGraphicsVideoView *tile) {
  // The local tile shows the user's own picture and needs no remote viewer.
  if (key != localKey) startParticipantVideoFeed(tile->getParticipant());
}

// One video participant: the local preview small in the bottom-right corner
// when the local user is alone, else the one tile large in the centre.
void VideoFrame::setOneParticipantLayout(QVBoxLayout *pageLayout, const TileList &sorted, bool localOnly) {
  TRACE_LOG(LOG_SEVERITY_INFO, localOnly ? "setOneLocalParticipantLayout" : "setOneRemoteParticipantLayout");
  pageLayout->setContentsMargins(15, 15, 15, 15);
  QHBoxLayout *box = nullptr;
  if (localOnly) {
    box = new QHBoxLayout();
    box->addStretch();
    box->setAlignment(Qt::AlignBottom | Qt::AlignRight);
    pageLayout->addLayout(box);
  }
  for (const auto &[key, tile] : sorted) {
    if (localOnly) {
      // The cross products test for 16:9 without division. 1280x720 gives 11520 on both sides and
      // a 384x216 tile; 640x480 gives 5760 against 7680 and the 4:3 size of 288x216.
      tile->setFixedSize(videoWidth * 9 == videoHeight * 16 ? QSize(384, 216) : QSize(288, 216));
      tile->setMinimized(false);
      box->addWidget(tile, 0, Qt::AlignBottom | Qt::AlignRight);
    } else {
      tile->setMinimumSize(672, 504);
      tile->setMaximumSize(672, 504);
      tile->setMinimized(true);
      pageLayout->addWidget(tile, 0, Qt::AlignCenter);
      startFeed(key, tile);
    }
    tile->show();
  }
}

void VideoFrame::setTwoRemoteParticipantLayout(QVBoxLayout *pageLayout, const TileList &sorted) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setTwoRemoteParticipantLayout");
  QGroupBox *group = newGroupBox(mainPage);
  auto *box = new QHBoxLayout(group);
  box->setContentsMargins(15, 0, 15, 0);
  CustomGraphicsVideoView *local = nullptr;
  int placed = 0;
  for (const auto &[key, tile] : sorted) {
    // The local tile is held back and added last, so it stands on the right whatever its
    // participant id.
    if (key == localKey && localKey != 0) {
      local = tile;
      continue;
    }
    tile->setMinimumSize(266, 200);
    tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The first tile leans right and the second left, so the two meet in the middle of the row.
    box->addWidget(tile, 0, placed++ == 0 ? Qt::AlignRight : Qt::AlignLeft);
    tile->show();
    startFeed(key, tile);
  }
  if (local) {
    local->setMinimumSize(266, 200);
    local->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    box->addWidget(local, 0, Qt::AlignLeft);
    local->show();
  }
  // The gap goes in after the tiles, because index 1 lies between them only once both are in the
  // box.
  box->insertSpacing(1, 15);
  pageLayout->setContentsMargins(0, 10, 0, 12);
  pageLayout->addWidget(group);
}

void VideoFrame::placeFixedTile(QGridLayout *grid, CustomGraphicsVideoView *tile, int row, int column,
                                int columnSpan, Qt::Alignment alignment) {
  tile->resize(320, 240);
  tile->setMinimumSize(320, 240);
  tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The tile's width is shared among its columns: 160 px each for a span of 2, 320 for a span of
  // 1. Equal columns are what centre a tile that straddles the middle.
  for (int c = column; c < column + columnSpan; ++c) grid->setColumnMinimumWidth(c, 320 / columnSpan);
  grid->setRowMinimumHeight(row, 240);
  grid->addWidget(tile, row, column, 1, columnSpan, alignment);
  tile->show();
}

// Three to five participants: the remote tiles fill the cells in order and
// the local tile takes the last cell.
void VideoFrame::setGridParticipantLayout(QVBoxLayout *pageLayout, const TileList &sorted, int count) {
  TRACE_LOG(LOG_SEVERITY_INFO, count == 3 ? "setThreeRemoteParticipantLayout"
                                          : count == 4 ? "setFourRemoteParticipantLayout"
                                                       : "setFiveRemoteParticipantLayout");
  const QList<Cell> &cells = cellsFor(count);
  QGroupBox *group = newGroupBox(mainPage);
  auto *grid = new QGridLayout(group);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(15);
  grid->setVerticalSpacing(15);
  int placed = 0;
  CustomGraphicsVideoView *local = nullptr;
  for (const auto &[key, tile] : sorted) {
    if (key == localKey && localKey != 0) {
      local = tile;
      continue;
    }
    // Guards the cell list should there be more remote tiles than cells.
    if (placed >= cells.size()) break;
    const Cell &cell = cells.at(placed++);
    placeFixedTile(grid, tile, cell.row, cell.column, cell.columnSpan, cell.alignment);
    startFeed(key, tile);
  }
  if (local) {
    // The count includes the local user, so with five participants four remote tiles take cells 0
    // to 3 and the last one is free. Without a local tile the remote ones may fill every cell.
    const Cell &cell = cells.last();
    placeFixedTile(grid, local, cell.row, cell.column, cell.columnSpan, cell.alignment);
  }
  if (count == 3)
    pageLayout->setContentsMargins(60, 15, 60, 15);
  else
    pageLayout->setContentsMargins(15, 15, 15, 15);
  pageLayout->addWidget(group);
}

void VideoFrame::deleteLayoutContents(QLayout *layout) {
  if (!layout) return;
  // takeAt hands the item over to the caller, which must delete it. A nested layout is its own
  // item, so it is emptied by the recursion first and then deleted once, as item. The layout
  // passed in stays, now empty.
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *widget = item->widget()) widget->deleteLater();
    if (QLayout *child = item->layout()) deleteLayoutContents(child);
    delete item;
  }
}

void VideoFrame::clearAllVideoViews() {
  // With no layout installed nothing has been built yet, so there is nothing to clear.
  if (!layout()) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "clearAllVideoViews");
  for (CustomGraphicsVideoView *tile : tiles) {
    // deleteLater waits for the event loop, so the tiles are hidden at once to keep the old ones
    // from showing through the new page.
    tile->hide();
    tile->deleteLater();
  }
  tiles.clear();
  localKey = 0;
  maximizedKey = 0;
  for (QListWidget *list : {pinnedList, carouselList})
    if (list) list->clear();
  // The list type is spelled out because the pointers have different classes and the compiler
  // could not deduce one. Which of these exist depends on the layout built before, hence the null
  // check.
  for (QWidget *widget : std::initializer_list<QWidget *>{leftArrowButton, rightArrowButton, hideCarouselButton,
                                                          statusLabel, pinnedList, carouselList, carouselBar,
                                                          mainView, carouselBox, presenterCaption, captionFrame,
                                                          gridBar, gridView}) {
    if (!widget) continue;
    widget->hide();
    widget->deleteLater();
  }
  delete layoutMenu;
  delete gridLayoutMenu;
  // These are bare pointers that do not clear themselves. Code that tests them, such as
  // resizeEvent with carouselBox, would otherwise use a widget already on its way to deletion.
  leftArrowButton = rightArrowButton = hideCarouselButton = changeLayoutButton = gridChangeLayoutButton = nullptr;
  statusLabel = presenterCaption = nullptr;
  pinnedList = carouselList = nullptr;
  carouselBar = carouselBox = captionFrame = gridBar = nullptr;
  mainView = gridView = nullptr;
  layoutMenu = gridLayoutMenu = nullptr;
  gridAction = nullptr;
  // The page layouts are emptied while their pages still exist; the pages themselves go at the
  // end.
  deleteLayoutContents(mainPageLayout);
  deleteLayoutContents(gridPageLayout);
  delete pages;  // the frame's layout: removing it lets the next rebuild install a new one
  pages = nullptr;
  for (QFrame *page : {mainPage, gridPage}) {
    if (!page) continue;
    page->hide();
    page->deleteLater();
  }
  mainPage = gridPage = nullptr;
  mainPageLayout = gridPageLayout = nullptr;
}

void VideoFrame::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  // The pages follow the frame's size through the installed layout, but the carousel box has its
  // own width limits, which are set again from the new width.
  if (carouselBox) setCarouselBoxMinMaxWidth(width(), true);
}
