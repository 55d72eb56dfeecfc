/*
 * Routes each hot key through the shared LaunchState to at most one window, the first that exists
 * and holds the controller; with neither, Escape does nothing.
 */
#include "shell/apphotkeyhandler.h"

#include "shell/launchmodes.h"

void AppHotKeyHandler::onESCKeyPressed() {
  LaunchState &state = LaunchState::instance();
  if (state.homeWindow && state.homeWindow->holdsController())
    state.homeWindow->escapeHotKeyPressed();
  else if (state.remotePresenterWindow && state.remotePresenterWindow->holdsController())
    state.remotePresenterWindow->escapeHotKeyPressed();
}

void AppHotKeyHandler::onCtrlShiftSKeyPressed() {
  LaunchState &state = LaunchState::instance();
  // Flips even when neither window holds the controller, so the next press sends the opposite
  // value.
  state.hideAll = !state.hideAll;
  if (state.homeWindow && state.homeWindow->holdsController())
    state.homeWindow->setHideAllWindows(state.hideAll);
  else if (state.remotePresenterWindow && state.remotePresenterWindow->holdsController())
    state.remotePresenterWindow->setAppHideState(state.hideAll);
}
