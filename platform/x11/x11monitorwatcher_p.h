#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

#include "platform/monitorwatcher.h"

class QSocketNotifier;
class QTimer;

namespace Platform {

class X11Connection;

// The monitor watcher on X11: the RandR 1.5 monitor list of the root
// window, read again on every RandR notice (screen, CRTC and output changes)
// and at a fixed period, because the X server announces nothing when a
// client defines or deletes a monitor of its own (xrandr --setmonitor). One
// round trip per period on a connection of its own.
class X11MonitorWatcher : public MonitorWatcher {
  Q_OBJECT
 public:
  // Null when the server has no RandR 1.5. GUI thread.
  static X11MonitorWatcher *create(QObject *parent, int pollMs);
  ~X11MonitorWatcher() override;

 private:
  X11MonitorWatcher(std::unique_ptr<X11Connection> connection, uint8_t randrEventBase, int pollMs,
                    QObject *parent);
  void readEvents();
  bool takeEvents();
  void compare();
  QByteArray monitorBytes();

  std::unique_ptr<X11Connection> m_x11;
  const uint8_t m_randrEventBase;
  QSocketNotifier *m_notifier;
  QTimer *m_poll;
  QByteArray m_seen;
};

}  // namespace Platform
