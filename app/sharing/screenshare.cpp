/*
 * Runs the engine's screen-share functions as tasks on the global thread pool and turns the
 * engine's callbacks into signals of the controller. Init fills the table of entry points, and
 * each run operation copies its pointer and arguments into a task whose end calls one completion
 * slot. Nothing here puts the tasks in order, so the controller has to wait for one step's
 * completion before it starts a step that depends on it. The callbacks find the controller through
 * userData, which must outlive them.
 */
#include "sharing/screenshare.h"

#include <QtConcurrent>

#include "sharing/screenshareoperations.h"
#include "shell/networkinterface.h"
#include "shell/writelog.h"
#include "video/enginetext.h"

namespace {

template <class Task>
QFutureWatcher<void> *watch(Task task, ScreenShareOperations *receiver, void (ScreenShareOperations::*completion)()) {
  auto *watcher = new QFutureWatcher<void>();
  // The connection comes before setFuture, or a task that ends at once could finish unnoticed.
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, completion);
  watcher->setFuture(QtConcurrent::run(task));
  return watcher;
}

}  // namespace

ScreenShare::ScreenShare() = default;

// Unloading under a running task would take away the code it executes; the controller waits for
// its watchers before it deletes this object.
ScreenShare::~ScreenShare() { m_library.unload(); }

bool ScreenShare::Init() {
  if (!ENGINE_TEXT_LOAD(m_library, EngineText::kShareLoadLines)) return true;
#define QV_RESOLVE_SCREEN_SHARE_ENTRY(name) \
  m_entry.name = reinterpret_cast<decltype(&::name)>(m_library.resolve(#name));
  QV_SCREEN_SHARE_ENTRY_POINTS(QV_RESOLVE_SCREEN_SHARE_ENTRY)
#undef QV_RESOLVE_SCREEN_SHARE_ENTRY
  if (!traceLogSink())
    setTraceLogSink(reinterpret_cast<TraceLogSink>(m_library.resolve("ScreenShareLog")));
  return true;
}

// The copy of the record is shallow: the texts it points to stay with the receiver, which must
// keep them until the engine has read them.
QFutureWatcher<void> *ScreenShare::runInit(ScreenShareOperations *receiver, ScreenShareConfig config) {
  auto entry = m_entry.ScreenShareInit;
  return watch([entry, config] { if (entry) entry(config); }, receiver,
               &ScreenShareOperations::OnComplete_ScreenShareInit);
}

QFutureWatcher<void> *ScreenShare::runStart(ScreenShareOperations *receiver) {
  auto entry = m_entry.ScreenShareStart;
  return watch([entry] { if (entry) entry(); }, receiver, &ScreenShareOperations::OnComplete_ScreenShareStart);
}

QFutureWatcher<void> *ScreenShare::runPause(ScreenShareOperations *receiver, ScreenShareCallbackInfo_s callback) {
  auto entry = m_entry.ScreenSharePause;
  return watch([entry, callback] { if (entry) entry(callback); }, receiver,
               &ScreenShareOperations::OnComplete_ScreenSharePause);
}

QFutureWatcher<void> *ScreenShare::runResume(ScreenShareOperations *receiver) {
  auto entry = m_entry.ScreenShareResume;
  return watch([entry] { if (entry) entry(); }, receiver, &ScreenShareOperations::OnComplete_ScreenShareResume);
}

QFutureWatcher<void> *ScreenShare::runStop(ScreenShareOperations *receiver, ScreenShareCallbackInfo_s callback) {
  auto entry = m_entry.ScreenShareStop;
  return watch([entry, callback] { if (entry) entry(callback); }, receiver,
               &ScreenShareOperations::OnComplete_ScreenShareStop);
}

QFutureWatcher<void> *ScreenShare::runConfigure(ScreenShareOperations *receiver, ScreenShareRuntimeConfig config) {
  auto entry = m_entry.ScreenShareConfigure;
  return watch([entry, config] { if (entry) entry(config); }, receiver,
               &ScreenShareOperations::OnComplete_ScreenShareConfigure);
}

void ScreenShare::loggingStart(int severity, const char *path) {
  if (m_entry.ScreenShareLoggingStart) m_entry.ScreenShareLoggingStart(severity, path);
}

void ScreenShare::setAppHideState(int state) {
  if (m_entry.ScreenShareSetAppHideState) m_entry.ScreenShareSetAppHideState(state);
}

void ScreenShare::simulateCrash() {
  if (m_entry.ScreenShareSimulateCrash) m_entry.ScreenShareSimulateCrash();
}

void ScreenShare::screenShareEventCallback(void *userData, const ScreenShareMessage *message) {
  if (!message) return;
  auto *controller = static_cast<ScreenShareOperations *>(userData);
  ScreenShareMessage copy = *message;
  // The engine's text lives only during the call; the controller never reads it.
  copy.errorText = nullptr;
  emit controller->sig_EventReceived(copy);
}

void ScreenShare::screenShareProxyCallback(void *userData, ProxyCredentialRequest *request) {
  if (!request || request->status != 1) return;
  auto *controller = static_cast<ScreenShareOperations *>(userData);
  // fromUtf8 reads up to the terminator, so a text that fills its whole array would otherwise be
  // read past the end.
  request->userName[sizeof request->userName - 1] = '\0';
  request->password[sizeof request->password - 1] = '\0';
  emit controller->sig_ProxyRequired(QString::fromUtf8(request->userName), QString::fromUtf8(request->password));
  // Read after the signal, so that settings stored by a slot that runs before emit returns are the
  // ones handed back. The same two arrays carry the refused credentials in and the current ones
  // out.
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  EngineText::copyField(request->userName, sizeof request->userName, QByteArray::fromStdString(proxy.userName));
  EngineText::copyField(request->password, sizeof request->password, QByteArray::fromStdString(proxy.password));
}

void ScreenShare::screenShareStatsCallback(void *userData, ScreenShareStatistics statistics) {
  emit static_cast<ScreenShareOperations *>(userData)->sig_StatsReceived(statistics);
}
