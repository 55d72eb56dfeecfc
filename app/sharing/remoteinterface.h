#pragma once

#include <QFutureWatcher>
#include <QLibrary>
#include <QThreadPool>

#include "engine/quorvantis_remotecontrol.h"

class RemoteControlOperations;

// The binding to the engine's remote-control entry points. The calls run one
// after the other on a thread of their own, in the order they were made, so
// the user's input reaches the other side in order and the channel is open
// before the first record; each watcher's finished() reaches the receiver's
// completion on the receiver's thread. A missing entry point is never
// called: the call then finishes at once. GUI thread.
class RemoteInterface {
 public:
  RemoteInterface();
  virtual ~RemoteInterface();

  // Loads the library and resolves the entry points; true in every case
  // (what is missing is logged).
  bool Init();

  QFutureWatcher<void> *runInit(const RemoteCtrlConfig &config, const RestProxySetting &proxy, bool receive,
                                RemoteControlOperations *receiver);
  QFutureWatcher<void> *runUnInit(bool receive, RemoteControlOperations *receiver);
  QFutureWatcher<void> *runSendKeyMousePressEvent(RemoteCtrlEvents event, RemoteControlOperations *receiver);
  QFutureWatcher<void> *runSendMouseMoveEvent(RemoteCtrlEvents event, RemoteControlOperations *receiver);

 private:
  template <class Work>
  QFutureWatcher<void> *run(Work work, RemoteControlOperations *receiver, void (RemoteControlOperations::*done)());

  QLibrary m_library;
#define QV_REMOTE_POINTER(name) decltype(&::name) m_##name = nullptr;
  QV_REMOTE_CONTROL_ENTRY_POINTS(QV_REMOTE_POINTER)
#undef QV_REMOTE_POINTER
  // Destroyed first: waits for the calls still queued.
  QThreadPool m_calls;
};
