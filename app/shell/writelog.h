#pragma once

// The trace log of all own code. writeLog formats the text and hands it to
// the engine library's log sink ("ScreenShareLog"), which writes the daily
// file; until the engine is loaded, trace lines are dropped.
// Callable from any thread.

enum LogSeverity {
  LOG_SEVERITY_DEBUG = 1,
  LOG_SEVERITY_INFO = 2,
  LOG_SEVERITY_WARNING = 3,
  LOG_SEVERITY_ERROR = 4,
};

// Shape of the engine's log entry point.
typedef void (*TraceLogSink)(int severity, const char *file, const char *function, int line,
                             const char *text);

void writeLog(int severity, const char *sourceFile, const char *function, int line,
              const char *format, ...) __attribute__((format(printf, 5, 6)));

// Set once by the binding that loads the engine (GUI thread); null drops lines.
void setTraceLogSink(TraceLogSink sink);
TraceLogSink traceLogSink();

// Shorthand for the common call: WRITE_LOG(LOG_SEVERITY_INFO, "Class::method", "fmt", ...)
#define WRITE_LOG(severity, function, ...) writeLog((severity), __FILE__, (function), __LINE__, __VA_ARGS__)
