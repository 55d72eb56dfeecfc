/*
 * Loads the engine library, looks its remote-control functions up by name and runs each call as a
 * task on a pool of one thread. A run operation copies the function pointer and its arguments into
 * the task, and a shared helper ties the task's end to the matching completion slot of the
 * receiver. Init has to come first, because a run operation takes the pointer as it stands when
 * the call is made.
 */
#include "sharing/remoteinterface.h"

#include <QtConcurrent>

#include "sharing/remotecontroloperations.h"
#include "shell/apppaths.h"
#include "shell/writelog.h"

RemoteInterface::RemoteInterface() : m_library(AppPaths::programFolder() + "/quorvantis") {
  // With a second thread a key record could reach the engine before the channel's set-up has
  // returned.
  m_calls.setMaxThreadCount(1);
}

RemoteInterface::~RemoteInterface() = default;

bool RemoteInterface::Init() {
  if (!m_library.load()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library failed to load - %s", qUtf8Printable(m_library.errorString()));
    // The pointers stay null here, so later calls still complete, without reaching the engine.
    return true;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library loaded successfully");
#define QV_REMOTE_RESOLVE(name) m_##name = reinterpret_cast<decltype(&::name)>(m_library.resolve(#name));
  QV_REMOTE_CONTROL_ENTRY_POINTS(QV_REMOTE_RESOLVE)
#undef QV_REMOTE_RESOLVE
  return true;
}

template <class Work>
QFutureWatcher<void> *RemoteInterface::run(Work work, RemoteControlOperations *receiver,
                                           void (RemoteControlOperations::*done)()) {
  auto *watcher = new QFutureWatcher<void>();
  // Connected before the future is set, so that a task that ends at once is still reported. The
  // watcher has no parent: whoever receives it must delete it.
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, done);
  watcher->setFuture(QtConcurrent::run(&m_calls, work));
  return watcher;
}

QFutureWatcher<void> *RemoteInterface::runInit(const RemoteCtrlConfig &config, const RestProxySetting &proxy,
                                               bool receive, RemoteControlOperations *receiver) {
  const auto entry = m_RemoteCtrlInit;
  return run([entry, config, proxy, receive] { if (entry) entry(config, proxy, receive); }, receiver,
             &RemoteControlOperations::OnComplete_RemoteCtrlInit);
}

QFutureWatcher<void> *RemoteInterface::runUnInit(bool receive, RemoteControlOperations *receiver) {
  const auto entry = m_RemoteCtrlUnInit;
  return run([entry, receive] { if (entry) entry(receive); }, receiver,
             &RemoteControlOperations::OnComplete_RemoteCtrlUnInit);
}

QFutureWatcher<void> *RemoteInterface::runSendKeyMousePressEvent(RemoteCtrlEvents event,
                                                                 RemoteControlOperations *receiver) {
  const auto entry = m_RemoteCtrlSendKeyMousePressEvent;
  return run([entry, event] { if (entry) entry(event); }, receiver,
             &RemoteControlOperations::OnComplete_RemoteCtrlSendKeyMousePressEvent);
}

QFutureWatcher<void> *RemoteInterface::runSendMouseMoveEvent(RemoteCtrlEvents event,
                                                             RemoteControlOperations *receiver) {
  const auto entry = m_RemoteCtrlSendMouseMoveEvent;
  return run([entry, event] { if (entry) entry(event); }, receiver,
             &RemoteControlOperations::OnComplete_RemoteCtrlSendMouseMoveEvent);
}
