/*
 * Gives each QHotkey object a global shortcut by way of one shared QHotkeyPrivate, which talks to
 * the platform's hot key service. A QHotkey translates its Qt key to a native one and asks the
 * private object, by a method name and across threads if need be, to add or remove it. The private
 * object keeps a multi-hash from native shortcuts to QHotkey pointers, registers a shortcut with
 * the platform for its first holder and releases it after the last. A key press comes back through
 * activateShortcut, which queues "activated" on the holders.
 */
#include "shell/qhotkey.h"

#include <QLoggingCategory>
#include <QThread>

#include "platform/hotkeyservice.h"
#include "shell/platformbridge.h"
#include "shell/qhotkey_p.h"

namespace {

Q_LOGGING_CATEGORY(logQHotkey, "QHotkey")

bool g_privateDestroyed = false;

// Calls a method of the private object by name; false when the call cannot
// be made (the private object is gone, or has no such method).
bool invokePrivate(const char *method, QGenericReturnArgument result,
                   QGenericArgument first = QGenericArgument(),
                   QGenericArgument second = QGenericArgument()) {
  // The return value tells only whether the call was made; the method's own answer is in result.
  // Names are resolved at run time, so renaming one of these methods also needs its string
  // changed.
  QHotkeyPrivate *target = QHotkeyPrivate::getInstance();
  if (!target) return false;
  // A call from another thread must block, since the caller needs the result, and so the private
  // object's thread has to be running its event loop. On that same thread a blocking call would
  // deadlock, hence the direct one.
  const Qt::ConnectionType type = QThread::currentThread() == target->thread()
                                      ? Qt::DirectConnection
                                      : Qt::BlockingQueuedConnection;
  return QMetaObject::invokeMethod(target, method, type, result, first, second);
}

}  // namespace

uint qHash(const QHotkey::NativeShortcut &shortcut, uint seed) {
  // Exclusive or ignores which part is which: key 5 with modifier 3 and key 3 with modifier 5 both
  // give 6 before the seed. Such pairs merely share a bucket, as the hash still compares the keys.
  return (shortcut.key ^ shortcut.modifier) ^ seed;
}

// ---- QHotkey ----

QHotkey::QHotkey(const QKeySequence &shortcut, bool autoRegister, QObject *parent)
    : QObject(parent) {
  if (QHotkeyPrivate *relay = QHotkeyPrivate::getInstance())
    connect(relay, &QHotkeyPrivate::sig_registerHotKey, this, &QHotkey::on_registerHotKey);
  // The result is dropped here, so a failed registration shows only in the object's registered
  // state.
  setShortcut(shortcut, autoRegister);
}

QHotkey::~QHotkey() {
  // The private object holds plain pointers, so a registered hot key must leave its table before
  // it is destroyed.
  if (m_registered) removeShortcut();
}

QKeySequence QHotkey::shortcut() const {
  // Also the case after setNativeShortcut, which leaves no Qt key to report.
  if (m_keyCode == Qt::Key_unknown) return QKeySequence();
  return QKeySequence(int(m_keyCode) | int(m_modifiers));
}

QObject *QHotkey::requestRelay() { return QHotkeyPrivate::getInstance(); }

void QHotkey::keepRequestBinding(const QMetaObject::Connection &binding) {
  if (QHotkeyPrivate *relay = QHotkeyPrivate::getInstance()) relay->keepRequestBinding(binding);
}

void QHotkey::relayRegisterRequest(bool registerFlag) {
  if (QHotkeyPrivate *relay = QHotkeyPrivate::getInstance()) emit relay->sig_registerHotKey(registerFlag);
}

bool QHotkey::setRegisterRequestSource(std::nullptr_t) {
  QHotkeyPrivate *relay = QHotkeyPrivate::getInstance();
  if (!relay) return false;
  // An empty connection takes the place of the stored one, which disconnects the earlier source.
  relay->keepRequestBinding(QMetaObject::Connection());
  return true;
}

bool QHotkey::setRegistered(bool registered) {
  if (m_registered == registered) return true;
  if (!registered) return removeShortcut();
  // Without a valid native shortcut there is nothing to register, and the answer is false.
  return m_nativeShortcut.isValid() && addShortcut();
}

bool QHotkey::setShortcut(const QKeySequence &shortcut, bool autoRegister) {
  if (shortcut.isEmpty()) return resetShortcut();
  if (shortcut.count() > 1)
    qCWarning(logQHotkey) << "Keysequences with multiple shortcuts are not allowed! "
                             "Only the first shortcut will be used!";
  // Key and modifiers share one integer. Ctrl+Shift+A is 0x06000041 and splits into the key 0x41
  // and the modifiers 0x06000000.
  const int chord = shortcut[0];
  return setShortcut(Qt::Key(chord & ~int(Qt::KeyboardModifierMask)),
                     Qt::KeyboardModifiers(chord & int(Qt::KeyboardModifierMask)), autoRegister);
}

bool QHotkey::setShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister) {
  // When this refuses, the old shortcut stays set and registered.
  if (!releaseForChange(autoRegister)) return false;
  if (keyCode == Qt::Key_unknown) {
    clearShortcut();
    return true;
  }
  m_keyCode = keyCode;
  m_modifiers = modifiers;
  NativeShortcut native;
  if (!invokePrivate("nativeShortcutInvoked", Q_RETURN_ARG(QHotkey::NativeShortcut, native),
                     Q_ARG(Qt::Key, keyCode), Q_ARG(Qt::KeyboardModifiers, modifiers)))
    native = NativeShortcut();
  if (native.isValid()) {
    m_nativeShortcut = native;
    // If registration fails, the shortcut is kept, so setRegistered(true) can try again later.
    return autoRegister ? addShortcut() : true;
  }
  qCWarning(logQHotkey) << "Unable to map shortcut to native keys. Key:" << keyCode
                        << "Modifiers:" << modifiers;
  clearShortcut();
  return false;
}

bool QHotkey::resetShortcut() {
  // Needs no autoRegister permission, unlike the setters. If the removal fails, the shortcut is
  // kept.
  if (m_registered && !removeShortcut()) return false;
  clearShortcut();
  return true;
}

bool QHotkey::setNativeShortcut(QHotkey::NativeShortcut nativeShortcut, bool autoRegister) {
  if (!releaseForChange(autoRegister)) return false;
  // Clears the Qt key as well, so that it cannot describe a different shortcut from the native
  // one. An invalid argument thus just empties the object and counts as success.
  clearShortcut();
  if (!nativeShortcut.isValid()) return true;
  m_nativeShortcut = nativeShortcut;
  return autoRegister ? addShortcut() : true;
}

void QHotkey::on_registerHotKey(bool hotkeyReg) {
  // Only a hot key on plain Escape follows these requests; other hot keys ignore the signal.
  if (m_keyCode != Qt::Key_Escape || m_modifiers != Qt::NoModifier) return;
  if (m_registered && !hotkeyReg)
    removeShortcut();
  else if (!m_registered && hotkeyReg && m_nativeShortcut.isValid())
    addShortcut();
}

bool QHotkey::releaseForChange(bool autoRegister) {
  // A registered hot key may change only when autoRegister is set and the removal succeeds. The
  // private object finds its entry by the current native shortcut, so changing that while
  // registered would leave the entry out of reach.
  return !m_registered || (autoRegister && removeShortcut());
}

bool QHotkey::addShortcut() {
  if (m_registered) return false;
  bool added = false;
  if (!invokePrivate("addShortcutInvoked", Q_RETURN_ARG(bool, added), Q_ARG(QHotkey *, this)) ||
      !added)
    return false;
  // Emitted on the calling thread, after the private object has set m_registered.
  emit registeredChanged(true);
  return true;
}

bool QHotkey::removeShortcut() {
  if (!m_registered) return false;
  bool removed = false;
  if (!invokePrivate("removeShortcutInvoked", Q_RETURN_ARG(bool, removed),
                     Q_ARG(QHotkey *, this)) ||
      !removed)
    return false;
  emit registeredChanged(false);
  return true;
}

void QHotkey::clearShortcut() {
  m_keyCode = Qt::Key_unknown;
  m_modifiers = Qt::NoModifier;
  m_nativeShortcut = NativeShortcut();
}

// ---- QHotkeyPrivate ----

QHotkeyPrivate *QHotkeyPrivate::getInstance() {
  // The static object dies at program exit, while QHotkey objects may still be around. The flag
  // makes later calls get null rather than a destroyed object. The instance belongs to the thread
  // of the first call, and calls from elsewhere are queued to that thread.
  if (g_privateDestroyed) return nullptr;
  static QHotkeyPrivate instance;
  return &instance;
}

QHotkeyPrivate::QHotkeyPrivate()
    : m_service(PlatformBridge::windowSystem()->createHotKeyService(this)) {
  qRegisterMetaType<QHotkey::NativeShortcut>();  // for calls from other threads
  connect(m_service, &Platform::HotKeyService::sig_hotKeyPressed, this,
          &QHotkeyPrivate::activateShortcut);
}

QHotkeyPrivate::~QHotkeyPrivate() {
  if (!m_shortcuts.isEmpty())
    qCWarning(logQHotkey) << "QHotkeyPrivate destroyed with registered shortcuts!";
  g_privateDestroyed = true;
}

void QHotkeyPrivate::addMappingInvoked(Qt::Key keycode, Qt::KeyboardModifiers modifiers,
                                       QHotkey::NativeShortcut nativeShortcut) {
  // The key takes the upper 32 bits and the modifiers the lower. Ctrl+A, 0x41 with 0x04000000,
  // becomes 0x4104000000.
  m_mapping.insert(quint64(keycode) << 32 | quint32(modifiers), nativeShortcut);
}

bool QHotkeyPrivate::addShortcutInvoked(QHotkey *hotkey) {
  const QHotkey::NativeShortcut native = hotkey->m_nativeShortcut;
  // The platform is asked only for the first holder. A second hot key on the same native shortcut
  // just joins the table.
  if (!m_shortcuts.contains(native) && !registerNativeShortcut(native)) return false;
  m_shortcuts.insert(native, hotkey);
  hotkey->m_registered = true;
  return true;
}

bool QHotkeyPrivate::removeShortcutInvoked(QHotkey *hotkey) {
  const QHotkey::NativeShortcut native = hotkey->m_nativeShortcut;
  // Removes this one pair, leaving other hot keys on the same shortcut in place. Zero removed
  // means that it was not in the table.
  if (m_shortcuts.remove(native, hotkey) == 0) return false;
  hotkey->m_registered = false;
  // Others still use the shortcut, so the platform registration has to stay.
  if (m_shortcuts.contains(native)) return true;
  return unregisterNativeShortcut(native);
}

QHotkey::NativeShortcut QHotkeyPrivate::nativeShortcutInvoked(Qt::Key keycode,
                                                              Qt::KeyboardModifiers modifiers) {
  const auto mapped = m_mapping.constFind(quint64(keycode) << 32 | quint32(modifiers));
  // An entry made by addMappingInvoked takes precedence over the service's own translation.
  if (mapped != m_mapping.constEnd()) return mapped.value();
  bool keyOk = false, modifiersOk = false;
  const quint32 key = toNativeKeycode(keycode, keyOk);
  const quint32 modifier = toNativeModifiers(modifiers, modifiersOk);
  // Both halves must translate, otherwise the invalid default result tells setShortcut that the
  // mapping failed.
  if (keyOk && modifiersOk) return QHotkey::NativeShortcut(key, modifier);
  return QHotkey::NativeShortcut();
}

void QHotkeyPrivate::keepRequestBinding(const QMetaObject::Connection &binding) {
  // At most one request source is bound at a time. Disconnecting an empty connection does nothing.
  disconnect(m_requestBinding);
  m_requestBinding = binding;
}

quint32 QHotkeyPrivate::toNativeKeycode(Qt::Key keycode, bool &ok) {
  quint32 code = 0;
  ok = m_service->nativeKeycode(keycode, &code);
  return code;
}

quint32 QHotkeyPrivate::toNativeModifiers(Qt::KeyboardModifiers modifiers, bool &ok) {
  // The service reports no failure for modifiers, so this half of the translation always succeeds.
  ok = true;
  return m_service->nativeModifiers(modifiers);
}

// Where the desktop has no hot keys the service has said so once; a failed
// registration is then no warning of its own.
bool QHotkeyPrivate::registerNativeShortcut(QHotkey::NativeShortcut shortcut) {
  QString error;
  if (m_service->registerHotKey(shortcut.key, shortcut.modifier, &error)) return true;
  if (m_service->isAvailable())
    qCWarning(logQHotkey).noquote() << "Failed to register hotkey. Error:" << error;
  return false;
}

bool QHotkeyPrivate::unregisterNativeShortcut(QHotkey::NativeShortcut shortcut) {
  QString error;
  if (m_service->unregisterHotKey(shortcut.key, shortcut.modifier, &error)) return true;
  if (m_service->isAvailable())
    qCWarning(logQHotkey).noquote() << "Failed to unregister hotkey. Error:" << error;
  return false;
}

void QHotkeyPrivate::activateShortcut(quint32 key, quint32 modifier) {
  // values() returns a copy of the holders. The queued call lets each hot key emit from its own
  // thread's event loop, so a handler that unregisters or deletes hot keys cannot disturb this
  // loop.
  for (QHotkey *hotkey : m_shortcuts.values(QHotkey::NativeShortcut(key, modifier)))
    QMetaObject::invokeMethod(hotkey, "activated", Qt::QueuedConnection);
}
