#pragma once

#include <QHash>
#include <QMultiHash>

#include "shell/qhotkey.h"

namespace Platform {
class HotKeyService;
}

// The registrations of all hot keys: which hot keys hold which native
// shortcut, the window system's hot-key service that grabs them, and the
// relay of the session controller's register requests. One instance for the
// process, made on the GUI thread by the first getInstance() and destroyed
// with the static objects after main returns; getInstance() then gives null.
// Hot keys reach it by method name (QMetaObject::invokeMethod), directly on
// its thread and as a blocking queued call from another one.
class QHotkeyPrivate : public QObject {
  Q_OBJECT
 public:
  static QHotkeyPrivate *getInstance();
  ~QHotkeyPrivate() override;

  // A native shortcut for a Qt key and modifiers, used in place of the
  // window system's translation.
  Q_INVOKABLE void addMappingInvoked(Qt::Key keycode, Qt::KeyboardModifiers modifiers,
                                     QHotkey::NativeShortcut nativeShortcut);
  // Registers the hot key's native shortcut; the window system is asked only
  // for the first hot key holding it.
  Q_INVOKABLE bool addShortcutInvoked(QHotkey *hotkey);
  // Unregisters the hot key; the window system gets the shortcut back with
  // the last hot key holding it.
  Q_INVOKABLE bool removeShortcutInvoked(QHotkey *hotkey);
  // The native shortcut of a Qt key and modifiers; invalid when the keyboard
  // has no such key.
  Q_INVOKABLE QHotkey::NativeShortcut nativeShortcutInvoked(Qt::Key keycode,
                                                            Qt::KeyboardModifiers modifiers);

  // Keeps the binding of the register requests, dropping the one before.
  void keepRequestBinding(const QMetaObject::Connection &binding);

 signals:
  // The source's register request, relayed to every hot key.
  void sig_registerHotKey(bool hotkeyReg);

 private:
  QHotkeyPrivate();

  quint32 toNativeKeycode(Qt::Key keycode, bool &ok);
  quint32 toNativeModifiers(Qt::KeyboardModifiers modifiers, bool &ok);
  bool registerNativeShortcut(QHotkey::NativeShortcut shortcut);
  bool unregisterNativeShortcut(QHotkey::NativeShortcut shortcut);
  void activateShortcut(quint32 key, quint32 modifier);

  Platform::HotKeyService *m_service;
  QHash<quint64, QHotkey::NativeShortcut> m_mapping;  // (key << 32 | modifiers)
  QMultiHash<QHotkey::NativeShortcut, QHotkey *> m_shortcuts;
  QMetaObject::Connection m_requestBinding;
};
