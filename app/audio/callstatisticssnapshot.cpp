/*
 * Shortens large counters to a few characters for display.
 */
#include "audio/callstatisticssnapshot.h"

#include <cstdio>

// Digits are cut off, not rounded: 1999 gives "1.9K" and 999999 gives "999.9K". The zero padding
// makes 1050000 "1.05M", not "1.5M".
std::string shortCountText(uint64_t value) {
  char text[32];
  if (value < 1000)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else if (value < 1000000)
    std::snprintf(text, sizeof text, "%d.%dK", static_cast<int>(value / 1000),
                  static_cast<int>(value % 1000 / 100));
  else
    std::snprintf(text, sizeof text, "%d.%02dM", static_cast<int>(value / 1000000),
                  static_cast<int>(value % 1000000 / 10000));
  return text;
}
