#pragma once

#include <QList>
#include <QObject>

#include "shell/monitordetails.h"

// The program's view of the set of display monitors: announces changes of
// the monitor configuration and hands out the monitor records. GUI thread.
class Monitor : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual QList<MonitorDetails> getMonitorList() = 0;

 signals:
  void primaryScreenChanged();
  // The geometry of screen number screen changed.
  void resized(int screen);
  void screenCountChanged(int newCount);
};
