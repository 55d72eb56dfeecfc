#pragma once

#include <QFutureWatcher>
#include <QLibrary>
#include <QObject>

#include <memory>

#include "engine/quorvantis_video.h"
#include "shell/writelog.h"

class ScreenViewerOperations;

// The viewer entry points of the engine, null until Init resolves them.
struct ViewerEntryPoints {
#define QV_VIEWER_ENTRY_POINTER(name) decltype(&::name) name = nullptr;
  QV_VIEWER_ENTRY_POINTS(QV_VIEWER_ENTRY_POINTER)
#undef QV_VIEWER_ENTRY_POINTER
};

// The binding of one stream-viewer controller to the engine's viewer entry
// points, holding the engine handle of its one stream.
//
// Threads: Init, changeProxySetting, changeAuthToken and loggingStart on the
// GUI thread; the init, re-subscribe and uninit calls on the global thread
// pool, completing on the receiver's (GUI) thread; unInitNow on the caller's
// thread. A call whose entry point is missing completes (or returns) without
// calling the engine. Each pool call holds keepAlive until it returns: the
// owner of the binding and of the records hands it, so that both outlive
// the engine's call.
class ScreenViewer : public QObject {
  Q_OBJECT
 public:
  ScreenViewer();
  ~ScreenViewer() override;

  // Loads the engine, resolves the viewer entry points and makes the
  // engine's "ScreenShareLog" the viewer log sink; always true.
  bool Init();

  // The records are copied into the task; the texts they point to stay the
  // receiver's until it releases its configuration.
  QFutureWatcher<void> *runInit(const ViewerProxySetting &proxy, const ScreenViewerConfig &config,
                                ScreenViewerOperations *receiver, std::shared_ptr<void> keepAlive);
  QFutureWatcher<void> *runReSubscribe(ScreenViewerOperations *receiver, std::shared_ptr<void> keepAlive);
  QFutureWatcher<void> *runUnInit(ScreenViewerOperations *receiver, std::shared_ptr<void> keepAlive);
  // The engine's uninit of the stream, on the caller's thread.
  void unInitNow();
  void changeProxySetting(ViewerProxySetting *proxy);
  void changeAuthToken(ViewerAuthTokens *tokens);
  void loggingStart(int severity, const char *path);

  // 0 until the first init task has returned.
  int viewerHandle() const { return m_viewerHandle.loadAcquire(); }

 private:
  QLibrary m_library;
  QAtomicInt m_viewerHandle{0};
  ViewerEntryPoints m_entry;
};

// The viewer's trace log: as writeLog, but handed to the viewer log sink,
// which the first ScreenViewer::Init that finds the engine sets; lines
// before that are dropped. Any thread.
void writeViewerLog(int severity, const char *sourceFile, const char *prettyFunction, int line,
                    const char *format, ...) __attribute__((format(printf, 5, 6)));
#define VIEWER_TRACE_LOG(severity, ...) \
  writeViewerLog((severity), __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
