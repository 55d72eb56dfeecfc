/*
 * Binds one stream to the engine's viewer functions. Init resolves them into m_entry, runInit
 * stores the handle that the engine returns, and the later stream calls pass that handle back. The
 * init, re-subscribe and uninit calls go through watch, which runs them on the thread pool and
 * reports their end to a slot of the receiver. The log sink is shared by all bindings.
 */
#include "video/screenviewer.h"

#include <QtConcurrent>

#include <atomic>
#include <cstdarg>

#include "shell/writelog.h"
#include "video/enginetext.h"
#include "video/screenvieweroperations.h"

namespace {

// Atomic because Init may set it while another thread is writing a log line.
std::atomic<TraceLogSink> g_viewerLogSink{nullptr};

// Runs work on the pool and calls completion on the receiver when it ends. The work captures the
// binding as a plain pointer, so keepAlive is what keeps the binding alive meanwhile.
template <class Work>
QFutureWatcher<void> *watch(Work work, std::shared_ptr<void> keepAlive, ScreenViewerOperations *receiver,
                            void (ScreenViewerOperations::*completion)()) {
  auto *watcher = new QFutureWatcher<void>();
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, completion);
  watcher->setFuture(QtConcurrent::run([work, keepAlive = std::move(keepAlive)]() mutable {
    work();
    // Drops this task's share before the future finishes. If it was the last one, the owner is
    // destroyed here, on the pool thread, after work has stopped using it.
    keepAlive.reset();
  }));
  return watcher;
}

}  // namespace

void writeViewerLog(int severity, const char *sourceFile, const char *prettyFunction, int line, const char *format,
                    ...) {
  va_list arguments;
  va_start(arguments, format);
  writeTraceTo(g_viewerLogSink.load(), severity, sourceFile, prettyFunction, line, format, arguments);
  va_end(arguments);
}

ScreenViewer::ScreenViewer() = default;

// Init's PreventUnloadHint keeps the engine mapped in the process even after this call.
ScreenViewer::~ScreenViewer() { m_library.unload(); }

bool ScreenViewer::Init() {
  if (!m_library.isLoaded()) {
    m_library.setFileName(EngineText::engineLibraryPath());
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_library.load()) {
      VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library failed to load - %s",
                       m_library.errorString().toUtf8().constData());
      // The entry pointers are still null here, so the calls below skip the engine and the handle
      // remains 0.
      return true;
    }
  }
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library loaded successfully");
// Expands once for each name in the entry point list; a name that the library lacks gives a null
// pointer.
#define QV_RESOLVE_VIEWER_ENTRY(name) m_entry.name = reinterpret_cast<decltype(&::name)>(m_library.resolve(#name));
  QV_VIEWER_ENTRY_POINTS(QV_RESOLVE_VIEWER_ENTRY)
#undef QV_RESOLVE_VIEWER_ENTRY
  if (auto sink = reinterpret_cast<TraceLogSink>(m_library.resolve("ScreenShareLog"))) g_viewerLogSink = sink;
  return true;
}

QFutureWatcher<void> *ScreenViewer::runInit(const ViewerProxySetting &proxy, const ScreenViewerConfig &config,
                                            ScreenViewerOperations *receiver, std::shared_ptr<void> keepAlive) {
  return watch(
      [this, entry = m_entry.ScreenViewerInit, proxy, config]() {
        // The release store pairs with the acquire load in viewerHandle, as the handle is written
        // on a pool thread and read on others.
        if (entry) m_viewerHandle.storeRelease(entry(&proxy, &config, 0, 0, 0, 0, 0, 0));
      },
      std::move(keepAlive), receiver, &ScreenViewerOperations::OnComplete_ScreenViewerInit);
}

QFutureWatcher<void> *ScreenViewer::runReSubscribe(ScreenViewerOperations *receiver, std::shared_ptr<void> keepAlive) {
  return watch(
      [this, entry = m_entry.ScreenViewerReSubscribe]() {
        if (entry) entry(viewerHandle());
      },
      std::move(keepAlive), receiver, &ScreenViewerOperations::OnComplete_ScreenViewerReSubscribe);
}

QFutureWatcher<void> *ScreenViewer::runUnInit(ScreenViewerOperations *receiver, std::shared_ptr<void> keepAlive) {
  return watch([this]() { unInitNow(); }, std::move(keepAlive), receiver,
               &ScreenViewerOperations::OnComplete_ScreenViewerUnInit);
}

void ScreenViewer::unInitNow() {
  if (m_entry.ScreenViewerUnInit) m_entry.ScreenViewerUnInit(viewerHandle());
}

void ScreenViewer::changeProxySetting(ViewerProxySetting *proxy) {
  if (m_entry.ScreenViewerChangeProxySetting) m_entry.ScreenViewerChangeProxySetting(viewerHandle(), proxy);
}

void ScreenViewer::changeAuthToken(ViewerAuthTokens *tokens) {
  if (m_entry.ScreenViewerChangeAuthToken) m_entry.ScreenViewerChangeAuthToken(viewerHandle(), tokens);
}

void ScreenViewer::loggingStart(int severity, const char *path) {
  if (m_entry.ScreenViewerLoggingStart) m_entry.ScreenViewerLoggingStart(severity, path);
}
