#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>

#include "records/confmeetingparticipant.h"
#include "records/videorecords.h"

class CustomGraphicsVideoView;
class PlixConference;
class QAction;
class QBoxLayout;
class QGridLayout;
class QImage;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedLayout;
class QTimer;
class QVBoxLayout;
class QDialog;

// One page of the composite grid stream mixed by the server; the first
// value is the viewer id of its stream.
struct McuPage {
  int mcuViewerId = 0;
  int pageKey = 0;
  int flag1 = 0;
  int flag2 = 0;
  bool operator==(const McuPage &other) const {
    return mcuViewerId == other.mcuViewerId && pageKey == other.pageKey && flag1 == other.flag1 &&
           flag2 == other.flag2;
  }
};

// The composite grid the meeting offers.
struct McuGridInfo {
  bool gridEnabled = false;
  int gridMode = 0;
  QMap<int, McuPage> pages;
  bool offered() const { return gridEnabled && gridMode == 1 && !pages.isEmpty(); }
  bool operator==(const McuGridInfo &other) const {
    return gridEnabled == other.gridEnabled && gridMode == other.gridMode && pages == other.pages;
  }
};

// Where the grid takes participant and composite video from: by default the
// session controller's viewers (viewer ids are meeting participant ids);
// tests and the bench hand sources of their own. GUI thread.
class VideoFeedSource {
 public:
  virtual ~VideoFeedSource() = default;
  // False when the viewer exists already (or cannot start).
  virtual bool initializeRemoteVideoViewer(int viewerId, int streamParameter) = 0;
  virtual void uninitRemoteVideoViewer(int viewerId) = 0;
  // The viewer's oldest queued frame; false when none is queued.
  virtual bool fetchViewerFrame(int viewerId, RGBFrame &frame) = 0;
  virtual void frameDisplayed(int viewerId) = 0;
  // Frames per second of the participant streams, as the meeting gives it
  // (the grid bounds it).
  virtual int meetingFrameRate() = 0;
};

// The video area of the video window: one tile per video-capable
// participant, laid out by their number: fixed layouts for one to five, a
// carousel (a large main view above a strip of small tiles with the local
// user and pinned tiles at its left) for six or more or while a presenter
// is shown, and a second page with the server's composite grid stream when
// the meeting offers it.
//
// Participant video is pulled: a precise timer at the meeting frame rate
// takes at most one frame per subscribed participant from the controller's
// queues and paints it without copying; a second timer does the same for
// the composite stream, whose absence for a while returns the grid page to
// the carousel. In the carousel only the strip tiles in view hold a viewer.
//
// Tiles are keyed by the participant's attendee pin, or by its conference
// participant id when it has no pin; viewers by the meeting participant id.
// The carousel is changed one participant at a time (updateCarousel) once
// built; every other change rebuilds the page. GUI thread.
class VideoFrame : public QFrame {
  Q_OBJECT
 public:
  // Layout modes: 0..4 one to five participants, 5 carousel, 6 grid page.
  enum LayoutMode { OneParticipant = 0, FiveParticipants = 4, Carousel = 5, GridPage = 6 };
  // updateCarousel actions.
  enum CarouselAction { Insert = 0, InsertCarousel = 1, StateChange = 2, RemoveMaximized = 3, Remove = 4 };

  explicit VideoFrame(QWidget *parent);
  ~VideoFrame() override;

  // Takes video from the source from now on (not owned; null: the session
  // controller) and restarts the frame timer at its frame rate.
  void setFeedSource(VideoFeedSource *source);

  // --- Layouts ---------------------------------------------------------------
  void setVideoFrameLayout(QList<Conf_Meeting_Participant> participants, McuGridInfo info, bool localOnly);
  void setVideoResolution(int width, int height);
  void updateMcuGridInfo(McuGridInfo info);
  void clearAllVideoViews();

  // --- Frames and feeds --------------------------------------------------------
  void startParticipantVideoFeed(Conf_Meeting_Participant participant);
  void stopParticipantVideoFeed(Conf_Meeting_Participant participant);
  void subscribeVisibleVideo();
  void stopLocalView();
  void displayGridLayout(bool show, int page);
  void showGridVideoFrame(McuPage page, int width, int height, QSharedPointer<QImage> image);
  void displayLocalFrame(int width, int height, QSharedPointer<QImage> image);
  void displayPresenterFrame(int width, int height, QSharedPointer<QImage> image, bool actualSize);
  void displayRemoteVideoFrame(Conf_Meeting_Participant participant, int width, int height,
                               QSharedPointer<QImage> image);

  // --- Pinning, main view, presenter ------------------------------------------
  void pinParticipant(Conf_Meeting_Participant participant);
  void unPinParticipant(Conf_Meeting_Participant participant);
  void showMaximizedParticipantView(Conf_Meeting_Participant participant);
  void restoreMaximizedParticipantView(Conf_Meeting_Participant participant);
  void updateCarousel(Conf_Meeting_Participant participant, int action);
  void updateParticipantState(Conf_Meeting_Participant participant);
  void updatePresenterView(bool sharing, QString name);
  void setPresenterName(QString name);
  void setSharingParticipantName(QString name);
  void setPresenterTilePresent(bool present);
  void clearPresenterState();
  void setMainViewActualSize(bool actualSize);

  // --- Lookups ------------------------------------------------------------------
  static int participantKey(const Conf_Meeting_Participant &participant);
  CustomGraphicsVideoView *tileFor(int key) const { return tiles.value(key, nullptr); }
  CustomGraphicsVideoView *getMainView() const { return mainView; }
  CustomGraphicsVideoView *getGridView() const { return gridView; }
  QListWidget *getCarouselList() const { return carouselList; }
  QListWidget *getPinnedList() const { return pinnedList; }
  QLabel *getStatusLabel() const { return statusLabel; }
  QLabel *getPresenterCaption() const { return presenterCaption; }
  QDialog *getConfirmDialog() const;
  QMenu *getLayoutMenu() const { return layoutMenu; }
  QAction *getGridAction() const { return gridAction; }
  int getLayoutMode() const { return layoutMode; }
  int getSavedLayoutMode() const { return savedLayoutMode; }
  int getLocalKey() const { return localKey; }
  int getMaximizedKey() const { return maximizedKey; }
  int getPresenterKey() const { return presenterKey; }
  bool isPresenterTilePresent() const { return presenterTilePresent; }
  bool isGridActive() const { return gridActive; }
  bool awaitsGrid() const { return gridPending; }
  bool isCarouselAtBottom() const { return carouselAtBottom; }
  int getVideoParticipantCount() const { return videoParticipantCount; }
  const QMap<int, bool> &getSubscriptions() const { return subscriptions; }
  QList<int> tileKeys() const { return tiles.keys(); }
  QSize carouselTileSize() const { return QSize(tileWidth, tileHeight); }
  int getCarouselBoxWidth() const { return carouselBoxWidth; }
  int getCarouselListWidth() const { return carouselListWidth; }
  int frameTimerInterval() const;
  // Frames painted per key since construction (the local key's included).
  int paintedFrames(int key) const { return painted.value(key); }
  int droppedTicks() const { return lateTicks; }

 signals:
  void sig_gridViewClicked(bool show);

 private slots:
  void on_leftArrowBtnClicked(bool checked);
  void on_rightArrowBtnClicked(bool checked);
  void on_minimizeCarouselBtnClicked(bool checked);
  void on_layoutCarouselTopClicked(bool checked);
  void on_layoutCarouselBottomClicked(bool checked);
  void on_layoutCarouselGridClicked(bool checked);
  void on_AcceptPinParticipantButtonClicked();
  void on_RejectPinParticipantButtonClicked();
  void on_AcceptUnpinParticipantButtonClicked();
  void on_RejectUnpinParticipantButtonClicked();
  void on_mcuFrameWaitTimer();
  void on_videoFrameTimer();
  void on_videoMCUFrameTimer();

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  using TileList = QList<QPair<int, CustomGraphicsVideoView *>>;

  // Layouts (videoframe.cpp)
  CustomGraphicsVideoView *insertNewParticipantInView(Conf_Meeting_Participant participant);
  bool recordPresenter(const Conf_Meeting_Participant &participant);
  TileList sortedTiles() const;
  void createPages();
  void installPages();
  void placeFixedTile(QGridLayout *grid, CustomGraphicsVideoView *tile, int row, int column, int columnSpan,
                      Qt::Alignment alignment);
  void setOneParticipantLayout(QVBoxLayout *pageLayout, const TileList &sorted, bool localOnly);
  void setGridParticipantLayout(QVBoxLayout *pageLayout, const TileList &sorted, int count);
  void setTwoRemoteParticipantLayout(QVBoxLayout *pageLayout, const TileList &sorted);
  void startFeed(int key, CustomGraphicsVideoView *tile);
  static void deleteLayoutContents(QLayout *layout);

  // Carousel and grid page (videoframe_carousel.cpp)
  void setCarouselLayout(QVBoxLayout *pageLayout, bool offerGrid);
  void setGridLayout(QVBoxLayout *pageLayout);
  QPushButton *newLayoutButton(QWidget *parent, QMenu *&menu, bool offerGrid, QAction *&grid);
  QAction *addGridAction(QMenu *menu);
  void setupMainView();
  void setCarouselBoxMinMaxWidth(int width, bool force);
  void applySizeSet(bool large);
  void updateHideButtonIcon();
  void setCarouselBoxShown(bool shown);
  void hideEmptyCarousel();
  void revealCarousel();
  void moveCarousel(bool toBottom);
  int carouselRowOf(const Conf_Meeting_Participant &participant) const;
  int pinnedRowOf(const Conf_Meeting_Participant &participant) const;
  int sortedInsertRow(QListWidget *list, const Conf_Meeting_Participant &participant) const;
  static int rowOf(QListWidget *list, const Conf_Meeting_Participant &participant);
  static CustomGraphicsVideoView *tileAt(QListWidget *list, int row);
  int carouselRowAt(int x) const;
  int lastVisibleRow() const;
  void insertIntoList(QListWidget *list, int row, CustomGraphicsVideoView *tile);
  void removeListRow(QListWidget *list, int row);

  // Feeds (videoframe_feeds.cpp)
  void paintParticipantFrame(int key, const RGBFrame &frame);
  void displayParticipantFrame(int key, int width, int height, QSharedPointer<QImage> image);
  int mcuViewerId(int page) const;
  void armMcuWaitTimer();
  void stopMcuWaitTimer();
  void leaveGridPage(bool stopWatchdog);
  void releaseGridViewer();
  void stopAllParticipantFeeds();

  // Pinning and presenter (videoframe_pinning.cpp)
  void showConfirmation(const QString &title, const QString &description, void (VideoFrame::*accepted)(),
                        void (VideoFrame::*rejected)());
  void closeConfirmation();
  // The move of a pin or unpin, without asking.
  void completePin(const Conf_Meeting_Participant &participant);
  void completeUnpin(const Conf_Meeting_Participant &participant);
  // The first remote participant in tile order but leavingKey (0: none).
  void maximizeFirstRemoteParticipant(int leavingKey = 0);
  void setupPresenterMainView();
  void updateStatusLabel();
  void showPresenterCaption(const QString &text);
  void restoreMaximized();

  void startFrameTimer();

  QMap<int, CustomGraphicsVideoView *> tiles;
  PlixConference *controller;
  VideoFeedSource *feeds;
  int layoutMode = OneParticipant;
  int savedLayoutMode = OneParticipant;
  QStackedLayout *pages = nullptr;
  QFrame *gridPage = nullptr;
  QVBoxLayout *gridPageLayout = nullptr;
  QFrame *mainPage = nullptr;
  QVBoxLayout *mainPageLayout = nullptr;
  CustomGraphicsVideoView *mainView = nullptr;
  QFrame *carouselBar = nullptr;
  QListWidget *pinnedList = nullptr;
  QListWidget *carouselList = nullptr;
  QPushButton *leftArrowButton = nullptr, *rightArrowButton = nullptr, *hideCarouselButton = nullptr,
              *changeLayoutButton = nullptr;
  QLabel *statusLabel = nullptr;
  QFrame *carouselBox = nullptr;
  // The box is shown: hidden by the user's hide button or while the
  // carousel shows nobody.
  bool carouselBoxShown = true;
  QMenu *layoutMenu = nullptr;
  QFrame *gridBar = nullptr;
  CustomGraphicsVideoView *gridView = nullptr;
  QPushButton *gridChangeLayoutButton = nullptr;
  QMenu *gridLayoutMenu = nullptr;
  QAction *gridAction = nullptr;
  QFrame *captionFrame = nullptr;
  int localKey = 0;
  int maximizedKey = 0;
  int presenterKey = 0;
  QString speakerName, sharingName;
  bool presenterTilePresent = false;
  QString presenterName;
  QPointer<QDialog> confirmDialog;
  int pendingPinRow = -1;
  Conf_Meeting_Participant pendingPinParticipant;
  int pendingUnpinRow = -1;
  Conf_Meeting_Participant pendingUnpinParticipant;
  QLabel *presenterCaption = nullptr;
  int videoParticipantCount = 0;
  QMap<int, bool> subscriptions;
  int lastPinnedCount = 0;
  QMap<int, QSharedPointer<QImage>> lastFrames;
  int itemWidth = 169, itemHeight = 120, tileWidth = 160, tileHeight = 120;
  int carouselListWidth = 836, carouselListHeight = 120, carouselBoxWidth = 926, carouselBoxHeight = 120;
  int videoWidth = 640, videoHeight = 480;
  bool carouselAtBottom = true;
  bool gridActive = false;
  int mcuPage = 1;
  // The composite stream's viewer while the grid page holds one.
  int gridViewer = 0;
  McuGridInfo mcuInfo;
  QTimer *mcuWaitTimer = nullptr;
  QTimer *videoFrameTimer = nullptr;
  QTimer *mcuFrameTimer = nullptr;
  QElapsedTimer frameTimerClock;
  int lastTickMs = 0;
  int lastStatsLogMs = 0;
  double averageTickMs = 0;
  int tickCount = 0;
  int lateTicks = 0;
  bool gridPending = false;
  QMap<int, int> painted;
};
