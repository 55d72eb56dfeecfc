#pragma once

#include <cstdint>
#include <memory>

#include "platform/mousehook.h"

class QSocketNotifier;

namespace Platform {

class X11Connection;

// The global mouse hook on X11: XInput2 raw events of the master pointer,
// selected on the root window of a connection of its own. Raw events reach
// every client that asks for them, whatever window is under the pointer or
// holds a grab; they come from real devices and from XTest, not from pointer
// warps.
class X11MouseHook : public MouseHook {
  Q_OBJECT
 public:
  // Null, after logging why, when the server has no XInput 2.2. GUI thread.
  static X11MouseHook *create(QObject *parent);
  ~X11MouseHook() override;

 private:
  X11MouseHook(std::unique_ptr<X11Connection> connection, uint8_t xinputOpcode, QObject *parent);
  void readEvents();

  std::unique_ptr<X11Connection> m_x11;
  const uint8_t m_xinputOpcode;
  QSocketNotifier *m_notifier;
};

}  // namespace Platform
