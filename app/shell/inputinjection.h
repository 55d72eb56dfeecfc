#pragma once

#include <QString>
#include <set>

namespace Platform {
class InputInjector;
}

// Remote-control input on the controlled computer. Keys travel between the
// peers as key names ("enter", "F5", "shift", or the character of a letter,
// digit or symbol key); this turns a name into key actions on the desktop
// and keeps the modifiers and the mouse button the remote side holds, so
// that all of them can be released when control ends. viewerType: 0 for a controlling peer on
// Windows, 1 for any other platform ("command" and "context" then hold Ctrl,
// "ctrl" is ignored, and Caps Lock is pressed again at its key-up).
//
// Names are compared case-sensitively. A name not in the vocabulary presses
// the key of its first character without modifiers (so "Enter" presses the
// key of "E", and "A" types "a" unless Shift is held).
//
// GUI thread.
class InputInjection {
 public:
  // injector: where the actions go; the desktop's one when null.
  explicit InputInjection(Platform::InputInjector *injector = nullptr);

  // Controlling side: the name of a Qt key code; "Key" for codes without one
  // (the canvas then sends the key's own character).
  static QString keyNameFromQtKey(int qtKey);
  // 27 for "escape" (how the Esc of the remote side is recognised); -1 otherwise.
  static int virtualKeyFromName(const QString &name);

  // Controlled side: a key-down event, and a key-up event (which acts only
  // for modifiers and Caps Lock).
  void GenerateKey(const char *name, int viewerType);
  void sendModifierKey(const char *name, int viewerType);
  // Releases every key and mouse button the remote side holds down.
  void releaseHeldInput();

  // Pixels of the whole desktop.
  void mouseMoveTo(int x, int y);
  void mouseLeftDown();
  void mouseLeftUp();
  void mouseLeftClick();
  void mouseRightClick();

 private:
  void press(uint32_t keysym);
  void hold(uint32_t keysym);
  void release(uint32_t keysym);

  Platform::InputInjector *m_injector;
  std::set<uint32_t> m_held;
  // The left button is down (a drag of the remote side).
  bool m_leftButtonHeld = false;
};
