#pragma once

#include <QList>
#include <QObject>

#include "shell/monitordetails.h"

namespace Platform {
class MonitorWatcher;
}

// The window system's monitor changes told in the program's monitor
// numbering (MonitorList::build()): one watcher of the window system's
// monitor list for the whole program, started on first use. Emits nothing
// where the window system keeps no monitor list; there the desktop object's
// notices are the only ones. GUI thread.
class MonitorChanges : public QObject {
  Q_OBJECT
 public:
  static MonitorChanges *getInstance();
  // Whether the window system keeps a monitor list that is watched here.
  bool isWatching() const { return m_watcher != nullptr; }

 signals:
  // A monitor was added, removed or replaced by another.
  void screenCountChanged(int newCount);
  // Monitor number screen moved or changed its size.
  void resized(int screen);
  void primaryScreenChanged();

 private:
  explicit MonitorChanges(QObject *parent);
  void monitorsChanged();

  Platform::MonitorWatcher *m_watcher;
  QList<MonitorDetails> m_monitors;
};
