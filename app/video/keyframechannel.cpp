/*
 * Opens the engine's key-frame request channel and runs its listen calls on the thread pool.
 * initKeyFrameRequestChannel must succeed first, since the later calls need both the resolved
 * entry points and a positive handle, and otherwise leave the engine alone. The start and stop
 * calls hand back a watcher whose finished signal reaches the receiver.
 */
#include "video/keyframechannel.h"

#include <QtConcurrent>

#include "video/cameracaptureoperations.h"
#include "video/enginetext.h"

KeyFrameChannel::~KeyFrameChannel() {
  // A handle of 0 or below means the channel was never opened or failed to open, so there is
  // nothing to stop or release.
  if (m_handle <= 0) return;
  // The listener is stopped before its handle is released, because the stop call still needs the
  // handle.
  if (m_listenStop) m_listenStop(m_handle, nullptr, nullptr);
  if (m_release) m_release(m_handle);
}

bool KeyFrameChannel::initKeyFrameRequestChannel(RestHandleConfig config, ChannelHandleConfig channel) {
  m_restConfig = std::move(config);
  m_channelConfig = std::move(channel);
  if (!ENGINE_TEXT_LOAD(m_library, EngineText::kLibraryLoadLines)) return false;
  m_open = reinterpret_cast<decltype(m_open)>(m_library.resolve("GetKeyFrameRequestRestHandle"));
  m_listenStart = reinterpret_cast<decltype(m_listenStart)>(m_library.resolve("ListenKeyFrameRequestNodeStart"));
  m_listenStop = reinterpret_cast<decltype(m_listenStop)>(m_library.resolve("ListenKeyFrameRequestNodeStop"));
  m_changeAuthToken = reinterpret_cast<decltype(m_changeAuthToken)>(m_library.resolve("ChangeAuthToken"));
  m_release = reinterpret_cast<decltype(m_release)>(m_library.resolve("ReleaseRestHandle"));
  // Without the opening entry point there can be no handle. The other entry points may be missing,
  // as each is checked where it is called.
  if (!m_open) return false;
  m_handle = m_open(&m_restConfig, &m_channelConfig);
  return m_handle > 0;
}

QFutureWatcher<void> *KeyFrameChannel::startListenKeyFrameEventsNodeStart(CameraCaptureOperations *receiver) {
  auto *watcher = new QFutureWatcher<void>();
  connect(watcher, &QFutureWatcherBase::finished, receiver,
          &CameraCaptureOperations::OnComplete_ListenKeyFrameEventsNodeStart);
  // The entry point and handle are copied into the task, so it does not read this object from the
  // pool thread.
  watcher->setFuture(QtConcurrent::run([entry = m_listenStart, handle = m_handle] {
    if (entry && handle > 0) entry(handle);
  }));
  // The watcher has no parent and is not kept here, so the caller has to delete it.
  return watcher;
}

QFutureWatcher<void> *KeyFrameChannel::startListenKeyFrameEventsNodeStop(CameraCaptureOperations *receiver,
                                                                         CallbackInfo_s callback) {
  auto *watcher = new QFutureWatcher<void>();
  connect(watcher, &QFutureWatcherBase::finished, receiver,
          &CameraCaptureOperations::OnComplete_ListenKeyFrameEventsNodeStop);
  watcher->setFuture(QtConcurrent::run([entry = m_listenStop, handle = m_handle, callback] {
    if (entry && handle > 0) entry(handle, callback.callback, callback.context);
  }));
  return watcher;
}

void KeyFrameChannel::changeAuthToken(AuthTokenInfo token) {
  if (m_changeAuthToken && m_handle > 0) m_changeAuthToken(m_handle, &token);
}
