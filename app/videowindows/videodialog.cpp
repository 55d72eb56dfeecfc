// The video window: construction, frameless move and resize, the window
// buttons and the docked chat column.

#include "videowindows/videodialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "chatwindows/chatdialog.h"
#include "chatwindows/customtextedit.h"
#include "session/plixconference.h"
#include "shell/writelog.h"
#include "videowindows/clickableviews.h"

// Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any namespace;
// inside the unnamed one below it would not link.
static void registerImageResources() { Q_INIT_RESOURCE(images); }

namespace {

// The window's images, from the program's image resources.
void loadImages() {
  // The initializer of a local static runs once, so further windows do not register the images
  // again.
  static const bool loaded = (registerImageResources(), true);
  Q_UNUSED(loaded);
}

// Distance in pixels, both ends included: in a window 1187 wide, x from 0 to 2 is the left edge
// and x from 1184 to 1186 the right one.
constexpr int kEdgeBand = 2;
constexpr int kChatWidth = 260;
// The two minimum widths differ by the chat column: 1186 - 926 = 260.
constexpr int kExpandedMinimumWidth = 1186;
constexpr int kCollapsedMinimumWidth = 926;

QRect primaryScreenGeometry() {
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

}  // namespace

VideoDialog::VideoDialog(QWidget *parent, QString)
    : QDialog(parent), controller(PlixConference::getInstance()), ui(new VideoDialogUi) {
  loadImages();
  ui->setupUi(this);
  resize(1187, 600);
  setMinimumSize(1187, 600);
  QFont kerned = font();
  kerned.setKerning(true);
  setFont(kerned);
  // Moves must arrive with no button down as well, because classifyEdges() picks the edge before
  // the press that starts a drag.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::MaximizeUsingFullscreenGeometryHint);
  setStyleSheet(".QFrame{background:rgb(37,31,74);}");
  ui->lockFrame->setParent(this);
  ui->lockFrame->setStyleSheet(
      ".QFrame{background-color: rgb(37,31,74); border: 1px solid rgb(37,31,74); border-radius: 2px;}");
  ui->lockFrame->hide();
  ui->topicTextEdit->hide();
  ui->topicHelpTxt->hide();
  ui->RoleRevokeButton->hide();
  ui->actualSize->hide();
  ui->audioConnectingLabel->hide();
  initialTopBarLooks();
  // Connects by object name, so it has to follow setupUi(), which creates the named widgets.
  QMetaObject::connectSlotsByName(this);

  using C = PlixConference;
  using V = VideoDialog;
  connect(ui->videoViewFrame, &VideoFrame::sig_gridViewClicked, this, &V::on_gridViewClicked);
  connect(controller, &C::sig_cameraConnectionFailed, this, &V::on_cameraConnectionFailed);
  connect(controller, &C::sig_cameraConnectionConnected, this, &V::on_cameraConnectionConnected);
  connect(controller, &C::sig_displayLocalView, this, &V::on_displayFrame);
  connect(controller, &C::sig_displayRemoteView, this, &V::on_displayRemoteVideoFrame);
  connect(controller, &C::sig_displayViewerFrames, this, &V::on_displayViewerFrame);
  connect(controller, &C::sig_closeVideoViewerDialog, this, &V::on_videoCallButton_clicked);
  connect(controller, &C::sig_updatePresenterRoleStateClosed, this, &V::on_updatePresenterRoleStateClosed);
  connect(controller, &C::sig_handlePresenterRoleOnVideo, this, &V::on_handlePresenterRoleOnVideo);
  connect(controller, &C::sig_setScreenSharingStatus, this, &V::on_setScreenSharingStatus);
  connect(controller, &C::sig_displayScreenSharingText, this, &V::on_displayScreenSharingText);
  connect(controller, &C::sig_ShowMaximizedParticipantView, this, &V::on_showMaximizedParticipantView);
  connect(controller, &C::sig_RestoreMaximizedParticipantView, this, &V::on_RestoreMaximizedParticipantView);
  connect(controller, &C::sig_displayAnimation, this, &V::on_displayAnimation);
  connect(controller, &C::sig_audioCallReconnected, this, &V::on_audioCallReconnected);
  connect(controller, &C::sig_audioCallFailedInVideoCall, this, &V::on_audioCallFailedInVideoCall);
  connectRemoteControl();

  videoCallState = 0;
  switch (controller->getComputerAudioState()) {
    case eComputerAudioConnected:
      setAudioCallButtonState(6);
      break;
    case eComputerAudioFailed:
      setAudioCallButtonState(7);
      break;
    case eComputerAudioConnecting:
      setAudioCallButtonState(5);
      break;
    // In the remaining states a started meeting gives 3, even without a call; before the start
    // only eComputerAudioNoCall sets the button, and other states leave it alone.
    default:
      if (controller->isMeetingStarted())
        setAudioCallButtonState(3);
      else if (controller->getComputerAudioState() == eComputerAudioNoCall)
        setAudioCallButtonState(1);
      break;
  }
  if (controller->isVideoActive()) setVideoCallButtonState(2);
  connect(controller, &C::sig_updateMeetingDetails, this, &V::on_UpdateMeetingDetails);
  setScreenShareButtonState(controller->isScreenShareActive());
  const pConferenceInfo info = controller->getConferenceInfo();
  if (info) setTopicText(QString::fromUtf8(info->properties.meetingTopic.c_str()));
  mcuInfo = mcuInfoFrom(info);
}

VideoDialog::~VideoDialog() { delete ui; }

// --- Geometry -------------------------------------------------------------------------------

QRect VideoDialog::getContentRect() const {
  // The window's position is in screen coordinates, so with y at 100 and bars 30 and 40 high the
  // content starts at 170.
  const int top = y() + ui->titlebarFrame->height() + ui->topBarFrame->height();
  return QRect(x(), top, ui->videoViewFrame->width(), ui->videoViewFrame->height());
}

QRect VideoDialog::getTopBarRect() const { return QRect(QPoint(0, 0), ui->videoViewFrame->size()); }

// The grid's offset inside the main frame, counted twice.
QPoint VideoDialog::getTopBarGlobalPos() const {
  const QPoint inside = ui->videoViewFrame->pos();
  return ui->mainFrame->mapTo(ui->mainFrame, inside) + inside;
}

// --- Frameless move and resize ----------------------------------------------------------------

void VideoDialog::classifyEdges(const QPoint &p) {
  // The flags outlive this call: dragEdges() reads them on each move of the drag, and
  // mouseReleaseEvent() clears them.
  resizeLeft = std::abs(p.x()) <= kEdgeBand;
  resizeRight = std::abs(p.x() - (width() - 1)) <= kEdgeBand;
  resizeBottom = std::abs(p.y() - (height() - 1)) <= kEdgeBand;
  resizeTop = std::abs(p.y()) <= kEdgeBand;
  const bool side = resizeLeft || resizeRight;
  if (side && resizeBottom)
    setCursor(resizeLeft ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
  else if (side && resizeTop)
    setCursor(resizeLeft ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
  else if (side)
    setCursor(Qt::SizeHorCursor);
  else if (resizeTop || resizeBottom)
    setCursor(Qt::SizeVerCursor);
  else
    setCursor(Qt::ArrowCursor);
}

// Applies one move of a drag, g being the pointer on the screen and local the pointer in the
// window. The edge flags choose the branch, corners before single edges; with no flag set, a drag
// on the title moves the window.
void VideoDialog::dragEdges(const QPoint &g, const QPoint &local) {
  QRect r = geometry();
  const int dx = g.x() - r.left(), dy = g.y() - r.top();
  const int minW = minimumWidth(), minH = minimumHeight();
  // At the minimum size the left and top edges only move outward. With left at 100 and the width
  // at its minimum, a pointer at 110 (dx 10) changes nothing, while one at 90 (dx -10) widens the
  // window by 10.
  const bool wider = r.width() > minW, taller = r.height() > minH;
  if (resizeRight && resizeBottom) {
    resize(g.x() - r.left(), g.y() - r.top());
  } else if (resizeLeft && resizeBottom) {
    if (wider || dx < 0) {
      r.setLeft(r.left() + dx);
      setGeometry(r);
    }
    // QRect::right() is left + width - 1, so the + 1 gives back the current width and only the
    // height follows the pointer.
    resize(r.right() - r.left() + 1, g.y() - r.top());
  } else if (resizeLeft && resizeTop) {
    if (wider || dx < 0) r.setLeft(r.left() + dx);
    if (taller || dy < 0) r.setTop(r.top() + dy);
    setGeometry(r);
  } else if (resizeRight && resizeTop) {
    if (taller || dy < 0) {
      r.setTop(r.top() + dy);
      setGeometry(r);
    }
    resize(g.x() - r.left(), r.bottom() - r.top() + 1);
  } else if (resizeLeft) {
    if (wider || dx < 0) {
      r.setLeft(r.left() + dx);
      setGeometry(r);
      const int screenRight = primaryScreenGeometry().right();
      // Widening to the left must not leave the right edge beyond the primary screen; it is pulled
      // back to the screen's last column, 1919 on a screen 1920 wide that starts at 0.
      if (r.right() >= screenRight) {
        r.setRight(screenRight);
        setGeometry(r);
      }
    }
  } else if (resizeRight) {
    if (g.x() - r.left() > minW) resize(g.x() - r.left(), r.bottom() - r.top() + 1);
  } else if (resizeTop) {
    if (taller || dy < 0) {
      r.setTop(r.top() + dy);
      setGeometry(r);
    }
  } else if (resizeBottom) {
    resize(r.right() - r.left() + 1, g.y() - r.top());
  } else if (ui->titleLabel->underMouse() && pressPosX != 0 && pressPosY != 0) {
    // Moves by the distance from the pressed point: pressed at (200, 12) and now at (210, 15), the
    // window shifts by (10, 3), which puts the pointer over (200, 12) again. Zero coordinates mean
    // that no press is recorded.
    move(pos() + local - QPoint(pressPosX, pressPosY));
  }
  keepTopOnScreen();
}

// Keeps the title bar reachable: with the screen's top at 0, a y of -8 becomes 0, while a larger y
// stays.
void VideoDialog::keepTopOnScreen() { move(x(), std::max(y(), primaryScreenGeometry().top())); }

void VideoDialog::mouseMoveEvent(QMouseEvent *event) {
  event->accept();
  if (isMaximized()) return;
  const QPoint local = event->localPos().toPoint();
  // Any button state other than the left button alone only updates the edge flags and the cursor,
  // so the flags are ready when a drag starts.
  if (event->buttons() != Qt::LeftButton)
    classifyEdges(local);
  else
    dragEdges(event->screenPos().toPoint(), local);
}

void VideoDialog::mousePressEvent(QMouseEvent *event) {
  const QPoint position = event->localPos().toPoint();
  pressPosX = position.x();
  pressPosY = position.y();
  if (ui->lockFrame->isVisible()) ui->lockFrame->hide();
  // The popup is asked to close on a press anywhere that reaches the window, except in state 5,
  // the one the constructor sets while computer audio is connecting.
  if (audioCallState != 5) emit sig_audioConferencePopupDialogClose();
  event->ignore();
}

void VideoDialog::mouseReleaseEvent(QMouseEvent *event) {
  // Zero marks "no press" for the title drag in dragEdges().
  pressPosX = pressPosY = 0;
  setCursor(Qt::ArrowCursor);
  resizeLeft = resizeRight = resizeBottom = resizeTop = false;
  event->ignore();
}

void VideoDialog::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && ui->titleLabel->underMouse()) on_maximizeButton_clicked();
  // Clears the edge flags and the press position, so a move with the button still down after the
  // size change neither resizes nor drags the window.
  mouseReleaseEvent(event);
}

void VideoDialog::resizeEvent(QResizeEvent *event) { QDialog::resizeEvent(event); }

void VideoDialog::closeEvent(QCloseEvent *event) {
  // The window does not close itself: the event is refused and the signal passes the request on,
  // as the close button does.
  event->ignore();
  TRACE_LOG(LOG_SEVERITY_INFO, "on_closeVideo_clicked");
  emit sig_closeVideoCallingScreen();
}

void VideoDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A collapsed column keeps its maximum width of 0, so showing the frame again does not reopen
  // it.
  ui->chatFrame->show();
}

void VideoDialog::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  ui->chatFrame->hide();
}

// --- Keys and focus ------------------------------------------------------------------------------

void VideoDialog::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // QDialog would reject the dialog on Escape and click a default button on Enter; stopping
      // the keys here keeps the call window open.
      event->ignore();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool VideoDialog::event(QEvent *event) {
  if (event->type() == QEvent::WindowActivate) placeKeyboardFocus();
  return QDialog::event(event);
}

void VideoDialog::placeKeyboardFocus() {
  QWidget *current = focusWidget();
  // Focus stays where it is if a child other than a button has it, such as a text field being
  // typed in. A focused button gives it up, so that Space typed next does not click it.
  if (current && current != this && !qobject_cast<QAbstractButton *>(current)) return;
  QWidget *chatInput = embeddedChat && !chatCollapsed ? embeddedChat->chatInput() : nullptr;
  if (chatInput && chatInput->isVisible())
    chatInput->setFocus(Qt::ActiveWindowFocusReason);
  else
    setFocus(Qt::ActiveWindowFocusReason);
}

// --- Window buttons ------------------------------------------------------------------------------

void VideoDialog::on_maximizeButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_maximizeButton_clicked");
  if (isMaximized()) {
    setWindowButtonImages(false);
    // The normal window keeps its content 3 pixels in, which matches the edge band of 0 to 2 in
    // classifyEdges(); a maximized window takes no edge drags and fills the whole area.
    ui->gridLayout->setContentsMargins(3, 3, 3, 3);
    showNormal();
  } else {
    setWindowButtonImages(true);
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);
    showMaximized();
  }
}

void VideoDialog::on_minimizeButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_minimizeButton_clicked");
  // Taken before minimizing, so that on_chatBubble() can bring a maximized window back maximized.
  savedWindowState = windowState();
  showMinimized();
}

void VideoDialog::on_closeButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_closeButton_clicked");
  TRACE_LOG(LOG_SEVERITY_INFO, "on_closeVideo_clicked");
  emit sig_closeVideoCallingScreen();
}

// --- Chat column ----------------------------------------------------------------------------------

void VideoDialog::attachChatDialog(ChatDialog *chatDialog) {
  show();
  // Changing the flags hides a visible window; the show() further down brings it back.
  setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
  ui->gridLayout->setContentsMargins(0, 0, 0, 0);
  if (controller->isVideoActive()) setVideoCallButtonState(2);
  embeddedChat = chatDialog;
  if (chatDialog) chatDialog->show();
  // The parent has to be read before replaceWidget() below, which moves the chat into this window.
  // Its screen decides where the window opens.
  QWidget *anchor = chatDialog ? chatDialog->parentWidget() : nullptr;
  const QRect area = anchor && anchor->screen() ? anchor->screen()->availableGeometry() : primaryScreenGeometry();
  // Centred across the area and aligned with its top: 1920 wide from 0 with a window of 1187 gives
  // x = 960 - 593 = 367.
  move(area.left() + area.width() / 2 - width() / 2, area.top());
  loadParticipantsFromChat();
  if (chatDialog) {
    ui->verticalLayout->replaceWidget(ui->widget, chatDialog, Qt::FindChildrenRecursively);
    // replaceWidget() takes the placeholder out of the layout but leaves it a child of the window,
    // so it must be hidden separately.
    ui->widget->hide();
  }
  ui->verticalLayout->update();
  show();
  raise();
  activateWindow();
  connectChatPanel();
}

void VideoDialog::removeChatFromVideo() {
  TRACE_LOG(LOG_SEVERITY_INFO, "removeChatFromVideo");
  // Expanding first gives the panel its fixed width back; otherwise it would leave this window
  // with a maximum width of 0.
  if (chatCollapsed) on_chatButton_clicked();
  if (!embeddedChat) return;
  embeddedChat->hide();
  ui->verticalLayout->replaceWidget(embeddedChat, ui->widget, Qt::FindChildrenRecursively);
  ui->verticalLayout->removeWidget(ui->widget);
}

// Toggles the chat column and works without an attached chat too, since panel is checked for null
// in both branches.
void VideoDialog::on_chatButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_chatButton_clicked[%d]", chatCollapsed);
  QWidget *panel = embeddedChat.data();
  if (!chatCollapsed) {
    for (QWidget *widget : std::initializer_list<QWidget *>{this, ui->mainFrame, ui->titlebarFrame})
      widget->setMinimumWidth(kCollapsedMinimumWidth);
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->line, ui->chatFrame, panel}) {
      if (!widget) continue;
      // Reopening fixes the width, which raises the minimum as well, so both limits have to go to
      // 0 to close the column.
      widget->setMinimumWidth(0);
      widget->setMaximumWidth(0);
    }
    if (panel) panel->hide();
    setChatButtonStyleSheet(ChatClosed);
    chatCollapsed = true;
  } else {
    // Raising the minimum widens a narrower window at once: one that was 1000 wide while collapsed
    // becomes 1186.
    for (QWidget *widget : std::initializer_list<QWidget *>{this, ui->mainFrame, ui->titlebarFrame})
      widget->setMinimumWidth(kExpandedMinimumWidth);
    ui->line->setFixedWidth(1);
    ui->chatFrame->setFixedWidth(kChatWidth);
    if (panel) {
      panel->setFixedWidth(kChatWidth);
      panel->show();
    }
    setChatButtonStyleSheet(ChatOpen);
    chatCollapsed = false;
    keepTopOnScreen();
  }
  // Sent for both directions, after the flag and the button have changed.
  emit sig_chatButtonOnVideoCallScreen();
  ui->verticalLayout->update();
  show();
  raise();
  activateWindow();
}

void VideoDialog::on_chatBubble(bool showBubble) {
  if (showBubble) {
    // With the column open the messages are in view, so the button is marked only while it is
    // collapsed.
    if (chatCollapsed) setChatButtonStyleSheet(ChatClosedUnread);
    return;
  }
  // The toggle opens the column and also raises and activates the window, so nothing is left to do
  // here; a minimized window goes on to have its state restored below.
  if (chatCollapsed && !isMinimized()) {
    on_chatButton_clicked();
    return;
  }
  setChatButtonStyleSheet(ChatOpen);
  if (chatCollapsed) on_chatButton_clicked();
  setWindowState(savedWindowState);
  raise();
  activateWindow();
}
