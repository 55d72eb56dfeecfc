#include "shell/writelog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

std::atomic<TraceLogSink> g_sink{nullptr};

// A line that still fails to format at this size is dropped.
constexpr size_t kMaxTraceLineBytes = 1 << 20;

}  // namespace

void setTraceLogSink(TraceLogSink sink) { g_sink.store(sink); }

TraceLogSink traceLogSink() { return g_sink.load(); }

void writeLog(int severity, const char *sourceFile, const char *function, int line,
              const char *format, ...) {
  TraceLogSink sink = g_sink.load();
  if (!sink) return;

  std::vector<char> buffer(1024);
  for (;;) {
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (needed >= 0 && static_cast<size_t>(needed) < buffer.size()) break;
    const size_t next = needed >= 0 ? static_cast<size_t>(needed) + 1 : buffer.size() * 2;
    if (next > kMaxTraceLineBytes) return;
    buffer.resize(next);
  }
  sink(severity, sourceFile, function, line, buffer.data());
}
