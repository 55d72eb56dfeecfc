#pragma once

#include <QFutureWatcher>
#include <QLibrary>
#include <QObject>

#include "engine/quorvantis_entrypoints.h"
#include "engine/quorvantis_screenshare.h"

class ScreenShareOperations;

// The screen-share entry points of the engine, null until Init resolves them
// (a name the library does not export stays null).
struct ScreenShareEntryPoints {
#define QV_SCREEN_SHARE_ENTRY_POINTER(name) decltype(&::name) name = nullptr;
  QV_SCREEN_SHARE_ENTRY_POINTS(QV_SCREEN_SHARE_ENTRY_POINTER)
#undef QV_SCREEN_SHARE_ENTRY_POINTER
};

// The binding of the screen-share controller to the engine's screen-share
// entry points, and the callbacks the engine reaches it through.
//
// Threads: construction, Init and every call on the GUI thread. The run
// operations call their entry point on the global thread pool and report on
// the receiver's (GUI) thread through the watcher they return, which the
// receiver deletes in its completion slot; a task whose entry point is
// missing completes without calling the engine. loggingStart,
// setAppHideState and simulateCrash call the engine on the caller's thread
// and do nothing without the entry point.
class ScreenShare : public QObject {
  Q_OBJECT
 public:
  ScreenShare();
  ~ScreenShare() override;

  // Loads the engine and resolves the entry points; installs the engine's
  // trace-log sink when none is installed yet. Always true.
  bool Init();

  // The records are copied into the task when it is created.
  QFutureWatcher<void> *runInit(ScreenShareOperations *receiver, ScreenShareConfig config);
  QFutureWatcher<void> *runStart(ScreenShareOperations *receiver);
  QFutureWatcher<void> *runPause(ScreenShareOperations *receiver, ScreenShareCallbackInfo_s callback);
  QFutureWatcher<void> *runResume(ScreenShareOperations *receiver);
  QFutureWatcher<void> *runStop(ScreenShareOperations *receiver, ScreenShareCallbackInfo_s callback);
  QFutureWatcher<void> *runConfigure(ScreenShareOperations *receiver, ScreenShareRuntimeConfig config);

  void loggingStart(int severity, const char *path);
  void setAppHideState(int state);
  void simulateCrash();

  bool isLoaded() const { return m_library.isLoaded(); }

  // The engine's callbacks (engine threads); userData is the controller.
  static void screenShareEventCallback(void *userData, const ScreenShareMessage *message);
  static void screenShareProxyCallback(void *userData, ProxyCredentialRequest *request);
  static void screenShareStatsCallback(void *userData, ScreenShareStatistics statistics);

 private:
  QLibrary m_library;
  ScreenShareEntryPoints m_entry;
};
