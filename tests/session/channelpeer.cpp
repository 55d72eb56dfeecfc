/*
 * Plays a second client of a meeting through its own binding. The constructor registers a static
 * callback with the object itself as user data; the callback appends each message to a list under
 * a mutex, and waitFor searches copies of that list while it serves events.
 */
#include "channelpeer.h"

#include <QMutexLocker>
#include <QTest>

#include "session/meetinginterface.h"

ChannelPeer::ChannelPeer(const std::string &meetingId, const std::string &instanceId)
    : m_instanceId(instanceId), m_binding(new MeetingInterface()) {
  InterruptChannelConfig channel;
  channel.displayName = "Dana Demo";
  channel.instanceId = instanceId;
  channel.provider = "pubnub";
  channel.meetingId = meetingId;
  channel.userData = this;
  channel.onMessage = &ChannelPeer::onMessage;
  // The callback and its user data have to be in place before the listener starts to deliver.
  m_binding->initInterruptChannel(RestHandleConfig(), channel);
  m_binding->ListenInterruptNodeStart();
}

// The listener stops (and its thread ends) before the recorder goes.
ChannelPeer::~ChannelPeer() {
  m_binding->ListenInterruptNodeStop(CallbackInfo_s());
  m_binding->releaseRestHandle();
  m_binding->dispose();
}

int ChannelPeer::send(const std::string &message, const std::string &target) {
  return m_binding->SendCtrlIntrptMessage(message, "MeetingHostRequest", target, CallbackInfo_s());
}

// Messages are never removed, so a second wait for the same text succeeds at once with the old
// message.
bool ChannelPeer::waitFor(const std::string &message, CtrlIntrptMessage *received, int timeoutMs) {
  return QTest::qWaitFor(
      [&] {
        for (const CtrlIntrptMessage &m : this->received())
          if (m.message == message) {
            if (received) *received = m;
            return true;
          }
        return false;
      },
      timeoutMs);
}

QList<CtrlIntrptMessage> ChannelPeer::received() const {
  QMutexLocker lock(&m_mutex);
  return m_received;
}

void ChannelPeer::onMessage(void *userData, CtrlIntrptMessage *message) {
  auto *peer = static_cast<ChannelPeer *>(userData);
  QMutexLocker lock(&peer->m_mutex);
  peer->m_received << *message;
}
