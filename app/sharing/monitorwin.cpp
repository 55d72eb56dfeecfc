#include "sharing/monitorwin.h"

#include <QSet>
#include <algorithm>

#include "shell/monitorlist.h"

namespace {

MonitorWin::ScreenSource &screenSource() {
  static MonitorWin::ScreenSource source;
  return source;
}

}  // namespace

Monitor *MonitorWin::create() { return new MonitorWin(); }

QList<MonitorDetails> MonitorWin::getMonitorList() {
  QList<MonitorDetails> working = screenSource() ? screenSource()() : MonitorList::build();
  std::stable_sort(working.begin(), working.end(),
                   [](const MonitorDetails &a, const MonitorDetails &b) { return a.deviceId < b.deviceId; });
  m_monitors.clear();
  QSet<QString> seen;
  for (const MonitorDetails &monitor : working) {
    if (seen.contains(monitor.deviceId)) continue;
    seen.insert(monitor.deviceId);
    m_monitors.append(monitor);
  }
  return m_monitors;
}

void MonitorWin::setScreenSource(ScreenSource source) { screenSource() = std::move(source); }
