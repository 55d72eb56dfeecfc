/*
 * Outlines the shared monitor or window with frameless overlay frames and keeps a window's outline
 * in step with it. draw() reads the settings and takes one of two paths: a monitor gets a frame on
 * its edges and a notifier for size changes, while a window gets a frame, a caption unless it is
 * maximised, and a follow timer. Each tick runs follow(), which compares the window's rectangle
 * with the cached one and calls draw() again when they differ. remove() and stopFollowing() are
 * separate, so ending a window share completely takes both.
 */
#include "sharingwindows/sharingborder.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <memory>

#include "sharing/monitorwin.h"
#include "shell/screenlookup.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"

namespace {

constexpr int kBorderWidth = 5;
constexpr int kMaximizedBorderWidth = 2;
constexpr int kFollowMs = 100;
constexpr int kCaptionHeight = 22;
const char kBorderColour[] = "rgb(238, 75, 130)";

// The border and caption are overlays placed exactly where the shared area
// is: the window manager must not place them anew whenever they are shown.
const Qt::WindowFlags kOverlayFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;

// An entry of the monitor list: its area, in desktop pixels, and the
// application screen that holds it; no screen when the index is not in the
// list or no screen has that entry's screen name.
struct ListedMonitor {
  QRect area;
  QScreen *screen = nullptr;
};

ListedMonitor listedMonitor(Monitor &monitors, int index) {
  const QList<MonitorDetails> list = monitors.getMonitorList();
  QScreen *screen = ScreenLookup::screenOfMonitor(list, index);
  if (!screen) return {};
  return {list.at(index).geometry(), screen};
}

// The frame has no parent, so the border object has to free it, in dropWidget() or in its
// destructor. Showing it without activation leaves the keyboard with the shared application.
QFrame *overlayFrame(const char *name, Qt::WindowFlags extra) {
  auto *frame = new QFrame(nullptr, kOverlayFlags | extra);
  frame->setObjectName(name);
  frame->setAttribute(Qt::WA_ShowWithoutActivating);
  return frame;
}

// Hiding takes effect at once, while deleteLater() waits for the event loop. The pointer is
// cleared so that the next drawing makes a new widget instead of using one about to be deleted.
template <class Widget>
void dropWidget(QPointer<Widget> &widget) {
  if (!widget) return;
  widget->hide();
  widget->deleteLater();
  widget.clear();
}

}  // namespace

SharingBorder::SharingBorder(QObject *parent, CaptionGeometry caption)
    : QObject(parent), m_captionGeometry(caption), m_utilities(Utilities::getInstance()) {}

// The frames have no parent and need an explicit delete, which does nothing for null pointers. The
// follow timer is a child of this object and goes with it.
SharingBorder::~SharingBorder() {
  delete m_border;
  delete m_caption;
  delete m_monitors;
}

void SharingBorder::draw() {
  const int monitorId = SettingsStores::userValue("MonitorID", 0).toInt();
  const auto window = Platform::WindowId(SettingsStores::sharedWindowId());
  if (window == 0) {
    // The notifier stays while this border exists, also when no screen matches.
    m_monitors = MonitorWin::create();
    connect(m_monitors, &Monitor::resized, this, &SharingBorder::monitorResized);
    const ListedMonitor monitor = listedMonitor(*m_monitors, monitorId);
    if (monitor.screen) showFrame(monitor.area, kBorderWidth, false);
    return;
  }
  if (m_followed == 0) m_followed = window;
  QRect area;
  QRect physical;
  bool maximized = false;
  // Without an area the frames go, but the timer still starts so that the border appears once the
  // window can be outlined. A window found that way is not brought to the front, since the timer
  // already exists by then.
  if (!windowArea(m_followed, &area, &physical, &maximized)) {
    remove();
    if (!m_followTimer) startFollowTimer();
    return;
  }
  // Runs on the first successful drawing only: the cached rectangle keeps the first tick from
  // drawing again, and the window is raised once rather than at each move.
  if (!m_followTimer) {
    m_cachedRect = physical;
    m_utilities->bringWindowToFront(window);
    startFollowTimer();
  }
  if (maximized) {
    if (m_caption) m_caption->hide();
    showFrame(area, kMaximizedBorderWidth, false);
    return;
  }
  showFrame(area, kBorderWidth, true);
  showCaption(area, kBorderWidth);
}

bool SharingBorder::windowArea(Platform::WindowId window, QRect *area, QRect *physical, bool *maximized) {
  int index = 0;
  bool foreground = false;
  const bool visible = m_utilities->getWindowShareInfo(window, &index, physical, maximized, &foreground);
  std::unique_ptr<Monitor> monitors(MonitorWin::create());
  const ListedMonitor monitor = listedMonitor(*monitors, index);
  // A window of 2 pixels or less in either direction is treated as having nothing to outline. The
  // area is written only on success.
  if (!monitor.screen || !visible || physical->width() <= 2 || physical->height() <= 2) return false;
  // The window's rectangle is scaled relative to its screen's origin, which itself is not scaled.
  // With an origin of 1920 and a ratio of 2, a left edge at 2120 becomes 200 / 2 + 1920 = 2020,
  // and a width of 800 becomes 400.
  const QRect geometry = monitor.screen->geometry();
  const qreal ratio = monitor.screen->devicePixelRatio();
  *area = *maximized ? monitor.area
                     : QRect(int((physical->left() - geometry.x()) / ratio + geometry.x()),
                             int((physical->top() - geometry.y()) / ratio + geometry.y()),
                             int(physical->width() / ratio), int(physical->height() / ratio));
  return true;
}

// outside: the border lies around the area (a normal window); else on its edges.
void SharingBorder::showFrame(const QRect &area, int width, bool outside) {
  if (!m_border)
    m_border = overlayFrame("shareBorderFrame", Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
  // An area of 800 x 600 at (100, 100) with width 5 gives an outer frame of 810 x 610 at (95, 95).
  const QRect outer = outside ? area.adjusted(-width, -width, width, width) : area;
  m_border->setGeometry(outer);
  m_border->setStyleSheet(QString(".QFrame{border: %1px solid %2;}").arg(width).arg(kBorderColour));
  const QRect inner(width, width, outer.width() - 2 * width, outer.height() - 2 * width);
  // The mask cuts the inside out of the frame's window, so the overlay exists only along the edges
  // and what is shared stays uncovered.
  m_border->setMask(QRegion(0, 0, outer.width(), outer.height()).subtracted(QRegion(inner)));
  m_border->show();
  m_border->raise();
}

void SharingBorder::showCaption(const QRect &area, int width) {
  if (!m_caption) {
    // Unlike the border, the caption is not transparent for input; it only refuses the focus.
    m_caption = overlayFrame("shareCaptionFrame", Qt::WindowDoesNotAcceptFocus);
    m_caption->setStyleSheet(QString(".QFrame{background-color: %1; border: 1px solid %1; border-radius: 1px;}")
                                 .arg(kBorderColour));
    auto *button = new QPushButton("PLIX CONFERENCE IS SHARING THIS APPLICATION", m_caption);
    button->setObjectName("shareCaptionButton");
    button->setFocusPolicy(Qt::NoFocus);
    QFont font("ArialMT");
    font.setPixelSize(8);
    font.setBold(true);
    button->setFont(font);
    button->setGeometry(1, 3, m_captionGeometry.width, m_captionGeometry.buttonHeight);
    button->setStyleSheet(QString("background:%1;border:1px solid %1; color: rgb(255,255,255);").arg(kBorderColour));
  }
  // For a border starting at y = 95, a rise of 22 puts the caption on rows 73 to 94, just above
  // it. A rise of 18 puts it on rows 77 to 98, four rows into the border.
  m_caption->setGeometry(area.x() - width, area.y() - width - m_captionGeometry.rise, m_captionGeometry.width,
                         kCaptionHeight);
  m_caption->show();
  m_caption->raise();
}

void SharingBorder::remove() {
  dropWidget(m_border);
  dropWidget(m_caption);
  if (m_monitors) {
    // The notifier lives on until the event loop deletes it, so it is disconnected first to keep
    // late changes from being reported.
    disconnect(m_monitors, &Monitor::resized, this, &SharingBorder::monitorResized);
    m_monitors->deleteLater();
    m_monitors = nullptr;
  }
}

void SharingBorder::startFollowTimer() {
  m_followTimer = new QTimer(this);
  connect(m_followTimer, &QTimer::timeout, this, &SharingBorder::follow);
  m_followTimer->start(kFollowMs);
}

void SharingBorder::stopFollowing() {
  if (m_followTimer) {
    m_followTimer->stop();
    m_followTimer->deleteLater();
    m_followTimer.clear();
  }
  // With no followed window, the next draw() takes the one then in the settings.
  m_followed = 0;
  m_cachedRect = QRect();
}

void SharingBorder::follow() {
  const auto window = Platform::WindowId(SettingsStores::sharedWindowId());
  if (window == 0) return;
  m_followed = window;
  int index = 0;
  QRect rect;
  bool maximized = false;
  bool foreground = false;
  if (!m_utilities->getWindowShareInfo(m_followed, &index, &rect, &maximized, &foreground)) {
    remove();
    // Emptying the cache makes a window that returns at its old place differ from it; otherwise it
    // would compare equal and stay without a border.
    m_cachedRect = QRect();
    return;
  }
  // Moved while shown: the border and caption move along. Hiding and
  // showing them again would let the window manager place them anew.
  if (rect != m_cachedRect) draw();
  m_cachedRect = rect;
}
