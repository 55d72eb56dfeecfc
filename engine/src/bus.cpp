#include "bus.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine.h"
#include "listener.h"

namespace qv {

namespace {

struct Delivery {
  std::shared_ptr<Listener> listener;
  Handle config;  // a copy of the handle's channel settings
};

// The receiving handle's listener and settings, read under the engine lock.
bool deliveryTo(int handleId, Delivery &delivery) {
  return engine().updateHandle(handleId, [&](Handle &h) {
    delivery.listener = h.listener;
    delivery.config.kind = h.kind;
    delivery.config.interrupt = h.interrupt;
    delivery.config.presenterRole = h.presenterRole;
    delivery.config.keyFrame = h.keyFrame;
  }) && delivery.listener;
}

struct HttpErrorCall {
  bool done = false;
  char buffer[kProxyCredentialBufferSize] = {};
};
std::mutex g_httpErrorMutex;
std::map<int, std::shared_ptr<HttpErrorCall>> g_httpErrorCalls;
int g_nextTicket = 1;

void copyField(char *field, const std::string &text) {
  std::strncpy(field, text.c_str(), kProxyCredentialFieldSize - 1);
  field[kProxyCredentialFieldSize - 1] = '\0';
}

}  // namespace

void startListening(int handleId) {
  engine().updateHandle(handleId, [](Handle &h) {
    if (!h.listener || h.listener->stopping()) h.listener = Listener::start();
  });
}

void stopListening(int handleId, bool join) {
  std::shared_ptr<Listener> listener;
  engine().updateHandle(handleId, [&](Handle &h) { listener = std::move(h.listener); });
  if (listener) listener->stop(join);
}

bool deliverInterrupt(int handleId, const CtrlIntrptMessage &message) {
  Delivery delivery;
  if (!deliveryTo(handleId, delivery) || !delivery.config.interrupt.onMessage) return false;
  const InterruptChannelConfig config = delivery.config.interrupt;
  std::weak_ptr<Listener> weak = delivery.listener;
  return delivery.listener->post([config, message, weak] {
    auto listener = weak.lock();
    CtrlIntrptMessage copy = message;  // valid for the duration of the callback
    if (listener && !listener->stopping()) config.onMessage(config.userData, &copy);
  });
}

bool deliverPresenterRoleEvent(int handleId, const PresenterRoleEvent &event) {
  Delivery delivery;
  if (!deliveryTo(handleId, delivery) || !delivery.config.presenterRole.onEvent) return false;
  const PresenterRoleChannelConfig config = delivery.config.presenterRole;
  std::weak_ptr<Listener> weak = delivery.listener;
  return delivery.listener->post([config, event, weak] {
    auto listener = weak.lock();
    PresenterRoleEvent copy = event;  // valid for the duration of the callback
    if (listener && !listener->stopping()) config.onEvent(config.userData, &copy);
  });
}

bool deliverKeyFrameRequest(int handleId) {
  Delivery delivery;
  if (!deliveryTo(handleId, delivery) || !delivery.config.keyFrame.onKeyFrameRequest) return false;
  const ChannelHandleConfig config = delivery.config.keyFrame;
  std::weak_ptr<Listener> weak = delivery.listener;
  return delivery.listener->post([config, weak] {
    auto listener = weak.lock();
    if (listener && !listener->stopping()) config.onKeyFrameRequest(config.userData);
  });
}

int publishInterrupt(int senderHandle, const std::string &message, const std::string &kind,
                     const std::string &target) {
  InterruptChannelConfig sender;
  if (!engine().updateHandle(senderHandle, [&](Handle &h) { sender = h.interrupt; })) return 0;
  CtrlIntrptMessage record;
  record.text0 = sender.displayName;
  record.text1 = sender.meetingId;
  record.target = target;
  record.senderInstanceId = sender.instanceId;
  record.message = message;
  record.kind = kind;
  for (const auto &handle : engine().openHandles(HandleKind::Interrupt))
    if (handle->id != senderHandle && handle->interrupt.meetingId == sender.meetingId)
      deliverInterrupt(handle->id, record);
  return 200;
}

int publishPresenterRoleEvent(int senderHandle, const std::string &message, const std::string &kind,
                              const std::string &recipient) {
  PresenterRoleChannelConfig sender;
  if (!engine().updateHandle(senderHandle, [&](Handle &h) { sender = h.presenterRole; })) return 0;
  PresenterRoleEvent event;
  event.applicationId = sender.applicationId;
  event.kind = kind;
  event.senderId = sender.applicationId;
  event.message = message;
  event.recipientId = recipient;
  for (const auto &handle : engine().openHandles(HandleKind::PresenterRole))
    if (handle->id != senderHandle && handle->presenterRole.applicationId == sender.applicationId)
      deliverPresenterRoleEvent(handle->id, event);
  return 200;
}

int fireHttpError(int handleId, int httpStatus, const std::string &user, const std::string &password) {
  Handle settings;
  if (!engine().updateHandle(handleId, [&](Handle &h) {
        settings.interrupt = h.interrupt;
        settings.presenterRole = h.presenterRole;
        settings.keyFrame = h.keyFrame;
        settings.kind = h.kind;
      }))
    return 0;
  ChannelHttpErrorCallback callback = nullptr;
  void *userData = nullptr;
  switch (settings.kind) {
    case HandleKind::Interrupt: callback = settings.interrupt.onHttpError; userData = settings.interrupt.userData; break;
    case HandleKind::PresenterRole: callback = settings.presenterRole.onHttpError; userData = settings.presenterRole.userData; break;
    case HandleKind::KeyFrame: callback = settings.keyFrame.onHttpError; userData = settings.keyFrame.userData; break;
    case HandleKind::Rest: break;
  }
  if (!callback) return 0;
  auto call = std::make_shared<HttpErrorCall>();
  copyField(call->buffer, user);
  copyField(call->buffer + kProxyCredentialFieldSize, password);
  int ticket;
  {
    std::lock_guard<std::mutex> lock(g_httpErrorMutex);
    ticket = g_nextTicket++;
    g_httpErrorCalls[ticket] = call;
  }
  std::thread([call, callback, userData, httpStatus] {
    char buffer[kProxyCredentialBufferSize];
    {
      std::lock_guard<std::mutex> lock(g_httpErrorMutex);
      std::memcpy(buffer, call->buffer, sizeof buffer);
    }
    callback(userData, httpStatus, buffer);
    std::lock_guard<std::mutex> lock(g_httpErrorMutex);
    std::memcpy(call->buffer, buffer, sizeof buffer);
    call->done = true;
  }).detach();
  return ticket;
}

bool httpErrorResult(int ticket, char *buffer) {
  std::lock_guard<std::mutex> lock(g_httpErrorMutex);
  auto it = g_httpErrorCalls.find(ticket);
  if (it == g_httpErrorCalls.end() || !it->second->done) return false;
  if (buffer) std::memcpy(buffer, it->second->buffer, kProxyCredentialBufferSize);
  return true;
}

}  // namespace qv
