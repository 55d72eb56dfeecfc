#include "shell/monitorimpl.h"

#include <QApplication>
#include <QDesktopWidget>

#include "shell/monitorchanges.h"

// One source of notices, so that a change is told once and a screen number
// is a number of the monitor list: the window system's monitor list where it
// keeps one (it also sees monitors that are parts of one screen, which the
// desktop object does not), else the desktop object, whose screens are then
// the list.
MonitorImpl::MonitorImpl() : m_desktop(QApplication::desktop()) {
  MonitorChanges *changes = MonitorChanges::getInstance();
  if (changes->isWatching()) {
    connect(changes, &MonitorChanges::primaryScreenChanged, this, &MonitorImpl::primaryScreenChangedInternal);
    connect(changes, &MonitorChanges::resized, this, &MonitorImpl::resizedInternal);
    connect(changes, &MonitorChanges::screenCountChanged, this, &MonitorImpl::screenCountChangedInternal);
    return;
  }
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
