/*
 * Carries channel messages and proxy questions to the program's callbacks without holding the
 * engine lock during them. startListening gives a handle a listener, the deliver calls post
 * messages to it, and stopListening takes it away again. The publish calls copy the sender's
 * settings into a record and post it to the other open handles of the same meeting or application
 * id. Separately, fireWithCredentials runs a callback on a thread of its own and keeps the edited
 * credentials under a ticket that httpErrorResult looks up.
 */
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
  // The settings are copied, so a delivery can use them after the lock is released. A handle
  // without a listener makes the result false, so nothing is delivered before startListening or
  // after stopListening.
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
// Guards the ticket map, the ticket counter and the contents of each record in the map.
std::mutex g_httpErrorMutex;
std::map<int, std::shared_ptr<HttpErrorCall>> g_httpErrorCalls;
int g_nextTicket = 1;

void copyField(char *field, const std::string &text) {
  // Longer texts are cut to leave room for the zero, and strncpy fills the rest of the field with
  // zeros.
  std::strncpy(field, text.c_str(), kProxyCredentialFieldSize - 1);
  field[kProxyCredentialFieldSize - 1] = '\0';
}

// The program may fill the whole field without a terminating zero, so the length is bounded by the
// field size.
std::string fieldText(const char *field) { return std::string(field, strnlen(field, kProxyCredentialFieldSize)); }

// The HTTP-error callback of a channel handle and its user data.
struct HttpErrorTarget {
  ChannelHttpErrorCallback callback = nullptr;
  void *userData = nullptr;
};

HttpErrorTarget httpErrorTargetOf(const Handle &h) {
  switch (h.kind) {
    case HandleKind::Interrupt: return {h.interrupt.onHttpError, h.interrupt.userData};
    case HandleKind::PresenterRole: return {h.presenterRole.onHttpError, h.presenterRole.userData};
    case HandleKind::KeyFrame: return {h.keyFrame.onHttpError, h.keyFrame.userData};
    case HandleKind::Rest: break;
  }
  return {};
}

// A channel whose proxy wants other credentials than the handle has answers
// 407: the program is asked through the handle's HTTP-error callback (on the
// listener thread, no lock held) with the credentials that were refused and
// writes the ones to use into the buffer. The channel goes on with those; it
// asks again only while the program hands different ones.
void authenticateChannel(int handleId) {
  for (;;) {
    HttpErrorTarget target;
    RestProxySetting proxy;
    if (!engine().updateHandle(handleId, [&](Handle &h) {
          target = httpErrorTargetOf(h);
          proxy = h.proxy;
        }))
      return;
    if (!target.callback || engine().proxyCredentialsAccepted(proxy)) return;
    char buffer[kProxyCredentialBufferSize] = {};
    copyField(buffer, proxy.user);
    copyField(buffer + kProxyCredentialFieldSize, proxy.password);
    target.callback(target.userData, 407, buffer);
    const std::string user = fieldText(buffer);
    const std::string password = fieldText(buffer + kProxyCredentialFieldSize);
    // The same answer would only be refused again, so stop here; otherwise the loop would ask
    // without end.
    if (user == proxy.user && password == proxy.password) return;
    engine().updateHandle(handleId, [&](Handle &h) {
      h.proxy.user = user;
      h.proxy.password = password;
    });
  }
}

}  // namespace

void startListening(int handleId) {
  std::shared_ptr<Listener> listener;
  engine().updateHandle(handleId, [&](Handle &h) {
    // A running listener is kept, and the local pointer then stays empty, so a repeated call posts
    // no second authentication. One that is stopping is replaced.
    if (h.listener && !h.listener->stopping()) return;
    h.listener = Listener::start();
    listener = h.listener;
  });
  if (listener) listener->post([handleId] { authenticateChannel(handleId); });
}

void stopListening(int handleId, bool join) {
  std::shared_ptr<Listener> listener;
  // Moving the pointer out under the lock lets only one caller stop this listener. The stop itself
  // comes after the lock is released, since a task such as authenticateChannel needs that lock in
  // updateHandle and a join could otherwise wait on it forever.
  engine().updateHandle(handleId, [&](Handle &h) { listener = std::move(h.listener); });
  if (listener) listener->stop(join);
}

bool deliverInterrupt(int handleId, const CtrlIntrptMessage &message) {
  Delivery delivery;
  if (!deliveryTo(handleId, delivery) || !delivery.config.interrupt.onMessage) return false;
  const InterruptChannelConfig config = delivery.config.interrupt;
  // The task sits in the listener's own queue, where a shared pointer would make the listener keep
  // itself alive. The check when the task runs drops messages that were still queued when stopping
  // began.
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
  // The target is not used to choose receivers: the other open interrupt handles of the meeting
  // are all offered the record.
  for (const auto &handle : engine().openHandles(HandleKind::Interrupt))
    if (handle->id != senderHandle && handle->interrupt.meetingId == sender.meetingId)
      deliverInterrupt(handle->id, record);
  // 200 says the message was published, not received; it is also the answer when no handle took
  // it.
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
  HttpErrorTarget target;
  if (!engine().updateHandle(handleId, [&](Handle &h) { target = httpErrorTargetOf(h); })) return 0;
  ChannelHttpErrorCallback callback = target.callback;
  void *userData = target.userData;
  // Tickets start at 1, so 0 can stand for nothing fired.
  if (!callback) return 0;
  return fireWithCredentials(user, password,
                             [callback, userData, httpStatus](char *buffer) { callback(userData, httpStatus, buffer); });
}

int fireWithCredentials(const std::string &user, const std::string &password, std::function<void(char *)> call) {
  auto record = std::make_shared<HttpErrorCall>();
  copyField(record->buffer, user);
  copyField(record->buffer + kProxyCredentialFieldSize, password);
  int ticket;
  {
    std::lock_guard<std::mutex> lock(g_httpErrorMutex);
    ticket = g_nextTicket++;
    g_httpErrorCalls[ticket] = record;
  }
  std::thread([record, call = std::move(call)] {
    char buffer[kProxyCredentialBufferSize];
    {
      std::lock_guard<std::mutex> lock(g_httpErrorMutex);
      // The callback works on a private copy, so the mutex is free while the program takes its
      // time and httpErrorResult can be polled.
      std::memcpy(buffer, record->buffer, sizeof buffer);
    }
    call(buffer);
    std::lock_guard<std::mutex> lock(g_httpErrorMutex);
    std::memcpy(record->buffer, buffer, sizeof buffer);
    // Set under the same lock as the copy, so whoever sees done also sees the complete answer.
    record->done = true;
  }).detach();
  return ticket;
}

bool httpErrorResult(int ticket, char *buffer) {
  std::lock_guard<std::mutex> lock(g_httpErrorMutex);
  auto it = g_httpErrorCalls.find(ticket);
  // An unknown ticket and a callback still running look the same. The record stays in the map, so
  // a finished answer can be read again.
  if (it == g_httpErrorCalls.end() || !it->second->done) return false;
  if (buffer) std::memcpy(buffer, it->second->buffer, kProxyCredentialBufferSize);
  return true;
}

}  // namespace qv
