#include "shell/writelog.h"

#include <atomic>
#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

std::atomic<TraceLogSink> g_sink{nullptr};

// A line that still fails to format at this size is dropped.
constexpr size_t kMaxTraceLineBytes = 1 << 20;

// The build names a source by its absolute path (the sources compiled in
// batches) or by its path from the build folder; the log names it from the
// top of the tree ("app/shell/writelog.cpp").
#ifndef PLIX_SOURCE_ROOT
#define PLIX_SOURCE_ROOT ""
#define PLIX_SOURCE_FROM_BUILD ""
#endif
const char *treeRelative(const char *sourceFile) {
  if (!sourceFile) return sourceFile;
  const std::string_view file(sourceFile);
  for (const std::string_view root : {std::string_view(PLIX_SOURCE_ROOT), std::string_view(PLIX_SOURCE_FROM_BUILD)})
    if (!root.empty() && file.substr(0, root.size()) == root) return sourceFile + root.size();
  return sourceFile;
}

// Formats the line and hands it to the sink; a line that cannot be
// formatted within kMaxTraceLineBytes is dropped.
void writeFormatted(TraceLogSink sink, int severity, const char *sourceFile, const char *function, int line,
                    const char *format, va_list args) {
  std::vector<char> buffer(1024);
  for (;;) {
    va_list attempt;
    va_copy(attempt, args);
    const int needed = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
    va_end(attempt);
    if (needed >= 0 && static_cast<size_t>(needed) < buffer.size()) break;
    const size_t next = needed >= 0 ? static_cast<size_t>(needed) + 1 : buffer.size() * 2;
    if (next > kMaxTraceLineBytes) return;
    buffer.resize(next);
  }
  sink(severity, treeRelative(sourceFile), function, line, buffer.data());
}

}  // namespace

void setTraceLogSink(TraceLogSink sink) { g_sink.store(sink); }

TraceLogSink traceLogSink() { return g_sink.load(); }

void writeLog(int severity, const char *sourceFile, const char *function, int line,
              const char *format, ...) {
  TraceLogSink sink = g_sink.load();
  if (!sink) return;
  va_list args;
  va_start(args, format);
  writeFormatted(sink, severity, sourceFile, function, line, format, args);
  va_end(args);
}

void writeTrace(int severity, const char *sourceFile, const char *prettyFunction, int line,
                const char *format, ...) {
  va_list args;
  va_start(args, format);
  writeTraceTo(g_sink.load(), severity, sourceFile, prettyFunction, line, format, args);
  va_end(args);
}

void writeTraceTo(TraceLogSink sink, int severity, const char *sourceFile, const char *prettyFunction, int line,
                  const char *format, va_list args) {
  if (!sink) return;
  char function[256];
  traceFunctionName(prettyFunction, function, sizeof function);
  writeFormatted(sink, severity, sourceFile, function, line, format, args);
}

const char *traceFunctionName(const char *prettyFunction, char *buffer, size_t size) {
  if (size == 0) return buffer;
  const std::string_view signature(prettyFunction);
  // The argument list opens at the first '(' outside template brackets.
  size_t open = std::string_view::npos;
  int angle = 0;
  for (size_t i = 0; i < signature.size(); ++i) {
    const char c = signature[i];
    if (c == '<') ++angle;
    else if (c == '>' && angle > 0) --angle;
    else if (c == '(' && angle == 0) {
      if (signature.substr(0, i).size() >= 8 && signature.substr(i - 8, 8) == "operator" &&
          signature.substr(i, 2) == "()")
        continue;
      open = i;
      break;
    }
  }
  if (open == std::string_view::npos) open = signature.size();
  // The name starts after the last space outside template brackets.
  size_t start = 0;
  angle = 0;
  for (size_t i = open; i-- > 0;) {
    const char c = signature[i];
    if (c == '>') ++angle;
    else if (c == '<' && angle > 0) --angle;
    else if ((c == ' ' || c == '*' || c == '&') && angle == 0) {
      start = i + 1;
      break;
    }
  }
  // Functions of an unnamed namespace are named as their file's own.
  constexpr std::string_view unnamed = "{anonymous}::";
  if (signature.substr(start, unnamed.size()) == unnamed) start += unnamed.size();
  const size_t length = std::min(open - start, size - 1);
  signature.copy(buffer, length, start);
  buffer[length] = '\0';
  return buffer;
}
