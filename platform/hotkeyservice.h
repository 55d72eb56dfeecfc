#pragma once

#include <QObject>
#include <QString>

namespace Platform {

// System-wide keyboard shortcuts ("hot keys"): key combinations that reach
// the program whatever window has the keyboard focus. A combination is given
// in the window system's own terms, a key code and a modifier mask (on X11
// the keyboard's key code and the core modifier mask: Shift 1, Control 4,
// Alt 8, the Windows key 64). Lives on the GUI thread and emits there;
// deleting the service releases every combination it holds.
class HotKeyService : public QObject {
  Q_OBJECT
 public:
  explicit HotKeyService(QObject *parent = nullptr);

  // Whether combinations can be registered at all.
  virtual bool isAvailable() const = 0;

  // The window system's key code of a Qt key (Qt::Key); false when the
  // keyboard has no key for it.
  virtual bool nativeKeycode(int qtKey, quint32 *code) = 0;
  // The window system's modifier mask of Qt modifiers; modifiers without a
  // counterpart (keypad, group switch) are left out.
  virtual quint32 nativeModifiers(Qt::KeyboardModifiers modifiers) = 0;

  // Takes the combination for this program, whatever the state of Caps Lock
  // and Num Lock. False, with the reason in *error, when the window system
  // refuses it (another program holds it).
  virtual bool registerHotKey(quint32 code, quint32 modifiers, QString *error) = 0;
  // Gives a registered combination back; false, with the reason in *error,
  // when that fails or the combination was not registered here.
  virtual bool unregisterHotKey(quint32 code, quint32 modifiers, QString *error) = 0;

 signals:
  // A registered combination was pressed.
  void sig_hotKeyPressed(quint32 code, quint32 modifiers);
};

}  // namespace Platform
