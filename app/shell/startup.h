#pragma once

#include "shell/launchwindows.h"

// The main program's start-up, launch-mode dispatch and event loop. The
// windows of the launch modes come from the given factories. Runs on the GUI
// thread; returns the event loop's exit code, or 0 when another instance runs.
int plixConferenceMain(int argc, char **argv, const LaunchWindows &windows);

// Chooses Qt's high-DPI scaling from the user preference
// "OverrideHighDPIScale" (absent: scaling on) and records the choice as
// "EnableHighDpiScaling". Runs before the application object exists.
void setupHighDpi();
