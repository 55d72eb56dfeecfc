/*
 * Supplies the monitor list from a replaceable source, held in one static that all MonitorWin
 * objects share.
 */
#include "sharing/monitorwin.h"

#include "shell/monitorlist.h"

namespace {

MonitorWin::ScreenSource &screenSource() {
  static MonitorWin::ScreenSource source;
  return source;
}

}  // namespace

Monitor *MonitorWin::create() { return new MonitorWin(); }

QList<MonitorDetails> MonitorWin::getMonitorList() {
  // An empty source selects MonitorList::build().
  m_monitors = screenSource() ? MonitorList::orderedByDeviceId(screenSource()()) : MonitorList::build();
  return m_monitors;
}

void MonitorWin::setScreenSource(ScreenSource source) { screenSource() = std::move(source); }
