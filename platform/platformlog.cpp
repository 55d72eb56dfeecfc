/*
 * Formats trace lines and passes them to one process-wide sink, dropping them while none is set.
 */
#include "platform/platformlog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace Platform {

namespace {

std::atomic<LogSink> g_sink{nullptr};
std::mutex g_unavailableMutex;
std::set<std::string> g_reportedUnavailable;

void vlog(int severity, const char *file, const char *function, int line, const char *format,
          va_list args) {
  // Loaded once, so a concurrent setLogSink() cannot change the pointer between the test and the
  // call.
  const LogSink sink = g_sink.load();
  if (!sink) return;
  va_list measure;
  // Measuring consumes an argument list, so it works on a copy and leaves args for the second
  // pass. A 34-character line gets a 35-byte buffer for the terminator, then is trimmed to 34.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  sink(severity, file, function, line, text.c_str());
}

}  // namespace

void setLogSink(LogSink sink) { g_sink.store(sink); }

void log(int severity, const char *file, const char *function, int line, const char *format, ...) {
  va_list args;
  va_start(args, format);
  vlog(severity, file, function, line, format, args);
  va_end(args);
}

void logUnavailableOnce(const char *feature, const char *reason) {
  {
    std::lock_guard<std::mutex> lock(g_unavailableMutex);
    // The lock ends before logging, so the sink runs without holding this mutex.
    if (!g_reportedUnavailable.insert(feature).second) return;
  }
  PLATFORM_LOG(2, "%s is unavailable: %s", feature, reason);
}

}  // namespace Platform
