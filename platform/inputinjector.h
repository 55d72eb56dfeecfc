#pragma once

#include <QByteArray>
#include <cstdint>

namespace Platform {

// Synthesised keyboard and pointer input, delivered into the desktop's input
// stream as if the local user had typed or moved the mouse (XTest on X11).
// Keys are X keysyms; positions are pixels of the whole desktop (the X root
// window). Without a display the injector does nothing and says why.
// GUI thread.
class InputInjector {
 public:
  virtual ~InputInjector() = default;
  virtual bool isAvailable() const = 0;
  virtual QByteArray unavailableReason() const = 0;
  // A key down or up; a keysym without a key on this keyboard does nothing.
  virtual void key(uint32_t keysym, bool down) = 0;
  // Button 1 is the left button, 3 the right one.
  virtual void button(int button, bool down) = 0;
  virtual void moveTo(int x, int y) = 0;
};

// The injector of the desktop the program runs on, made on first use.
InputInjector *inputInjector();

}  // namespace Platform
