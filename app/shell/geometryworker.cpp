/*
 * Fills the rectangle members for the derived worker threads.
 */
#include "shell/geometryworker.h"

#include "shell/platformbridge.h"

GeometryWorker::GeometryWorker()
    : QThread(nullptr), m_windowSystem(PlatformBridge::windowSystem()) {}

void GeometryWorker::setRect(int left, int top, int right, int bottom) {
  this->left = left;
  this->top = top;
  this->right = right;
  this->bottom = bottom;
  dpi = 96.0;
}

void GeometryWorker::setResultRect(const QRect &rect) {
  left = rect.left();
  top = rect.top();
  // QRect::right() is inclusive: left 10 and width 100 give 109 there, but 110 here.
  right = rect.left() + rect.width();
  bottom = rect.top() + rect.height();
}
