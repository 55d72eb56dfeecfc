/*
 * Each function opens an X connection, changes the monitor layout through RandR and waits for the
 * server's verdict, so false covers a refused request as well as a missing output. Requests
 * without a reply are judged by done(), the others by their reply, which the caller must free.
 */
#include "randrmonitors.h"

#include <xcb/randr.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <memory>

namespace RandrMonitors {

namespace {

struct Connection {
  xcb_connection_t *xcb = xcb_connect(nullptr, nullptr);
  // Read from the setup that xcb delivers, so xcb must stay declared before it.
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
  ~Connection() { xcb_disconnect(xcb); }

  xcb_atom_t atom(const QByteArray &name) {
    // The 0 lets the server create the atom when the name is new, so a monitor can carry a name no
    // client has used yet.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }
  xcb_randr_output_t firstOutput() {
    std::unique_ptr<xcb_randr_get_screen_resources_reply_t, decltype(&std::free)> resources(
        xcb_randr_get_screen_resources_reply(xcb, xcb_randr_get_screen_resources(xcb, root), nullptr), &std::free);
    if (!resources || resources->num_outputs == 0) return XCB_NONE;
    return xcb_randr_get_screen_resources_outputs(resources.get())[0];
  }
  bool done(xcb_void_cookie_t cookie) {
    // Waits until the server has processed the request; a null error means it was accepted. The
    // request must have been sent as checked.
    xcb_generic_error_t *error = xcb_request_check(xcb, cookie);
    std::free(error);
    return !error;
  }
  bool usable() {
    if (xcb_connection_has_error(xcb)) return false;
    std::free(xcb_randr_query_version_reply(xcb, xcb_randr_query_version(xcb, 1, 5), nullptr));
    return true;
  }
};

}  // namespace

bool set(const QByteArray &name, const QRect &area, bool takeOutput) {
  Connection c;
  if (!c.usable()) return false;
  const xcb_randr_output_t output = takeOutput ? c.firstOutput() : xcb_randr_output_t(XCB_NONE);
  if (takeOutput && output == XCB_NONE) return false;
  // The monitor record with its outputs right behind it.
  struct {
    xcb_randr_monitor_info_t info;
    xcb_randr_output_t outputs[1];
  } monitor{};
  monitor.info.name = c.atom(name);
  monitor.info.nOutput = takeOutput ? 1 : 0;
  monitor.info.x = int16_t(area.x());
  monitor.info.y = int16_t(area.y());
  monitor.info.width = uint16_t(area.width());
  monitor.info.height = uint16_t(area.height());
  // Four pixels count as one millimetre: a width of 1920 becomes 480.
  monitor.info.width_in_millimeters = uint32_t(area.width() / 4);
  monitor.info.height_in_millimeters = uint32_t(area.height() / 4);
  monitor.outputs[0] = output;
  // xcb's own SetMonitor call sizes the request wrongly (the connection
  // closes on it), so the request goes out as its two parts.
  struct {
    uint8_t major = 0;
    uint8_t minor = XCB_RANDR_SET_MONITOR;
    // xcb_send_request fills in the major opcode and the length, so zeros suffice here.
    uint16_t length = 0;
    xcb_window_t window;
  } header;
  header.window = c.root;
  // xcb_send_request may use the two entries before the vector it is given, so the request's own
  // parts start at index 2.
  iovec parts[4];
  parts[2].iov_base = &header;
  parts[2].iov_len = sizeof header;
  parts[3].iov_base = &monitor;
  // The size must agree with nOutput: 28 bytes with an output, 24 without, when the array slot is
  // not sent.
  parts[3].iov_len = sizeof monitor.info + monitor.info.nOutput * sizeof(xcb_randr_output_t);
  xcb_protocol_request_t request = {2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
  return c.done(xcb_void_cookie_t{xcb_send_request(c.xcb, XCB_REQUEST_CHECKED, parts + 2, &request)});
}

bool placeOutput(const QRect &area) {
  Connection c;
  if (!c.usable()) return false;
  std::unique_ptr<xcb_randr_get_screen_resources_reply_t, decltype(&std::free)> resources(
      xcb_randr_get_screen_resources_reply(c.xcb, xcb_randr_get_screen_resources(c.xcb, c.root), nullptr), &std::free);
  if (!resources || resources->num_outputs == 0 || resources->num_crtcs == 0) return false;
  xcb_randr_output_t output = xcb_randr_get_screen_resources_outputs(resources.get())[0];
  const QByteArray name = QByteArray::number(area.width()) + 'x' + QByteArray::number(area.height());
  xcb_randr_mode_info_t info{};
  info.width = uint16_t(area.width());
  info.height = uint16_t(area.height());
  // With no blanking the totals equal the visible size, so the clock below means 60 frames a
  // second: 1280x720 gives 55296000.
  info.htotal = info.width;
  info.vtotal = info.height;
  info.dot_clock = uint32_t(area.width() * area.height() * 60);
  info.name_len = uint16_t(name.size());
  std::unique_ptr<xcb_randr_create_mode_reply_t, decltype(&std::free)> mode(
      xcb_randr_create_mode_reply(c.xcb, xcb_randr_create_mode(c.xcb, c.root, info, uint32_t(name.size()),
                                                                 name.constData()),
                                  nullptr),
      &std::free);
  // The output must have the mode in its list before a CRTC can show it there, so this precedes
  // the placing.
  if (!mode || !c.done(xcb_randr_add_output_mode_checked(c.xcb, output, mode->mode))) return false;
  // The timestamp from the resources read above lets the server refuse when the configuration has
  // changed since. That refusal comes as a status in an ordinary reply, so both are tested below.
  std::unique_ptr<xcb_randr_set_crtc_config_reply_t, decltype(&std::free)> placed(
      xcb_randr_set_crtc_config_reply(
          c.xcb,
          xcb_randr_set_crtc_config(c.xcb, xcb_randr_get_screen_resources_crtcs(resources.get())[0], XCB_CURRENT_TIME,
                                    resources->config_timestamp, int16_t(area.x()), int16_t(area.y()), mode->mode,
                                    XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
          nullptr),
      &std::free);
  return placed && placed->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

bool remove(const QByteArray &name) {
  Connection c;
  return c.usable() && c.done(xcb_randr_delete_monitor_checked(c.xcb, c.root, c.atom(name)));
}

}  // namespace RandrMonitors
