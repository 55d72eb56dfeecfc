#pragma once

#include <xcb/xcb_keysyms.h>

#include <memory>

#include "platform/inputinjector.h"
#include "platform/x11/x11connection_p.h"

namespace Platform {

// Input through the XTest extension on a connection of its own.
class X11InputInjector : public InputInjector {
 public:
  // Null, with the reason, when the display or its XTest extension is missing.
  static std::unique_ptr<InputInjector> open(QByteArray *error);
  ~X11InputInjector() override;

  bool isAvailable() const override { return true; }
  QByteArray unavailableReason() const override { return QByteArray(); }
  void key(uint32_t keysym, bool down) override;
  void button(int button, bool down) override;
  void moveTo(int x, int y) override;

 private:
  explicit X11InputInjector(std::unique_ptr<X11Connection> connection);
  void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);

  std::unique_ptr<X11Connection> m_x11;
  xcb_key_symbols_t *m_keySymbols;
};

}  // namespace Platform
