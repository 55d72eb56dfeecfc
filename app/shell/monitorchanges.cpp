/*
 * Remembers the last monitor list, rebuilds it at each notice of the watcher and compares the two
 * to choose the signals to emit. The new list is stored first, so slots run with the state already
 * updated. Without a watcher nothing is connected and the list stays empty.
 */
#include "shell/monitorchanges.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include "platform/monitorwatcher.h"
#include "shell/monitorlist.h"
#include "shell/platformbridge.h"
#include "shell/timings.h"

namespace {

QStringList deviceIds(const QList<MonitorDetails> &monitors) {
  QStringList ids;
  for (const MonitorDetails &monitor : monitors) ids << monitor.deviceId;
  return ids;
}

QString primaryId(const QList<MonitorDetails> &monitors) {
  for (const MonitorDetails &monitor : monitors)
    if (monitor.isPrimary) return monitor.deviceId;
  return QString();
}

}  // namespace

MonitorChanges *MonitorChanges::getInstance() {
  // The QPointer turns null when the application object deletes its child, so a later call makes a
  // new object.
  static QPointer<MonitorChanges> instance;
  if (!instance) instance = new MonitorChanges(QCoreApplication::instance());
  return instance;
}

MonitorChanges::MonitorChanges(QObject *parent)
    : QObject(parent),
      m_watcher(PlatformBridge::windowSystem()->createMonitorWatcher(this, Timings::instance().monitorPollMs)) {
  if (!m_watcher) return;
  m_monitors = MonitorList::build();
  connect(m_watcher, &Platform::MonitorWatcher::sig_monitorsChanged, this, &MonitorChanges::monitorsChanged);
}

void MonitorChanges::monitorsChanged() {
  const QList<MonitorDetails> before = m_monitors;
  m_monitors = MonitorList::build();
  // Equal id lists have the same length and order, so index i below names the same monitor in both
  // lists.
  if (deviceIds(m_monitors) != deviceIds(before)) {
    emit screenCountChanged(m_monitors.size());
  } else {
    for (int i = 0; i < m_monitors.size(); ++i)
      if (m_monitors.at(i).geometry() != before.at(i).geometry()) emit resized(i);
  }
  if (primaryId(m_monitors) != primaryId(before)) emit primaryScreenChanged();
}
