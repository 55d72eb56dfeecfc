#pragma once

#include <cstring>

#include "shell/writelog.h"

// The calling function's name without its classes, for log texts that carry
// it: TraceMethod(__PRETTY_FUNCTION__).name() in "void A::B::f(int)" gives
// "f", which lives to the end of the full expression. Any thread.
class TraceMethod {
 public:
  explicit TraceMethod(const char *prettyFunction) : m_function(prettyFunction) {}
  const char *name() const {
    const char *name = m_function;
    const char *colon = strrchr(name, ':');
    return colon ? colon + 1 : name;
  }

 private:
  TraceFunction m_function;
};
