#pragma once

#include "platform/windowsystem.h"

// The shell's way into the platform layer: the platform's trace lines go to
// the program's trace log once anything of the shell has asked for a
// platform service. Any thread.
namespace PlatformBridge {

// Platform::windowSystem(), with the platform's trace lines routed to the
// trace log.
Platform::WindowSystem *windowSystem();

// Routes the platform's trace lines to the trace log; repeated calls do
// nothing more.
void installTraceLog();

}  // namespace PlatformBridge
