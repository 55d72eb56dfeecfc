/*
 * Hands out the one Timings object, built with its defaults on first use.
 */
#include "shell/timings.h"

Timings &Timings::instance() {
  static Timings timings;
  return timings;
}
