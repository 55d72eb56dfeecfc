/*
 * Shows a small frameless banner that stays on top of other windows while a viewer controls this
 * computer. The constructor does the whole set-up: it builds the widgets, places the banner,
 * connects the signals and registers the Esc hot key with the conference controller. Placement
 * reads the share settings anew at each call, so it can be repeated after the share moves to
 * another monitor. A click on the close button ends in a signal; the banner neither hides nor
 * deletes itself.
 */
#include "sharingwindows/remotesharingprogressdialog.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include <memory>

#include "session/plixconference.h"
#include "sharing/monitorwin.h"
#include "shell/screenlookup.h"
#include "shell/settingsstores.h"
#include "shell/sharedwindowinfo.h"
#include "shell/windowmanagerclose.h"

namespace {

// The leading dot limits the rule to plain QFrame objects; without it the rule would also match
// subclasses such as QLabel.
const char *kFrameStyle =
    ".QFrame{background-color: rgba(86,79,130,150); border: 1px solid rgba(86,79,130,100); border-radius: 12px;}";
const char *kOpaqueFrameStyle =
    ".QFrame{background-color: rgba(86,79,130,250); border: 1px solid rgba(86,79,130,170); border-radius: 12px;}";
const char *kCloseStyle =
    "QPushButton {border: none;background-image: url(:/Images/images/close.png);background-repeat: no-repeat;"
    "background-position: center center;}QToolTip{background:white;color:black;}"
    "QPushButton:hover{background-image: url(:/Images/images/close_hover.png);}";

QLabel *bannerLabel(QWidget *parent, const char *name, const QRect &rect, const QString &text, bool bold) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(rect);
  // The viewer's name and address are shown as they were given, so plain text keeps markup in them
  // from being interpreted.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet("color:white");
  QFont font("Arial");
  font.setPixelSize(12);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

RemoteSharingProgressDialog::RemoteSharingProgressDialog(QWidget *parent, QString viewerName, QString viewerAddress)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setFixedSize(kWidth, kHeight);
  // The opacity multiplies with the alpha of the frame's colour: 150 of 255 is about 0.59, which
  // ends near 0.29 on the screen.
  setWindowOpacity(0.5);
  setStyleSheet("background:transparent");
  setObjectName("RemoteSharingProgressDialog");
  setWindowTitle(QString());

  frame = new QFrame(this);
  frame->setGeometry(0, 0, kWidth, kHeight);
  frame->setStyleSheet(kFrameStyle);
  // The labels and the button are siblings of the frame and are made after it, so they are stacked
  // above it.
  title = bannerLabel(this, "title", QRect(10, 5, 270, 20), "Plix Conference Remote Session", true);
  description =
      bannerLabel(this, "description", QRect(10, 25, 270, 20), "This computer is being remote controlled by ", false);
  ipAddress = bannerLabel(this, "ipAddress", QRect(10, 45, 270, 15), viewerName + " from " + viewerAddress, false);
  closeButton = new QPushButton(this);
  closeButton->setObjectName("closeButton");
  closeButton->setGeometry(270, 6, 10, 10);
  closeButton->setFlat(true);
  closeButton->setFocusPolicy(Qt::NoFocus);
  closeButton->setToolTip("Close");
  closeButton->setStyleSheet(kCloseStyle);

  placeOnSharedMonitor();
  PlixConference *controller = PlixConference::getInstance();
  connect(controller, &PlixConference::sig_unhideAllWindows, this, &RemoteSharingProgressDialog::on_unhideAllWindows);
  connect(closeButton, &QPushButton::clicked, this, &RemoteSharingProgressDialog::on_closeButton);
  WindowManagerClose::route(this, &RemoteSharingProgressDialog::on_closeButton);
  controller->registerHotKeyEscEvent(true);
}

void RemoteSharingProgressDialog::applyBackgroundStyle() { frame->setStyleSheet(kOpaqueFrameStyle); }

QPoint RemoteSharingProgressDialog::positionOn(const QRect &screen) {
  // QRect::right() is the last column inside the rectangle. On a monitor 1920 pixels wide that
  // starts at 0 this gives 1919 - 285 = 1634, which leaves one free column at the right edge.
  return QPoint(screen.right() - kWidth, screen.top() + 5);
}

void RemoteSharingProgressDialog::placeOnSharedMonitor() { move(positionOn(sharedMonitorGeometry())); }

// The desktop's geometry of the monitor index, or better the geometry of the
// screen the monitor list names for it.
QRect RemoteSharingProgressDialog::sharedMonitorGeometry() const {
  int monitor = SettingsStores::userValue("MonitorID", 0).toInt();
  const Platform::WindowId window = Platform::WindowId(SettingsStores::sharedWindowId());
  // For a shared window, the monitor reported for it replaces the stored index; the other three
  // results are not used here.
  if (window != 0) {
    QRect rect;
    bool maximized = false, foreground = false;
    SharedWindowInfo::getWindowShareInfo(window, &monitor, &rect, &maximized, &foreground);
  }
  const QList<QScreen *> screens = QGuiApplication::screens();
  // The index may be negative or refer to a monitor that is gone, hence the range check before
  // at().
  QRect geometry = monitor >= 0 && monitor < screens.size() ? screens.at(monitor)->geometry()
                                                             : QGuiApplication::primaryScreen()->geometry();
  const std::unique_ptr<Monitor> monitors(MonitorWin::create());
  const QList<MonitorDetails> list = monitors->getMonitorList();
  // A screen is found only for an index inside the list, so this test also guards the at() call.
  if (ScreenLookup::screenOfMonitor(list, monitor)) geometry = list.at(monitor).geometry();
  return geometry;
}

void RemoteSharingProgressDialog::on_unhideAllWindows(bool) {}

void RemoteSharingProgressDialog::on_closeButton() { emit sig_destroyRemoteProgress(); }
