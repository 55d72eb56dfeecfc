#pragma once

#include <QKeySequence>
#include <QObject>

#include <cstddef>

// A global hot key: a keyboard shortcut that fires activated() wherever the
// keyboard focus is, also in other programs. Several hot keys may hold the
// same shortcut; the window system is asked for it once and every one of
// them fires. A hot key is given back to the window system when it is
// unregistered or deleted. Where the desktop offers no global hot keys
// (Wayland, offscreen, no display) registration fails and the trace log says
// once why. Warnings go to the Qt logging category "QHotkey".
//
// Every hot key also follows the register requests of the session
// controller (see setRegisterRequestSource()); those requests concern the
// Esc hot key only.
//
// GUI thread: hot keys are made, changed and deleted there and emit there.
class QHotkey : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool registered READ isRegistered WRITE setRegistered NOTIFY registeredChanged)
  Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut RESET resetShortcut)

 public:
  // A shortcut in the window system's terms; on X11 the key code and the core
  // modifier mask (Shift 1, Control 4, Alt 8, the Windows key 64).
  struct NativeShortcut {
    quint32 key = 0;
    quint32 modifier = 0;
    bool valid = false;

    NativeShortcut() = default;
    NativeShortcut(quint32 key, quint32 modifier) : key(key), modifier(modifier), valid(true) {}
    bool isValid() const { return valid; }
    bool operator==(const NativeShortcut &other) const {
      return key == other.key && modifier == other.modifier && valid == other.valid;
    }
    bool operator!=(const NativeShortcut &other) const { return !(*this == other); }
  };

  // Takes the shortcut as setShortcut() does (a sequence of several chords
  // keeps its first one), registering it at once with autoRegister.
  explicit QHotkey(const QKeySequence &shortcut, bool autoRegister = false,
                   QObject *parent = nullptr);
  // Unregisters the hot key when it is registered.
  ~QHotkey() override;

  bool isRegistered() const { return m_registered; }
  // Empty when the hot key has no Qt shortcut (none, or a native one only).
  QKeySequence shortcut() const;
  Qt::Key keyCode() const { return m_keyCode; }
  Qt::KeyboardModifiers modifiers() const { return m_modifiers; }
  NativeShortcut currentNativeShortcut() const { return m_nativeShortcut; }

  // Binds every hot key, present and future, to the register requests of
  // source, an object with the signal sig_registerHotKey(bool) (the session
  // controller): true registers the Esc hot key, false unregisters it.
  // Replaces the previous source. False once the hot keys are gone (after
  // main returned).
  template <typename Source>
  static bool setRegisterRequestSource(Source *source) {
    QObject *relay = requestRelay();
    if (!relay) return false;
    keepRequestBinding(connect(source, &Source::sig_registerHotKey, relay, &QHotkey::relayRegisterRequest));
    return true;
  }
  // Unbinds the register requests.
  static bool setRegisterRequestSource(std::nullptr_t);

 public slots:
  // True when the hot key ends up in the asked state.
  bool setRegistered(bool registered);

  // A registered hot key changes its shortcut only with autoRegister (it is
  // then registered again); an empty sequence or Qt::Key_unknown clears it.
  // False when the shortcut cannot be used (the hot key is cleared then) or
  // could not be registered.
  bool setShortcut(const QKeySequence &shortcut, bool autoRegister = false);
  bool setShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister = false);
  // Clears the shortcut, unregistering it first; false when that fails.
  bool resetShortcut();
  // Uses the native shortcut as it is (an invalid one clears); registers it
  // only with autoRegister.
  bool setNativeShortcut(QHotkey::NativeShortcut nativeShortcut, bool autoRegister = false);

  // The session controller's register request: registers (true) or
  // unregisters (false) the hot key when its shortcut is Esc alone; other
  // hot keys stay as they are.
  void on_registerHotKey(bool hotkeyReg);

 signals:
  // The shortcut was pressed; emitted queued, after the key press has been
  // handled.
  void activated();
  void registeredChanged(bool registered);

 private:
  friend class QHotkeyPrivate;

  // The object the register requests are bound to; null after main returned.
  static QObject *requestRelay();
  // Keeps binding as the only one, dropping the one before.
  static void keepRequestBinding(const QMetaObject::Connection &binding);
  // Relays a register request to every hot key.
  static void relayRegisterRequest(bool registerFlag);

  bool addShortcut();
  bool removeShortcut();
  void clearShortcut();
  // Step one of every shortcut change: a registered hot key is unregistered
  // first, with autoRegister only.
  bool releaseForChange(bool autoRegister);

  Qt::Key m_keyCode = Qt::Key_unknown;
  Qt::KeyboardModifiers m_modifiers;
  NativeShortcut m_nativeShortcut;
  bool m_registered = false;
};

uint qHash(const QHotkey::NativeShortcut &shortcut, uint seed = 0);

Q_DECLARE_METATYPE(QHotkey::NativeShortcut)
