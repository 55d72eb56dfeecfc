// The remote-control event channel: one per process. The receiving side's
// callbacks run on an engine thread of their own; the sends are journalled
// (the controlling peer is outside this process).

#include <cstring>
#include <mutex>
#include <thread>

#include "engine.h"
#include "engine/quorvantis_remotecontrol.h"

using namespace qv;

namespace {

struct Channel {
  std::mutex mutex;
  bool open = false;
  RemoteCtrlConfig config;
};

Channel &channel() {
  static Channel *instance = new Channel();  // callbacks may run while the process exits
  return *instance;
}

bool openConfig(RemoteCtrlConfig &config) {
  std::lock_guard<std::mutex> lock(channel().mutex);
  config = channel().config;
  return channel().open;
}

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
  std::lock_guard<std::mutex> lock(channel().mutex);
  channel().config = config;
  if (!receive) channel().config.onEvent = nullptr;
  channel().open = true;
}

void RemoteCtrlUnInit(bool receive) {
  engine().journal().add("RemoteCtrlUnInit", 0, "none", {argText(receive)});
  std::lock_guard<std::mutex> lock(channel().mutex);
  channel().open = false;
}

ServerResponse *RemoteCtrlSendKeyMousePressEvent(RemoteCtrlEvents event) {
  return sendEvent("RemoteCtrlSendKeyMousePressEvent", event);
}

ServerResponse *RemoteCtrlSendMouseMoveEvent(RemoteCtrlEvents event) {
  return sendEvent("RemoteCtrlSendMouseMoveEvent", event);
}

int qvstub_fireRemoteCtrlEvent(const RemoteCtrlEvents *event) {
  RemoteCtrlConfig config;
  if (!event || !openConfig(config) || !config.onEvent) return 0;
  const RemoteCtrlEvents copy = *event;
  std::thread([config, copy] { config.onEvent(config.userData, copy); }).join();
  return 1;
}

int qvstub_fireRemoteCtrlHttpError(int httpStatus, int errorKind) {
  RemoteCtrlConfig config;
  if (!openConfig(config) || !config.onHttpError) return 0;
  RemoteCtrlAPIResponse response;
  response.httpStatus = httpStatus;
  response.errorKind = errorKind;
  std::thread([config, response] {
    char credentials[kProxyCredentialBufferSize] = {};
    config.onHttpError(config.userData, &response, credentials);
  }).join();
  return 1;
}
