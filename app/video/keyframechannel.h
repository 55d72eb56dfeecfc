#pragma once

#include <QFutureWatcher>
#include <QLibrary>
#include <QObject>

#include "engine/quorvantis_entrypoints.h"

class CameraCaptureOperations;

// The key-frame request channel of one camera controller: the engine's
// channel handle on which the meeting's viewers ask the camera for a key
// frame. Opened once, listened to between a successful start and the next
// stop, released by the destructor (which first waits until the listener
// has stopped, so no request reaches a deleted controller).
//
// Threads: everything on the GUI thread except the listen calls, which run
// on the global thread pool and complete on the receiver's thread.
class KeyFrameChannel : public QObject {
  Q_OBJECT
 public:
  KeyFrameChannel() = default;
  ~KeyFrameChannel() override;

  // Loads the engine and opens the channel synchronously; false when the
  // engine or its channel entry point is missing.
  bool initKeyFrameRequestChannel(RestHandleConfig config, ChannelHandleConfig channel);
  QFutureWatcher<void> *startListenKeyFrameEventsNodeStart(CameraCaptureOperations *receiver);
  QFutureWatcher<void> *startListenKeyFrameEventsNodeStop(CameraCaptureOperations *receiver,
                                                          CallbackInfo_s callback);
  void changeAuthToken(AuthTokenInfo token);
  int handle() const { return m_handle; }

 private:
  QLibrary m_library;
  int m_handle = 0;
  RestHandleConfig m_restConfig;
  ChannelHandleConfig m_channelConfig;
  decltype(&::GetKeyFrameRequestRestHandle) m_open = nullptr;
  decltype(&::ListenKeyFrameRequestNodeStart) m_listenStart = nullptr;
  decltype(&::ListenKeyFrameRequestNodeStop) m_listenStop = nullptr;
  decltype(&::ChangeAuthToken) m_changeAuthToken = nullptr;
  decltype(&::ReleaseRestHandle) m_release = nullptr;
};
