/*
 * Switches the window system's compositor through one static flag, which starts false, so an
 * enable without an earlier disable does nothing.
 */
#include "shell/desktopcomposition.h"

#include "shell/platformbridge.h"

bool DesktopComposition::s_wasEnabled = false;

void DesktopComposition::disable() {
  Platform::WindowSystem *windowSystem = PlatformBridge::windowSystem();
  s_wasEnabled = windowSystem->isCompositionEnabled();
  if (s_wasEnabled) windowSystem->setCompositionEnabled(false);
}

void DesktopComposition::enable() {
  if (s_wasEnabled) PlatformBridge::windowSystem()->setCompositionEnabled(true);
}
