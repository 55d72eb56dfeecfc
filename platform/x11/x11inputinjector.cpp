#include "platform/x11/x11inputinjector_p.h"

#include <xcb/xtest.h>

namespace Platform {

std::unique_ptr<InputInjector> X11InputInjector::open(QByteArray *error) {
  std::unique_ptr<X11Connection> connection = X11Connection::open(error);
  if (!connection) return nullptr;
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection->connection(), &xcb_test_id);
  if (!extension || !extension->present) {
    if (error) *error = "the display has no XTest extension";
    return nullptr;
  }
  return std::unique_ptr<InputInjector>(new X11InputInjector(std::move(connection)));
}

X11InputInjector::X11InputInjector(std::unique_ptr<X11Connection> connection)
    : m_x11(std::move(connection)), m_keySymbols(xcb_key_symbols_alloc(m_x11->connection())) {}

X11InputInjector::~X11InputInjector() { xcb_key_symbols_free(m_keySymbols); }

// Each action reaches the server before the call returns, so that input of
// several sources keeps its order.
void X11InputInjector::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
  xcb_connection_t *c = m_x11->connection();
  const xcb_window_t root = type == XCB_MOTION_NOTIFY ? m_x11->root() : XCB_WINDOW_NONE;
  std::free(xcb_request_check(c, xcb_test_fake_input_checked(c, type, detail, XCB_CURRENT_TIME, root, x, y, 0)));
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void X11InputInjector::key(uint32_t keysym, bool down) {
  const XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_keySymbols, keysym));
  if (!codes || *codes == XCB_NO_SYMBOL) return;
  fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *codes);
}

void X11InputInjector::button(int button, bool down) {
  fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(button));
}

void X11InputInjector::moveTo(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, int16_t(x), int16_t(y)); }

}  // namespace Platform
