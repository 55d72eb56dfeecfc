#pragma once

#include "shell/monitor.h"

class QDesktopWidget;

// Monitor notices taken from the application's desktop object, which
// follows the window system's screens, and from the window system's own
// monitor list (MonitorChanges), which can divide a screen. Holds a monitor list that only a
// derived class fills. Has no parent; its owner deletes it. GUI thread.
class MonitorImpl : public Monitor {
  Q_OBJECT
 public:
  MonitorImpl();

  QList<MonitorDetails> getMonitorList() override { return m_monitors; }

 protected:
  QList<MonitorDetails> m_monitors;

 private slots:
  void primaryScreenChangedInternal();
  void resizedInternal(int screen);
  void screenCountChangedInternal(int newCount);

 private:
  QDesktopWidget *m_desktop;
};
