/*
 * Routes the platform layer's log lines into writeTrace and does so before handing out the window
 * system.
 */
#include "shell/platformbridge.h"

#include "platform/platformlog.h"
#include "shell/writelog.h"

namespace PlatformBridge {

namespace {

void forwardToTraceLog(int severity, const char *file, const char *prettyFunction, int line,
                       const char *text) {
  // Passed through "%s", so percent signs in the text are not read as format directives.
  writeTrace(severity, file, prettyFunction, line, "%s", text);
}

}  // namespace

void installTraceLog() { Platform::setLogSink(forwardToTraceLog); }

Platform::WindowSystem *windowSystem() {
  installTraceLog();
  return Platform::windowSystem();
}

}  // namespace PlatformBridge
