#pragma once

#include <cstdarg>
#include <cstddef>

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

// writeLog under the name of the function the compiler says it was called
// from, trimmed to "Class::method" (see traceFunctionName). Any thread.
void writeTrace(int severity, const char *sourceFile, const char *prettyFunction, int line,
                const char *format, ...) __attribute__((format(printf, 5, 6)));

// writeTrace's line handed to another sink (the stream viewers' own, say);
// a null sink drops it. Any thread.
void writeTraceTo(TraceLogSink sink, int severity, const char *sourceFile, const char *prettyFunction, int line,
                  const char *format, va_list args) __attribute__((format(printf, 6, 0)));

// The qualified name inside a compiler-made signature: "void A::B::f(int) const"
// and "A::f(int)::<lambda()>" give "A::B::f" and "A::f". The name is copied
// into buffer (cut to its size) and buffer is returned.
const char *traceFunctionName(const char *prettyFunction, char *buffer, size_t size);

// The common call, named from the code: TRACE_LOG(LOG_SEVERITY_INFO, "fmt", ...)
#define TRACE_LOG(severity, ...) writeTrace((severity), __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)

// A function's name as traceFunctionName gives it, from its
// __PRETTY_FUNCTION__, for lines that carry the name in their text (a
// request's entry line names the request's method). Any thread.
class TraceFunction {
 public:
  explicit TraceFunction(const char *prettyFunction) { traceFunctionName(prettyFunction, m_name, sizeof m_name); }
  operator const char *() const { return m_name; }

 private:
  char m_name[256];
};
