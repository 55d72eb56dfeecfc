#pragma once

#include <QtGlobal>

namespace Platform {

// A top-level window of the desktop. On X11 it is the client window's id, the
// value QWidget::winId() and QWindow::winId() give; 0 is no window.
typedef quintptr WindowId;

}  // namespace Platform
