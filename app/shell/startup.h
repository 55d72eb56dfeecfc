#pragma once

// The main program's start-up, launch-mode dispatch and event loop.
// Runs on the GUI thread; returns the process exit code.
int plixConferenceMain(int argc, char **argv);
