// The remote-control event channel: one per process. The receiving side's
// callbacks run in order on a listener thread of the channel; the sends are
// journalled (the controlling peer is outside this process).

#include <cstring>
#include <mutex>
#include <functional>
#include <memory>

#include "engine.h"
#include "listener.h"
#include "engine/quorvantis_remotecontrol.h"

using namespace qv;

namespace {

// The mutex guards the other three fields. config survives a close, so open and listener tell
// whether callbacks can still be queued.
struct Channel {
  std::mutex mutex;
  bool open = false;
  RemoteCtrlConfig config;
  std::shared_ptr<Listener> listener;
};

Channel &channel() {
  static Channel *instance = new Channel();  // callbacks may run while the process exits
  return *instance;
}

// Queues a callback of the open channel; false when none is open.
bool post(const std::function<void(const RemoteCtrlConfig &)> &callback) {
  std::lock_guard<std::mutex> lock(channel().mutex);
  if (!channel().open || !channel().listener) return false;
  const RemoteCtrlConfig config = channel().config;
  // The task carries its own copy of the settings and runs without the channel mutex, so a
  // callback may itself call RemoteCtrlInit or RemoteCtrlUnInit without deadlocking.
  return channel().listener->post([config, callback] { callback(config); });
}

void closeChannel() {
  std::lock_guard<std::mutex> lock(channel().mutex);
  channel().open = false;
  // Stopping without a join matters because the mutex is held here: a running callback that needs
  // it could never finish if this waited. Queued callbacks are dropped, but one already running
  // may end after this returns.
  if (channel().listener) channel().listener->stop(false);
  channel().listener.reset();
}

// The result points to storage owned by the calling thread. The next send on that thread
// overwrites it, and the caller must not free it. At most 32 bytes of the key are read, so it need
// not be terminated.
ServerResponse *sendEvent(const char *entry, const RemoteCtrlEvents &event) {
  engine().journal().add(entry, 0, "none",
                         {argText(event.x), argText(event.y), std::string(event.key, strnlen(event.key, 32)),
                          argText(event.source), argText(event.type)});
  static thread_local ServerResponse response;
  response = ServerResponse();
  response.httpStatus = 200;
  response.status = 1;
  return &response;
}

}  // namespace

void RemoteCtrlInit(const RemoteCtrlConfig &config, const RestProxySetting &, bool receive) {
  engine().journal().add("RemoteCtrlInit", 0, "none",
                         {config.displayName, config.userId, config.meetingId, config.participantNumber,
                          config.remoteControlText, config.certificatePath, argText(receive)});
  // This comes before the lock because closeChannel takes the same non-recursive mutex.
  closeChannel();
  std::lock_guard<std::mutex> lock(channel().mutex);
  channel().config = config;
  // Without receive the channel still opens and reports HTTP errors; just the event callback is
  // removed.
  if (!receive) channel().config.onEvent = nullptr;
  channel().listener = Listener::start();
  channel().open = true;
}

void RemoteCtrlUnInit(bool receive) {
  engine().journal().add("RemoteCtrlUnInit", 0, "none", {argText(receive)});
  closeChannel();
}

ServerResponse *RemoteCtrlSendKeyMousePressEvent(RemoteCtrlEvents event) {
  return sendEvent("RemoteCtrlSendKeyMousePressEvent", event);
}

ServerResponse *RemoteCtrlSendMouseMoveEvent(RemoteCtrlEvents event) {
  return sendEvent("RemoteCtrlSendMouseMoveEvent", event);
}

int qvstub_fireRemoteCtrlEvent(const RemoteCtrlEvents *event) {
  if (!event) return 0;
  const RemoteCtrlEvents copy = *event;
  bool receiving = false;
  {
    std::lock_guard<std::mutex> lock(channel().mutex);
    receiving = channel().config.onEvent != nullptr;
  }
  // A result of 1 means the event was queued, not that the callback has run.
  return receiving && post([copy](const RemoteCtrlConfig &config) { config.onEvent(config.userData, copy); }) ? 1 : 0;
}

int qvstub_fireRemoteCtrlHttpError(int httpStatus, int errorKind) {
  RemoteCtrlAPIResponse response;
  response.httpStatus = httpStatus;
  response.errorKind = errorKind;
  return post([response](const RemoteCtrlConfig &config) {
           // Each delivery gets a zeroed buffer that lives only for the duration of the callback.
           char credentials[kProxyCredentialBufferSize] = {};
           if (config.onHttpError) config.onHttpError(config.userData, &response, credentials);
         })
             ? 1
             : 0;
}
