#pragma once

#include "shell/geometryworker.h"

// Finds a monitor by its top-left corner and reads its rectangle and DPI on
// a thread of its own. Use, from the caller's thread: create;
// setMonitorRect; start(); wait(); read left, top, right, bottom and dpi;
// unloadLibraries(); deleteLater(). When no monitor has that corner the
// rectangle stays as given and dpi is 96.
class MonitorInfoWorker : public GeometryWorker {
  Q_OBJECT
 public:
  MonitorInfoWorker() = default;

  // The rectangle whose top-left corner names the monitor; resets dpi to 96.
  void setMonitorRect(int left, int top, int right, int bottom);
  // Lets go of the window services; later runs keep the inputs and 96.
  void unloadLibraries();

  // The whole use in one call: the rectangle of the monitor with that
  // top-left corner (right and bottom exclusive), or the input when none has
  // it. Blocks the calling thread while the worker runs.
  static QRect monitorRect(int left, int top, int right, int bottom);

 public slots:
  // The thread's body.
  void GetMonitorInfoW();

 protected:
  void run() override;
};
