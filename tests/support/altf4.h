#pragma once

#include <QtGlobal>

namespace TestSupport {

// Closes the X window as a user does with the window manager: activates it
// and presses Alt+F4, which openbox answers with a close request
// (WM_DELETE_WINDOW) to the window. Serves the test's events while xdotool
// runs; true when xdotool did both. Needs the test's X display with openbox.
bool pressAltF4(quintptr window);

}  // namespace TestSupport
