/*
 * Reduces the raw mouse events of a desktop-wide hook to drag notices by remembering the left
 * button's state between events. A non-null hook pointer means installed.
 */
#include "shell/mousedraghook.h"

#include "platform/mousehook.h"
#include "shell/platformbridge.h"
#include "shell/writelog.h"

void MouseDragHook::createHook() {
  if (m_mouseHook) return;  // one hook per share session
  // A release that came while no hook was installed went unseen, so the old state cannot be kept.
  m_leftButtonDown = false;
  m_mouseHook = PlatformBridge::windowSystem()->createMouseHook(this);
  if (!m_mouseHook) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Failed to set hook");
    return;
  }
  connect(m_mouseHook, &Platform::MouseHook::sig_mouseEvent, this,
          [this](Platform::MouseHook::Action action) { onMouseHookAction(action); });
  TRACE_LOG(LOG_SEVERITY_INFO, "Hook Established");
}

void MouseDragHook::onMouseHookAction(int action) {
  switch (action) {
    case Platform::MouseHook::Move:
      if (m_leftButtonDown) emit sig_mouseMoved();
      break;
    case Platform::MouseHook::LeftDown:
      m_leftButtonDown = true;
      break;
    case Platform::MouseHook::LeftUp:
      m_leftButtonDown = false;
      break;
  }
}

void MouseDragHook::destroyHook() {
  if (!m_mouseHook) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "destroyHook");
  delete m_mouseHook;
  // Cleared so that createHook() can install again and a second destroyHook() does nothing.
  m_mouseHook = nullptr;
}
