/*
 * Builds a single spinner panel on first use and moves it to where a caller wants it. The
 * constructor fixes its size, look and window flags but leaves it hidden. Callers place it against
 * a rectangle or a widget and show it themselves, while mouse presses and moves go to the drag
 * helper.
 */
#include "home/preloaderdialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include "home/busyanimationlabel.h"
#include "home/programlook.h"
#include "home/shareddialogservices.h"
#include "shell/windowmanagerclose.h"

namespace {

// A point outside every screen falls back to the primary screen; with no screen at all the result
// is an empty rectangle.
QRect availableAreaAt(const QPoint &point) {
  const QScreen *screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

// Held by a pointer that is never deleted, so no widget destructor runs after the application
// object is gone.
PreloaderDialog *PreloaderDialog::getInstance() {
  static PreloaderDialog *const instance = new PreloaderDialog();
  return instance;
}

PreloaderDialog::PreloaderDialog() : QDialog(nullptr) {
  setObjectName("PreloaderDialog");
  setWindowTitle("Dialog");
  resize(261, 82);
  preloader = new BusyAnimationLabel(this);
  preloader->setObjectName("preloader");
  preloader->setGeometry(59, 30, 128, 30);
  preloader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(QRect(QPoint(0, 0), size()));
  // The frame is created after the spinner and would otherwise be stacked above it and cover it.
  backgroundFrame->lower();
  backgroundFrame->setStyleSheet(ProgramLook::panelStyle(12));
  setAttribute(Qt::WA_TranslucentBackground);
  // The indicator has no close: it stays until the work it shows is done.
  WindowManagerClose::pressButton(this, {});
  // Made active and on top; it stays hidden until a caller shows it.
  activateWindow();
  raise();
}

void PreloaderDialog::placeNearRect(bool center, int x, int y, int width, int extent) {
  const QRect screen = availableAreaAt(QPoint(x, y));
  const int w = this->width();
  const int h = this->height();
  if (center) {
    move(x + width / 2 - w / 2, y + extent / 2 - h / 2);
    return;
  }
  // With x 100, width 400 and a panel 261 wide, this is 100 + 200 - 130 = 170.
  int left = x + width / 2 - w / 2;
  if (left < screen.left())
    left = screen.left();
  else if (left > screen.right())
    left = screen.right() - w;

  const int bottom = extent;
  int top;
  if (bottom + 10 < screen.top())
    top = screen.top();
  else if (bottom + 10 > screen.bottom())
    top = y - h - 20;
  else
    top = bottom + (SharedDialogServices::instance().screenShareActive() ? 32 : 10);
  move(left, top);
}

void PreloaderDialog::placeBelow(QWidget *widget) {
  if (!widget) return;
  const QRect geometry = widget->geometry();
  move(geometry.x(), geometry.bottom() + 20);
}

void PreloaderDialog::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void PreloaderDialog::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
