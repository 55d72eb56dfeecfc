#include "platform/x11/x11mousehook_p.h"

#include <xcb/xinput.h>

#include <QSocketNotifier>

#include "platform/platformlog.h"
#include "platform/x11/x11connection_p.h"

namespace Platform {

namespace {

const uint32_t kLeftButton = 1;

bool hasXInput22(xcb_connection_t *connection, uint8_t *opcode) {
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_input_id);
  if (!extension || !extension->present) return false;
  const auto version = takeReply(xcb_input_xi_query_version_reply, connection,
                                 xcb_input_xi_query_version(connection, 2, 2));
  if (!version || version->major_version < 2 ||
      (version->major_version == 2 && version->minor_version < 2))
    return false;
  *opcode = extension->major_opcode;
  return true;
}

bool selectRawPointerEvents(xcb_connection_t *connection, xcb_window_t root) {
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } selection = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                 XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                     XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
  xcb_generic_error_t *error = xcb_request_check(
      connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head));
  const bool selected = !error;
  std::free(error);
  return selected;
}

}  // namespace

X11MouseHook *X11MouseHook::create(QObject *parent) {
  QByteArray error;
  std::unique_ptr<X11Connection> connection = X11Connection::open(&error);
  uint8_t opcode = 0;
  if (!connection) {
    PLATFORM_LOG(3, "No mouse hook: %s", error.constData());
    return nullptr;
  }
  if (!hasXInput22(connection->connection(), &opcode) ||
      !selectRawPointerEvents(connection->connection(), connection->root())) {
    PLATFORM_LOG(3, "No mouse hook: the X server lacks XInput 2.2");
    return nullptr;
  }
  return new X11MouseHook(std::move(connection), opcode, parent);
}

X11MouseHook::X11MouseHook(std::unique_ptr<X11Connection> connection, uint8_t xinputOpcode,
                           QObject *parent)
    : MouseHook(parent), m_x11(std::move(connection)), m_xinputOpcode(xinputOpcode) {
  m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x11->connection()),
                                   QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &X11MouseHook::readEvents);
  readEvents();  // events read along with the set-up replies wait in xcb's queue
}

X11MouseHook::~X11MouseHook() {
  delete m_notifier;  // before the connection closes its socket
}

void X11MouseHook::readEvents() {
  while (xcb_generic_event_t *event = xcb_poll_for_event(m_x11->connection())) {
    const XcbReply<xcb_generic_event_t> owned(event);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (generic->extension != m_xinputOpcode) continue;
    switch (generic->event_type) {
      case XCB_INPUT_RAW_MOTION:
        emit sig_mouseEvent(Move);
        break;
      case XCB_INPUT_RAW_BUTTON_PRESS:
      case XCB_INPUT_RAW_BUTTON_RELEASE:
        if (reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->detail ==
            kLeftButton)
          emit sig_mouseEvent(generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS ? LeftDown
                                                                                : LeftUp);
        break;
      default:
        break;
    }
  }
  if (xcb_connection_has_error(m_x11->connection())) {
    PLATFORM_LOG(3, "Mouse hook stopped: the X server went away");
    m_notifier->setEnabled(false);
  }
}

}  // namespace Platform
