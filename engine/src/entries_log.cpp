// The program's trace log: ScreenShareLoggingStart opens the daily file the
// program names, ScreenShareLog appends one line per call (from any thread)
// when its severity reaches the configured one (0 writes everything).

#include <pthread.h>
#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "engine/quorvantis_entrypoints.h"

namespace {

struct TraceFile {
  std::mutex mutex;
  FILE *file = nullptr;
  int severity = 0;
};

TraceFile &traceFile() {
  // Never destroyed: lines may still arrive while the process exits.
  static TraceFile *trace = new TraceFile();
  return *trace;
}

const char *levelName(int severity) {
  switch (severity) {
    case 1: return "DEBUG";
    case 2: return "INFO";
    case 3: return "WARNING";
    case 4: return "ERROR";
    default: return "TRACE";
  }
}

}  // namespace

void ScreenShareLoggingStart(int severity, const char *logFilePath) {
  try {
    TraceFile &trace = traceFile();
    std::lock_guard<std::mutex> lock(trace.mutex);
    if (trace.file) std::fclose(trace.file);
    trace.file = logFilePath ? std::fopen(logFilePath, "a") : nullptr;
    trace.severity = severity;
  } catch (...) {
  }
}

void ScreenShareLoggingStop() {
  try {
    TraceFile &trace = traceFile();
    std::lock_guard<std::mutex> lock(trace.mutex);
    if (trace.file) std::fclose(trace.file);
    trace.file = nullptr;
  } catch (...) {
  }
}

void ScreenShareLog(int severity, const char *sourceFile, const char *function, int line, const char *text) {
  try {
    TraceFile &trace = traceFile();
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    std::lock_guard<std::mutex> lock(trace.mutex);
    if (!trace.file || severity < trace.severity) return;
    std::fprintf(trace.file, "%02d:%02d:%02d.%03d [%s] [%lu] %s (%s:%d) %s\n", local.tm_hour, local.tm_min,
                 local.tm_sec, int(now.tv_usec / 1000), levelName(severity),
                 static_cast<unsigned long>(pthread_self()), function ? function : "", sourceFile ? sourceFile : "",
                 line, text ? text : "");
    std::fflush(trace.file);
  } catch (...) {
  }
}
