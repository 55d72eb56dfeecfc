#pragma once

#include <QObject>

namespace Platform {
class MouseHook;
}

// The global mouse hook of an application share: while installed,
// sig_mouseMoved() follows every pointer motion made with the left button
// held, anywhere on the desktop. GUI thread.
class MouseDragHook : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Installs the hook; a second call while one is installed does nothing.
  void createHook();
  void destroyHook();

 signals:
  void sig_mouseMoved();

 private:
  void onMouseHookAction(int action);

  Platform::MouseHook *m_mouseHook = nullptr;
  bool m_leftButtonDown = false;
};
