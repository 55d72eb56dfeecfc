#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <string>

#include "engine/quorvantis_abi.h"

class MeetingInterface;

// Another client on a meeting's interrupt channel: its own engine handle on
// the engine's channel bus, listening from construction, recording what it
// receives and sending control messages of the host request as a client of
// the program would. The session controller under test is the one client
// of its process; this plays the second.
class ChannelPeer {
 public:
  ChannelPeer(const std::string &meetingId, const std::string &instanceId);
  ~ChannelPeer();

  const std::string &instanceId() const { return m_instanceId; }
  // Sends (message, "MeetingHostRequest", target); the HTTP status.
  int send(const std::string &message, const std::string &target);
  // Waits until a message with this text has arrived and gives the first such.
  bool waitFor(const std::string &message, CtrlIntrptMessage *received = nullptr, int timeoutMs = 15000);
  QList<CtrlIntrptMessage> received() const;

 private:
  static void onMessage(void *userData, CtrlIntrptMessage *message);

  std::string m_instanceId;
  MeetingInterface *m_binding;
  mutable QMutex m_mutex;
  QList<CtrlIntrptMessage> m_received;
};
