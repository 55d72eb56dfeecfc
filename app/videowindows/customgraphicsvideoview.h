#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QSharedPointer>

#include "records/confmeetingparticipant.h"
#include "records/videorecords.h"

class MouseCanvas;
class PlixConference;
class QFrame;
class QGraphicsPixmapItem;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QPushButton;

// One tile of the video grid: paints one participant's camera, the local
// preview, the presenter's shared screen (main view) or the composite grid
// stream; shows a placeholder with an optional loader while there is no
// picture, the participant's name in a bar along the bottom of the picture
// and a coloured border, and, while the pointer is over a remote
// participant's picture, an overlay with camera, mute and menu buttons whose
// actions go to the session controller.
//
// Frames are kept by reference and drawn in drawBackground(): a new frame
// only replaces the kept image and repaints; the scene holds no picture
// item. The viewport is an OpenGL widget where OpenGL runs on hardware and
// the plain raster widget where it is software only. GUI thread.
class CustomGraphicsVideoView : public QGraphicsView {
  Q_OBJECT
 public:
  // What the tile shows (contentKind).
  enum Content { Nothing = -1, BlankPlaceholder = 0, PhonePlaceholder = 1, NoVideoPlaceholder = 2,
                 VideoPlaceholder = 3, Frame = 4 };
  // The role of the tile (tileMode).
  enum Mode { ParticipantTile = 0, MainView = 1, GridView = 2 };

  explicit CustomGraphicsVideoView(QWidget *parent);
  ~CustomGraphicsVideoView() override;

  void setParticipant(Conf_Meeting_Participant participant, bool cameraOn, QSharedPointer<QImage> lastFrame,
                      int videoParticipantCount);
  void updateParticipant(Conf_Meeting_Participant participant, int videoParticipantCount);
  const Conf_Meeting_Participant &getParticipant() const { return participant; }

  void displayVideoFrame(int width, int height, QSharedPointer<QImage> frame, bool blurred);
  void displayScreenFrame(int width, int height, QSharedPointer<QImage> frame, bool actualSize);
  void displayGridFrame(int width, int height, QSharedPointer<QImage> frame);

  void showLoader();
  void showWaitingForPresenter(int x1, int y1, int x2, int y2);
  void showScreenSharePaused(bool withCaption);
  void showVideoPlaceholder();
  void clearView();

  void setTileMode(int mode);
  int getTileMode() const { return tileMode; }
  // 0 none, 1/3/4 the local user's pink, 2/5 the speaking green; others
  // keep the border.
  void setBorderType(int type);
  QColor borderColor() const { return m_borderColor; }
  void setPinState(bool pinned) { pinState = pinned ? 1 : 0; }
  int getPinState() const { return pinState; }
  void setMaximized(bool value) { maximized = value; }
  bool isMaximized() const { return maximized; }
  void setShowsParticipantVideo(bool value) { showsParticipantVideo = value; }
  void setActualSize(bool value);
  bool isActualSize() const { return actualSize; }
  void setAspectSize(int width, int height);
  void setMinimized(bool minimize);
  // Draws the presenter's pointer over the shared screen from now on.
  void attachMouseCanvas(QString presenterName);
  // The canvas over the shared screen (null before attachMouseCanvas).
  MouseCanvas *getMouseCanvas() const { return mouseCanvas; }
  void refreshOverlay();

  int getContentKind() const { return contentKind; }
  bool isLoaderShown() const { return m_loader != nullptr; }
  QSize loaderSize() const;
  // The kept frame, the painted rectangle in scene coordinates and the texts
  // of the name bar and of the open menu (empty when none).
  QSharedPointer<QImage> getLastFrame() const { return lastFrame; }
  QString nameText() const;
  QStringList menuRows() const;
  QString captionText() const;
  bool isOverlayShown() const;
  static QString placeholderImage(int kind, bool wide);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void enterEvent(QEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void drawBackground(QPainter *painter, const QRectF &rect) override;

 private slots:
  void on_mouseCanvasScrolled(int x, int y);
  void on_displayMouse(MousePayload payload);
  void on_muteClicked(bool checked);
  void on_menuClicked(bool checked);
  void on_menuList_clicked(QListWidgetItem *item);
  void on_cameraClicked(bool checked);
  void on_overlayButtonClicked();
  void on_youVideoMinimizeLblClicked(bool checked);

 private:
  bool isWide() const { return aspectWidth * 9 == aspectHeight * 16; }
  bool isLocalTile() const { return participant.participantName == QLatin1String("You"); }
  bool isHost() const { return ParticipantRole::isHost(participant); }
  bool isVideoPaused() const { return participant.videoViewState == 1; }
  QRectF fitRect(int width, int height) const;
  double fitScale() const;
  void paintFrame(int width, int height, const QSharedPointer<QImage> &frame, bool keepTileAspect);
  void clearScene();
  void displayImage(const QImage &image);
  void showPlaceholder(int kind);
  void removeLoader();
  void positionLoader();
  QLabel *caption(QLabel *&label, const QString &text, int pixelSize);
  void deleteCaption(QLabel *&label);
  void updateBorder();
  void showOverlay(int x, int y, int width, int height);
  void placeNameBar(const QRectF &painted);
  void showPausedPicture();
  void closeMenu();
  void removePointer();
  // Draws the presenter's pointer where it was last reported and shows the
  // canvas; false when no position is known yet.
  bool drawPointer();
  // The canvas covers the viewport and maps positions as this view does.
  void syncMouseCanvas();
  double canvasScale() const;
  // The tile's and the canvas's scroll bars for the current size mode.
  void applyScrollPolicies();
  // A button of the overlay showing the picture (name without ".png"; none
  // when empty).
  QPushButton *overlayButton(const QString &picture, const QString &toolTip);
  // The camera button shows cameraOn (it exists).
  void showCameraButtonState();
  static QImage applyBlur(const QImage &image);

  Conf_Meeting_Participant participant;
  int videoParticipantCount = 0;
  PlixConference *controller;
  QGraphicsScene *scene;

  int frameWidth = 0, frameHeight = 0;
  QSharedPointer<QImage> lastFrame;
  QSharedPointer<QImage> paintedImage;
  QRectF paintedRect;
  QPointF drawOffset;
  QRectF lastDrawnRect;
  int contentKind = Nothing;
  int tileMode = ParticipantTile;
  int pinState = -1;
  bool cameraOn = false;
  bool actualSize = false;
  bool blurred = false;
  bool minimizeFlag = true;
  bool maximized = false;
  bool showsParticipantVideo = false;
  int aspectWidth = 640, aspectHeight = 480;
  QColor m_borderColor = Qt::transparent;
  int m_borderWidth = 0;

  QPixmap pointerImage;
  bool pointerShown = false;
  bool canvasAttached = false;
  MouseCanvas *mouseCanvas = nullptr;
  bool canvasSyncing = false;
  int pointerX = -1, pointerY = -1;
  qint64 lastSequenceNumber = 0;
  int lastScreenWidth = 0, lastScreenTag = 0;
  QGraphicsPixmapItem *pointerItem = nullptr;

  QRect overlayRect;
  bool inMouseMove = false;
  QFrame *overlay = nullptr;
  QPushButton *cameraButton = nullptr, *muteButton = nullptr, *menuButton = nullptr, *overlayClickArea = nullptr;
  QListWidget *menu = nullptr;
  QLabel *nameBar = nullptr;
  QPushButton *minimizeButton = nullptr;
  QLabel *m_loader = nullptr;
  QMovie *loaderMovie = nullptr;
  QLabel *waitingCaption = nullptr, *pausedCaption = nullptr, *videoPausedCaption = nullptr;
};
