/*
 * Computes a position from global rectangles and moves the widget there. Where the parent's screen
 * matters, the screen holding the parent's centre supplies the work area, and shared helpers
 * centre, clamp or flip the widget above its parent. In placeDialog and
 * placeBelowParentRightAligned a parent that has a parent itself takes a shorter path without that
 * clamping. The meeting's state is asked anew through the context's functions at each placement.
 */
#include "shell/dialogplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "shell/videowindowgeometry.h"
#include "shell/writelog.h"

namespace {

constexpr int kDialogGap = 20;
constexpr int kDropDownGap = 5;
constexpr int kShareDialogGap = 5;
constexpr int kSharingGap = 32;
constexpr int kBesideGap = 11;
constexpr int kNarrowDropDownWidth = 230;
constexpr int kNarrowDropDownShift = 8;
constexpr int kAboveVideoTopBar = 10;

// The floating sharing control keeps a small gap to its parent.
bool isScreenShareDialog(const QWidget *widget) { return widget->inherits("ScreenShareDialog"); }

// A widget's outer rectangle in global coordinates.
QRect globalFrame(const QWidget *widget) {
  if (widget->isWindow()) return widget->frameGeometry();
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QScreen *screenOf(const QWidget *parent) {
  // No screen is found when the parent's centre lies off the desktop; the primary screen then
  // stands in.
  QScreen *screen = QGuiApplication::screenAt(globalFrame(parent).center());
  return screen ? screen : QGuiApplication::primaryScreen();
}

// The available area of the parent's screen (its work area).
QRect availableArea(const QWidget *parent) {
  const QScreen *screen = screenOf(parent);
  return screen ? screen->availableGeometry() : QRect();
}

QRect primaryScreenArea() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

// The height of a panel along the bottom of the parent's screen; 0 when the
// panels sit elsewhere.
int bottomPanelHeight(const QWidget *parent) {
  const QScreen *screen = screenOf(parent);
  if (!screen) return 0;
  const QRect full = screen->geometry(), work = screen->availableGeometry();
  // With a screen ending at row 1079 and a work area ending at 1039 the panel is 40 high.
  // Differing tops mean that a panel sits at the top, and the result is 0.
  return work.top() == full.top() ? full.bottom() - work.bottom() : 0;
}

// Centred horizontally on the parent, kept inside the available area.
int centredOnParent(const QRect &parent, const QRect &frame, const QRect &area) {
  const int x = parent.left() + parent.width() / 2 - frame.width() / 2;
  if (x < area.left()) return area.left();
  // Pulls the frame back from the right edge: with the area ending at 1919, a 300 wide frame
  // starts no further right than 1619.
  if (area.right() < x + frame.width()) return area.right() - frame.width();
  return x;
}

// Below the parent, or above it when the frame would pass the bottom limit;
// never above the available area's top.
int belowOrAbove(const QRect &parent, const QRect &frame, int gap, int bottomLimit, int areaTop) {
  int y = parent.bottom() + gap;
  // For a parent from 900 to 1000, a gap of 20, a height of 200 and a limit of 1039, y is 1020 at
  // first; 1220 passes the limit, so y becomes 900 - 20 - 200 = 680.
  if (bottomLimit < y + frame.height()) y = parent.top() - gap - frame.height();
  return std::max(y, areaTop);
}

QPoint topOfPrimaryScreen(const QRect &frame) { return QPoint(primaryScreenArea().width() / 2 - frame.width() / 2, 0); }

}  // namespace

bool DialogPlacement::screenShareActive() const {
  // The function is tested before the call because calling an empty std::function throws.
  return m_context.isScreenShareActive && m_context.isScreenShareActive();
}

int DialogPlacement::gapBelowParent(int otherwise) const { return screenShareActive() ? kSharingGap : otherwise; }

void DialogPlacement::placeDialog(QWidget *dialog) {
  const QRect f = globalFrame(dialog);
  if (m_context.isVideoCallActive && m_context.isVideoCallActive() && m_context.videoCallingDimensions) {
    const QRect r = m_context.videoCallingDimensions();
    // The edges are added in 64 bits so that the sum cannot overflow an int. Edges 100 and 899
    // with a dialog 400 wide give 499 - 200 = 299.
    dialog->move(int((qint64(r.left()) + r.right()) / 2 - dialog->width() / 2),
                 int((qint64(r.top()) + r.bottom()) / 2 - dialog->height() / 2));
    return;
  }
  const QWidget *parent = dialog->parentWidget();
  if (!parent) {
    dialog->move(topOfPrimaryScreen(f));
    return;
  }
  const QRect p = globalFrame(parent);
  const int off = gapBelowParent(kDialogGap);
  if (const QWidget *grandparent = parent->parentWidget()) {
    const QRect g = globalFrame(grandparent);
    dialog->move(g.left() + g.width() / 2 - f.width() / 2, g.bottom() + off);
    return;
  }
  const QRect a = availableArea(parent);
  // The sharing control keeps its own gap of 5 even while a share widens the gap of the other
  // dialogs to 32.
  const int gap = isScreenShareDialog(dialog) ? kShareDialogGap : off;
  // Adding the panel's height moves the limit from the work area's bottom to the screen's, so a
  // dialog may cover a bottom panel before it flips above the parent.
  dialog->move(centredOnParent(p, f, a), belowOrAbove(p, f, gap, a.bottom() + bottomPanelHeight(parent), a.top()));
}

void DialogPlacement::centerDialog(QWidget *dialog) {
  const QRect f = globalFrame(dialog);
  const QWidget *parent = dialog->parentWidget();
  if (!parent) {
    dialog->move(topOfPrimaryScreen(f));
    return;
  }
  // Uses the top-level window around the parent, so a dialog whose parent is a nested widget is
  // still centred on the whole window.
  const QRect p = parent->window()->frameGeometry();
  dialog->move(p.x() + p.width() / 2 - f.width() / 2, p.y() + p.height() / 2 - f.height() / 2);
}

void DialogPlacement::placeBelowParentRightAligned(QWidget *dropDown) {
  const QRect f = globalFrame(dropDown);
  const QWidget *parent = dropDown->parentWidget();
  if (!parent) {
    dropDown->move(topOfPrimaryScreen(f));
    return;
  }
  const int off = gapBelowParent(kDropDownGap);
  if (const QWidget *grandparent = parent->parentWidget()) {
    const QRect g = globalFrame(grandparent);
    dropDown->move(g.right() - f.width(), g.bottom() + off);
    return;
  }
  const QRect p = globalFrame(parent);
  const QRect a = availableArea(parent);
  int x = p.right() - f.width();
  // The right edge is corrected only when the parent itself reaches past the area: a parent ending
  // at 2000 in an area ending at 1919 puts a 300 wide drop-down at 1619 instead of 1700.
  if (x < a.left())
    x = a.left();
  else if (a.right() < p.right())
    x = a.right() - f.width();
  const int gap = isScreenShareDialog(dropDown) ? kShareDialogGap : off;
  // Unlike placeDialog, the limit here is the work area's bottom, so the drop-down flips before it
  // would cover a panel.
  dropDown->move(x, belowOrAbove(p, f, gap, a.bottom(), a.top()));
}

void DialogPlacement::placeBelowParent(QWidget *widget) {
  const QWidget *parent = widget->parentWidget();
  if (!parent) return;
  const QRect f = globalFrame(widget), p = globalFrame(parent), a = availableArea(parent);
  widget->move(centredOnParent(p, f, a), belowOrAbove(p, f, gapBelowParent(kDialogGap), a.bottom(), a.top()));
}

void DialogPlacement::placeBesideParent(QWidget *widget) {
  const QWidget *parent = widget->parentWidget();
  if (!parent) return;
  const QRect f = globalFrame(widget), p = globalFrame(parent), a = availableArea(parent);
  // The last column ends exactly the gap before the parent: with the parent at 500 and a width of
  // 300, x is 190 and the last column 489.
  const int left = p.left() - (f.width() - 1) - kBesideGap;
  widget->move(left < a.left() ? p.right() + kBesideGap : left, p.top());
}

void DialogPlacement::placeOverVideoDialog(QWidget *dropDown) {
  const QWidget *parent = dropDown->parentWidget();
  // The cast also gives null for a missing parent, so that case ends in the same warning and the
  // widget stays where it is.
  const auto *video = dynamic_cast<const VideoWindowGeometry *>(parent);
  if (!video) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "The parent is not the video window");
    return;
  }
  const QPoint v = globalFrame(parent).topLeft();
  const QPoint b = video->getTopBarGlobalPos();
  const int topBarWidth = video->getTopBarRect().width() - 1;
  const int d = dropDown->width() - 1;
  int x = v.x() + topBarWidth - d;
  // Here d is the width less one, so a width of 230 is shifted 8 to the left and a width of 231 is
  // not.
  if (d < kNarrowDropDownWidth) x -= kNarrowDropDownShift;
  dropDown->move(x, v.y() + b.y() - kAboveVideoTopBar);
}
