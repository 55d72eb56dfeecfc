#include "platform/x11/x11hotkeyservice_p.h"

#include <xcb/xcb_keysyms.h>

#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <QSocketNotifier>
#include <algorithm>

#include "platform/platformlog.h"
#include "platform/x11/x11connection_p.h"
#include "platform/x11/x11keysyms_p.h"

namespace Platform {

namespace {

// The eight core modifiers; the higher bits of an event's state are mouse
// buttons and the keyboard group.
const uint16_t kCoreModifiers = 0xFF;

quint64 grabKey(quint32 code, quint32 modifiers) { return quint64(code) << 32 | modifiers; }

QString describeError(const xcb_generic_error_t *error) {
  switch (error->error_code) {
    case XCB_ACCESS:
      return QStringLiteral("BadAccess (another program holds this key combination)");
    case XCB_VALUE:
      return QStringLiteral("BadValue (no such key or modifier)");
    default:
      return QStringLiteral("X error %1").arg(error->error_code);
  }
}

// Waits for a checked request; the error's description, or empty text.
QString checkRequest(xcb_connection_t *connection, xcb_void_cookie_t cookie) {
  xcb_generic_error_t *error = xcb_request_check(connection, cookie);
  if (!error) return QString();
  const QString text = describeError(error);
  std::free(error);
  return text;
}

}  // namespace

X11HotKeyService *X11HotKeyService::create(QObject *parent, QByteArray *error) {
  std::unique_ptr<X11Connection> connection = X11Connection::open(error);
  if (!connection) return nullptr;
  return new X11HotKeyService(std::move(connection), parent);
}

X11HotKeyService::X11HotKeyService(std::unique_ptr<X11Connection> connection, QObject *parent)
    : HotKeyService(parent),
      m_x11(std::move(connection)),
      m_keySymbols(xcb_key_symbols_alloc(m_x11->connection())) {
  m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x11->connection()),
                                   QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeyService::readEvents);
}

X11HotKeyService::~X11HotKeyService() {
  delete m_notifier;  // before the connection closes its socket
  xcb_key_symbols_free(m_keySymbols);
  // Closing the connection releases its grabs.
}

bool X11HotKeyService::isAvailable() const { return true; }

bool X11HotKeyService::nativeKeycode(int qtKey, quint32 *code) {
  const xcb_keysym_t keysym = keysymOfQtKey(qtKey);
  if (keysym == XCB_NO_SYMBOL) return false;
  const XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_keySymbols, keysym));
  if (!codes || codes.get()[0] == XCB_NO_SYMBOL) return false;
  *code = codes.get()[0];
  return true;
}

quint32 X11HotKeyService::nativeModifiers(Qt::KeyboardModifiers modifiers) {
  quint32 mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

// The modifier that Num Lock sets in this server's modifier map (usually
// Mod2); 0 when Num Lock is no modifier.
uint16_t X11HotKeyService::numLockMask() {
  xcb_connection_t *c = m_x11->connection();
  const XcbReply<xcb_keycode_t> numLockCodes(xcb_key_symbols_get_keycode(m_keySymbols, XK_Num_Lock));
  const auto map = takeReply(xcb_get_modifier_mapping_reply, c, xcb_get_modifier_mapping(c));
  if (!numLockCodes || !map) return 0;
  const xcb_keycode_t *mapped = xcb_get_modifier_mapping_keycodes(map.get());
  const int perModifier = map->keycodes_per_modifier;
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int i = 0; i < perModifier; ++i)
      for (const xcb_keycode_t *code = numLockCodes.get(); *code != XCB_NO_SYMBOL; ++code)
        if (mapped[modifier * perModifier + i] == *code) return uint16_t(1u << modifier);
  return 0;
}

bool X11HotKeyService::registerHotKey(quint32 code, quint32 modifiers, QString *error) {
  if (code > 0xFF || modifiers > kCoreModifiers) {
    *error = QStringLiteral("no such key or modifier");
    return false;
  }
  xcb_connection_t *c = m_x11->connection();
  const uint16_t numLock = numLockMask();
  QVector<uint16_t> masks;
  for (uint16_t locks : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock,
                         uint16_t(XCB_MOD_MASK_LOCK | numLock)})
    if (!masks.contains(uint16_t(modifiers | locks))) masks.append(uint16_t(modifiers | locks));

  std::vector<xcb_void_cookie_t> cookies;
  for (uint16_t mask : masks)
    cookies.push_back(xcb_grab_key_checked(c, 1, m_x11->root(), mask, xcb_keycode_t(code),
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  QString failure;
  for (xcb_void_cookie_t cookie : cookies) {
    const QString text = checkRequest(c, cookie);
    if (failure.isEmpty()) failure = text;
  }
  readEventsLater();
  if (!failure.isEmpty()) {
    ungrab(uint8_t(code), masks);  // the variants that were granted
    *error = failure;
    return false;
  }
  m_grabs.insert(grabKey(code, modifiers), masks);
  return true;
}

bool X11HotKeyService::unregisterHotKey(quint32 code, quint32 modifiers, QString *error) {
  const auto grab = m_grabs.constFind(grabKey(code, modifiers));
  if (grab == m_grabs.constEnd()) {
    *error = QStringLiteral("the key combination is not registered");
    return false;
  }
  xcb_connection_t *c = m_x11->connection();
  std::vector<xcb_void_cookie_t> cookies;
  for (uint16_t mask : *grab)
    cookies.push_back(xcb_ungrab_key_checked(c, xcb_keycode_t(code), m_x11->root(), mask));
  m_grabs.erase(grab);
  QString failure;
  for (xcb_void_cookie_t cookie : cookies) {
    const QString text = checkRequest(c, cookie);
    if (failure.isEmpty()) failure = text;
  }
  readEventsLater();
  *error = failure;
  return failure.isEmpty();
}

void X11HotKeyService::ungrab(uint8_t code, const QVector<uint16_t> &masks) {
  for (uint16_t mask : masks) xcb_ungrab_key(m_x11->connection(), code, m_x11->root(), mask);
  xcb_flush(m_x11->connection());
}

// Waiting for a reply, xcb reads every event that came before it off the
// socket into its own queue, where the socket notifier no longer sees it.
void X11HotKeyService::readEventsLater() {
  QMetaObject::invokeMethod(this, &X11HotKeyService::readEvents, Qt::QueuedConnection);
}

void X11HotKeyService::readEvents() {
  xcb_connection_t *c = m_x11->connection();
  while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
    const XcbReply<xcb_generic_event_t> owned(event);
    switch (event->response_type & 0x7f) {
      case XCB_KEY_PRESS: {
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        keyPressed(press->detail, press->state);
        break;
      }
      case XCB_MAPPING_NOTIFY:
        xcb_refresh_keyboard_mapping(m_keySymbols,
                                     reinterpret_cast<xcb_mapping_notify_event_t *>(event));
        break;
      default:
        break;
    }
  }
  if (xcb_connection_has_error(c)) {
    PLATFORM_LOG(3, "Hot keys stopped: the X server went away");
    m_notifier->setEnabled(false);
  }
}

// A grabbed key came down: the registered combination whose grab matched.
void X11HotKeyService::keyPressed(uint8_t code, uint16_t state) {
  const uint16_t pressed = state & kCoreModifiers;
  for (auto grab = m_grabs.constBegin(); grab != m_grabs.constEnd(); ++grab) {
    if (quint32(grab.key() >> 32) == code && grab.value().contains(pressed)) {
      emit sig_hotKeyPressed(code, quint32(grab.key()));
      return;
    }
  }
}

}  // namespace Platform
