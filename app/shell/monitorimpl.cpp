#include "shell/monitorimpl.h"

#include <QApplication>
#include <QDesktopWidget>

MonitorImpl::MonitorImpl() : m_desktop(QApplication::desktop()) {
  // The desktop object's notices are the ones the monitor list follows:
  // screen numbers are its numbers.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  connect(m_desktop, &QDesktopWidget::primaryScreenChanged, this, &MonitorImpl::primaryScreenChangedInternal);
  connect(m_desktop, &QDesktopWidget::resized, this, &MonitorImpl::resizedInternal);
  connect(m_desktop, &QDesktopWidget::screenCountChanged, this, &MonitorImpl::screenCountChangedInternal);
  QT_WARNING_POP
}

void MonitorImpl::primaryScreenChangedInternal() { emit primaryScreenChanged(); }

void MonitorImpl::resizedInternal(int screen) { emit resized(screen); }

void MonitorImpl::screenCountChangedInternal(int newCount) { emit screenCountChanged(newCount); }
