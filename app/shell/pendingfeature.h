#pragma once

#include "shell/writelog.h"

// Entry of an operation whose behaviour is not part of this build yet: the
// call is logged and does nothing else. Any thread.
inline void logPendingFeature(const char *function) {
  writeLog(LOG_SEVERITY_INFO, __FILE__, function, __LINE__, "%s: not available in this build", function);
}

// Defines PENDING_CLASS::signature (the source defines PENDING_CLASS) as such an entry.
#define PENDING(signature, name) \
  void PENDING_CLASS::signature { logPendingFeature(PLIX_PENDING_TEXT(PENDING_CLASS) "::" name); }
#define PLIX_PENDING_TEXT(text) PLIX_PENDING_TEXT_(text)
#define PLIX_PENDING_TEXT_(text) #text
