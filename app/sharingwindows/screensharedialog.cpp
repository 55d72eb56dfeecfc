/*
 * Runs the small bar that floats over a screen share and turns its main button into one of three
 * actions. The constructor reads the share settings once and keeps the shared screen, its
 * rectangle and the kind of share; the later methods decide from these, not from the settings.
 * screenSharingOnButtonAction() hides or restores the owner, asks for the share to stop, or pauses
 * and resumes it, depending on the mode and on where the owner stands. Pausing and handing back
 * the role go through the conference controller, while stopping is only a signal.
 */
#include "sharingwindows/screensharedialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <memory>

#include "session/plixconference.h"
#include "sharing/monitorwin.h"
#include "shell/screenlookup.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

const char kHidePicture[] = "ic_hide_arrow.png";
const char kShowPicture[] = "ic_show_arrow.png";
const char kPausePicture[] = "ic_pause_share_mini.png";
const char kPlayPicture[] = "ic_play_share_mini.png";
const char kReturnPicture[] = "ic_return_share_mini.png";

QString pictureStyle(const char *picture) {
  return QString("QPushButton{border:none;background-color:transparent;background-image: "
                 "url(:/Images/images/%1);background-repeat:no-repeat;background-position:center;}"
                 "QToolTip{background:white;color:black;}")
      .arg(picture);
}

QPushButton *formButton(QWidget *parent, const char *name, const QRect &geometry, const QString &style) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  // A push button inside a QDialog is auto-default unless told otherwise, and Enter could then
  // click it.
  button->setAutoDefault(false);
  button->setStyleSheet(style);
  return button;
}

}  // namespace

ScreenShareDialog::ScreenShareDialog(QWidget *owner, Mode mode)
    : QDialog(owner), m_controller(PlixConference::getInstance()), m_presenterMode(mode == ePresenterMode) {
  setObjectName("ScreenShareDialog");
  setWindowTitle("Dialog");
  // The size must be set before the background frame takes rect() and before the placement below
  // uses width().
  resize(175, 23);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setAttribute(Qt::WA_DeleteOnClose);
  m_background = new QFrame(this);
  m_background->setGeometry(rect());
  m_background->setStyleSheet(
      ".QFrame{background-color: rgb(238,75,130); border: 1px solid rgb(238,75,130); border-radius: 10px;}");
  m_hideButton = formButton(this, "screenSharingHide", QRect(157, 4, 15, 15), pictureStyle(kHidePicture));
  m_text = new QLabel(this);
  m_text->setObjectName("screenSharingText");
  m_text->setGeometry(2, 0, 141, 23);
  m_text->setStyleSheet("color:white;\nbackground-color: transparent;");
  m_text->setAlignment(Qt::AlignCenter);
  QFont font("Arial");
  font.setPixelSize(9);
  font.setBold(true);
  m_text->setFont(font);
  m_returnButton = formButton(this, "returnRoleButton", QRect(141, 5, 15, 15), pictureStyle(kReturnPicture));
  connect(m_hideButton, &QPushButton::clicked, this, &ScreenShareDialog::on_screenSharingHide_clicked);
  connect(m_returnButton, &QPushButton::clicked, this, &ScreenShareDialog::on_returnRoleButton_clicked);

  auto settings = SettingsStores::open(SettingsStores::kUserStore);
  const int monitorId = settings->value("MonitorID", 0).toInt();
  // This must be known before setSharingText(), which picks the word APPLICATION or SCREEN by it.
  m_applicationShare = SettingsStores::sharedWindowId() != 0;
  setSharingText(true);
  std::unique_ptr<Monitor> monitors(MonitorWin::create());
  const QList<MonitorDetails> list = monitors->getMonitorList();
  // When no screen matches, m_sharedScreen stays null. The owner then counts as being on the
  // shared monitor, and the button action, updateHideButton() and dragging return early.
  if (QScreen *screen = ScreenLookup::screenOfMonitor(list, monitorId)) {
    m_sharedScreen = screen;
    m_sharedMonitor = list.at(monitorId).geometry();
  }
  // The hidden state of this button later serves as the test for the home mode. isHidden() suits
  // that because it tells the button's own state even while the bar itself is not shown.
  m_returnButton->setVisible(m_presenterMode);

  // In hide mode the button hides the owner, because the owner could get into the way of what is
  // shared.
  const bool hideMode = m_applicationShare || ownerOnSharedMonitor();
  QPoint place = topCentreOf(sharedScreenGeometry());
  // The home bar hangs centred below its owner with a gap of 5 pixels. For an owner at (100, 50)
  // of 800 x 600 and a bar 175 wide, x is 100 + 400 - 87 = 413 and y is 649 + 1 + 5 = 655.
  if (hideMode && !m_presenterMode && owner && owner->objectName() != QLatin1String("VideoCallingScreen")) {
    const QRect o = owner->frameGeometry();
    place = QPoint(o.left() + o.width() / 2 - width() / 2, o.bottom() + 1 + 5);
  } else if (!(hideMode && !m_presenterMode)) {
    setButtonPicture(kPausePicture);
    // True means that the share is running and the button offers to pause it.
    m_pauseState = true;
  }
  move(place);
  m_savedPosition = place;
  if (m_presenterMode && !m_applicationShare) {
    m_returnButton->move(m_returnButton->pos() - QPoint(6, 0));
    m_hideButton->move(m_hideButton->pos() - QPoint(6, 0));
  } else if (!m_presenterMode) {
    m_hideButton->move(m_hideButton->pos() - QPoint(6, 0));
  }
}

ScreenShareDialog::~ScreenShareDialog() = default;

// m_sharedScreen is a QPointer, so once Qt destroys the screen object the stored rectangle is no
// longer handed out.
QRect ScreenShareDialog::sharedScreenGeometry() const { return m_sharedScreen ? m_sharedMonitor : QRect(); }

// The monitor of the list that holds the owner's centre; else the screen
// that does, or the primary one.
QRect ScreenShareDialog::ownerMonitor() const {
  QWidget *owner = parentWidget();
  if (owner) {
    std::unique_ptr<Monitor> monitors(MonitorWin::create());
    for (const MonitorDetails &monitor : monitors->getMonitorList())
      if (monitor.geometry().contains(owner->frameGeometry().center())) return monitor.geometry();
  }
  // screenAt() gives null when the owner's centre lies outside the screens, for example after a
  // drag past an edge.
  QScreen *screen = owner ? QGuiApplication::screenAt(owner->frameGeometry().center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

bool ScreenShareDialog::ownerOnSharedMonitor() const {
  // Monitors are told apart by their top-left corner. An unknown shared monitor counts as a match.
  return !m_sharedScreen || ownerMonitor().topLeft() == m_sharedMonitor.topLeft();
}

// Without a known shared monitor: the top centre of the primary one.
QPoint ScreenShareDialog::topCentreOf(const QRect &monitor) const {
  QRect area = monitor;
  if (area.isNull() && QGuiApplication::primaryScreen()) area = QGuiApplication::primaryScreen()->geometry();
  // QRect::center() rounds down for an even width, which the added 1 makes up for: a monitor 1920
  // wide at 0 has its centre at 959, so a bar 175 wide starts at 960 - 87 = 873.
  return QPoint(area.center().x() + (area.width() % 2 ? 0 : 1) - width() / 2, area.top());
}

bool ScreenShareDialog::isMainDialogVisible() const {
  return m_sharedScreen && !ownerOnSharedMonitor() && m_returnButton->isHidden();
}

void ScreenShareDialog::setButtonPicture(const char *picture) { m_hideButton->setStyleSheet(pictureStyle(picture)); }

void ScreenShareDialog::setSharingText(bool on) {
  m_text->setText(QString(m_applicationShare ? "APPLICATION" : "SCREEN") + (on ? " SHARING ON" : " SHARING OFF"));
}

void ScreenShareDialog::setHideButtonEnabled(bool enabled) { m_hideButton->setEnabled(enabled); }

// Changes only the bar and does not call the controller. With m_pauseState false, the next click
// flips it to true and starts the share.
void ScreenShareDialog::showSharePaused() {
  if (!m_presenterMode) return;
  m_pauseState = false;
  setButtonPicture(kPlayPicture);
  setSharingText(false);
  m_hideButton->setEnabled(true);
}

void ScreenShareDialog::on_screenSharingHide_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_screenSharingHide_clicked");
  screenSharingOnButtonAction();
}

void ScreenShareDialog::on_returnRoleButton_clicked() {
  // Both buttons go off before the request, so a second click can neither repeat it nor pause the
  // share meanwhile.
  m_returnButton->setEnabled(false);
  m_hideButton->setEnabled(false);
  m_controller->presenterRoleRevoke();
}

void ScreenShareDialog::screenSharingOnButtonAction() {
  if (!m_sharedScreen) return;
  QWidget *owner = parentWidget();
  // First case: the home bar with the owner in the way of the share, where the button toggles the
  // owner's visibility.
  if ((m_applicationShare || ownerOnSharedMonitor()) && m_returnButton->isHidden()) {
    if (!owner) return;
    if (owner->isHidden()) {
      owner->show();
      m_controller->hideChatDialog(false);
      setButtonPicture(kHidePicture);
      TRACE_LOG(LOG_SEVERITY_INFO, "Restore PlixConference Parent dialog");
      move(m_savedPosition);
      return;
    }
    // A minimised owner is made normal before it is hidden, so that a later show() brings it back
    // unminimised. The bar's position is saved only when the owner was not minimised.
    if (owner->isMinimized())
      owner->showNormal();
    else
      m_savedPosition = pos();
    owner->hide();
    m_controller->hideChatDialog(true);
    setButtonPicture(kShowPicture);
    if (m_applicationShare) {
      move(topCentreOf(ownerMonitor()));
      TRACE_LOG(LOG_SEVERITY_INFO, "Application Sharing - Hide PlixConference Main dialog x [%d] y[%d]", x(), y());
    } else {
      move(topCentreOf(sharedScreenGeometry()) + QPoint(0, 5));
      TRACE_LOG(LOG_SEVERITY_INFO, "Screen Sharing - Hide PlixConference Main dialog x [%d] y[%d]", x(), y());
    }
    return;
  }
  if (m_returnButton->isHidden()) {
    // The flag swallows exactly one action and is cleared by it.
    if (m_unhideFlag) {
      m_unhideFlag = false;
      return;
    }
    // Disabled before the signal so that a second click cannot ask again; setHideButtonEnabled()
    // turns it on again.
    m_hideButton->setEnabled(false);
    emit sig_stopScreenSharing();
    m_unhideFlag = false;
    return;
  }
  // Presenter mode: a running share (true) becomes false, gets the play picture and the OFF text,
  // and is stopped. The button stays disabled until setHideButtonEnabled() or showSharePaused()
  // enables it.
  m_pauseState = !m_pauseState;
  setButtonPicture(m_pauseState ? kPausePicture : kPlayPicture);
  m_hideButton->setEnabled(false);
  setSharingText(m_pauseState);
  if (m_pauseState)
    m_controller->startSharingAndBorder();
  else
    m_controller->stopSharingAndBorder();
}

void ScreenShareDialog::updateHideButton() {
  if (!m_sharedScreen) return;
  if (m_applicationShare || ownerOnSharedMonitor()) {
    setButtonPicture(kHidePicture);
    Utilities::getInstance()->placeDialog(this);
  } else {
    setButtonPicture(kPausePicture);
    move(topCentreOf(sharedScreenGeometry()));
  }
}

void ScreenShareDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) m_dragOffset = event->globalPos() - pos();
}

void ScreenShareDialog::mouseMoveEvent(QMouseEvent *event) {
  // A move event carries no single button, so the held buttons are tested instead.
  if (!(event->buttons() & Qt::LeftButton) || !m_sharedScreen) return;
  const QPoint target = event->globalPos() - m_dragOffset;
  const QRect monitor = sharedScreenGeometry();
  // A target outside the monitor is dropped, not clamped, so a fast drag can leave the bar short
  // of the edge. With a monitor 1920 wide at 0 and a bar of 175, the largest x is 1919 - 175 + 1 =
  // 1745.
  if (target.x() < monitor.left() || target.x() > monitor.right() - width() + 1) return;
  if (target.y() < monitor.top() || target.y() > monitor.bottom() - height() + 1) return;
  move(target);
}
