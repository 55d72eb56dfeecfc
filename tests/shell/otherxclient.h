#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

// Modifier masks of the core protocol as the tests use them.
const uint16_t kShift = XCB_MOD_MASK_SHIFT, kControl = XCB_MOD_MASK_CONTROL,
               kCapsLock = XCB_MOD_MASK_LOCK, kNumLock = XCB_MOD_MASK_2;
const uint16_t kLockStates[] = {0, kCapsLock, kNumLock, kCapsLock | kNumLock};

// Another client of the X server: holds keys itself, tells whether a key
// combination is free, reads the keyboard's lock state, and tells whether a
// session bus was launched for the display.
class OtherClient {
 public:
  OtherClient()
      : m_connection(xcb_connect(nullptr, nullptr)),
        m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root),
        m_keySymbols(xcb_key_symbols_alloc(m_connection)) {}
  ~OtherClient() {
    xcb_key_symbols_free(m_keySymbols);
    xcb_disconnect(m_connection);
  }

  xcb_keycode_t keycode(xcb_keysym_t keysym) {
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_keySymbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : xcb_keycode_t(XCB_NO_SYMBOL);
    std::free(codes);
    return code;
  }
  xcb_keysym_t keysym(xcb_keycode_t code) {
    return xcb_key_symbols_get_keysym(m_keySymbols, code, 0);
  }

  bool grab(xcb_keycode_t code, uint16_t modifiers) {
    xcb_generic_error_t *error = xcb_request_check(
        m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, code,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return !error;
  }
  void ungrab(xcb_keycode_t code, uint16_t modifiers) {
    xcb_request_check(m_connection, xcb_ungrab_key_checked(m_connection, code, m_root, modifiers));
  }
  // Free: no other client holds it, so this one could take it.
  bool isFree(xcb_keycode_t code, uint16_t modifiers) {
    if (!grab(code, modifiers)) return false;
    ungrab(code, modifiers);
    return true;
  }
  // Free with every state of Caps Lock and Num Lock, or taken in all of them.
  bool isFreeInEveryLockState(xcb_keycode_t code, uint16_t modifiers) {
    int free = 0;
    for (uint16_t locks : kLockStates)
      free += isFree(code, modifiers | locks) ? 1 : 0;
    if (free != 0 && free != 4) qWarning("Only %d of 4 lock variants are free", free);
    return free == 4;
  }
  bool isTakenInEveryLockState(xcb_keycode_t code, uint16_t modifiers) {
    for (uint16_t locks : kLockStates)
      if (isFree(code, modifiers | locks)) return false;
    return true;
  }

  uint16_t lockState() {
    xcb_query_pointer_reply_t *pointer =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    const uint16_t state = pointer ? pointer->mask & (kCapsLock | kNumLock) : 0;
    std::free(pointer);
    return state;
  }

  // Whether a session bus was launched for this display: such a bus owns the
  // selection "_DBUS_SESSION_BUS_SELECTION_<user>_<machine id>" there.
  bool sessionBusLaunched() {
    QFile machineId("/etc/machine-id");
    if (!machineId.open(QIODevice::ReadOnly)) machineId.setFileName("/var/lib/dbus/machine-id");
    if (!machineId.isOpen() && !machineId.open(QIODevice::ReadOnly)) return false;
    const passwd *user = getpwuid(getuid());
    const QByteArray name =
        "_DBUS_SESSION_BUS_SELECTION_" + QByteArray(user ? user->pw_name : "") + "_" + machineId.readAll().trimmed();
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
  }

 private:
  xcb_connection_t *m_connection;
  xcb_window_t m_root;
  xcb_key_symbols_t *m_keySymbols;
};
