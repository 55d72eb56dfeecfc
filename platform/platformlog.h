#pragma once

// The platform layer's trace lines. The layer sits below the shell, so it
// hands its lines to a sink the shell installs (the program's trace log);
// without a sink they are dropped. Callable from any thread.
namespace Platform {

// Same shape and levels as the program's trace log (1 debug .. 4 error);
// function is the caller's signature as the compiler spells it.
typedef void (*LogSink)(int severity, const char *file, const char *function, int line,
                        const char *text);

void setLogSink(LogSink sink);

void log(int severity, const char *file, const char *function, int line, const char *format, ...)
    __attribute__((format(printf, 5, 6)));

// Logs "<feature> is unavailable: <reason>" at level 2 the first time a
// feature is asked for in this process, and nothing on later calls.
void logUnavailableOnce(const char *feature, const char *reason);

}  // namespace Platform

// The calling function's signature goes along; the sink shortens it to its
// qualified name.
#define PLATFORM_LOG(severity, ...) Platform::log((severity), __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
