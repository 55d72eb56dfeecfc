#pragma once

#include <QObject>

namespace Platform {

// Watches the window system's monitor list (WindowSystem::monitors()):
// reports a monitor added, removed, moved or resized, and a change of the
// primary monitor. Lives on the GUI thread and emits there. Stopping to
// watch is deleting the object.
class MonitorWatcher : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 signals:
  // The monitor list differs from the one seen before.
  void sig_monitorsChanged();
};

}  // namespace Platform
