#include "shell/monitorimpl.h"

#include <QApplication>
#include <QDesktopWidget>

#include "shell/monitorchanges.h"

MonitorImpl::MonitorImpl() : m_desktop(QApplication::desktop()) {
  // The desktop object's notices are the ones the monitor list follows:
  // screen numbers are its numbers.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  connect(m_desktop, &QDesktopWidget::primaryScreenChanged, this, &MonitorImpl::primaryScreenChangedInternal);
  connect(m_desktop, &QDesktopWidget::resized, this, &MonitorImpl::resizedInternal);
  connect(m_desktop, &QDesktopWidget::screenCountChanged, this, &MonitorImpl::screenCountChangedInternal);
  QT_WARNING_POP
  // The window system's own monitor list changes without the desktop object
  // noticing (monitors that are parts of one screen).
  MonitorChanges *changes = MonitorChanges::getInstance();
  connect(changes, &MonitorChanges::primaryScreenChanged, this, &MonitorImpl::primaryScreenChangedInternal);
  connect(changes, &MonitorChanges::resized, this, &MonitorImpl::resizedInternal);
  connect(changes, &MonitorChanges::screenCountChanged, this, &MonitorImpl::screenCountChangedInternal);
}

void MonitorImpl::primaryScreenChangedInternal() { emit primaryScreenChanged(); }

void MonitorImpl::resizedInternal(int screen) { emit resized(screen); }

void MonitorImpl::screenCountChangedInternal(int newCount) { emit screenCountChanged(newCount); }
