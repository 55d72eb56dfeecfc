#pragma once

#include "shell/writelog.h"

// Entry of an operation whose behaviour is not part of this build yet: the
// call is logged and does nothing else. Any thread.
inline void logPendingFeature(const char *function) {
  writeLog(LOG_SEVERITY_INFO, __FILE__, function, __LINE__, "%s: not available in this build", function);
}

// Defines PENDING_CLASS::signature (the source defines PENDING_CLASS) as such
// an entry, named from the code.
#define PENDING(signature) \
  void PENDING_CLASS::signature { logPendingFeature(TRACE_FUNCTION); }
