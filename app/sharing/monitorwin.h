#pragma once

#include <functional>

#include "shell/monitorimpl.h"

// The program's monitor list, numbered the way the share picker, the sharing
// bar and the share configuration count monitors: the window system's
// monitors ordered by device id, each device id once (the first screen that
// yields it); where the window system keeps no monitor list, the
// application's screens in its own order (MonitorList::build()). The list
// is rebuilt at every request; the notices come from the desktop
// (MonitorImpl). GUI thread.
class MonitorWin : public MonitorImpl {
  Q_OBJECT
 public:
  // Where the monitors come from: the window system's, unless a test set
  // its own source.
  using ScreenSource = std::function<QList<MonitorDetails>()>;

  // A new list object; the caller owns it.
  static Monitor *create();
  QList<MonitorDetails> getMonitorList() override;

  // Tests: a fake source of the window system's monitor records
  // (unordered); null restores the window system's.
  static void setScreenSource(ScreenSource source);
};
