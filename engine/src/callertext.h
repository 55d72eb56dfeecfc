#pragma once

#include <algorithm>
#include <cstring>
#include <string>

namespace qv {

// A caller's text; a null pointer is the empty text.
inline std::string textOf(const char *text) { return text ? std::string(text) : std::string(); }

// Hands a text to a caller's buffer of size bytes: copies what fits, NUL
// included, and returns the size the whole text needs.
inline int copyToCaller(const std::string &text, char *buffer, int size) {
  if (buffer && size > 0) {
    const size_t copied = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return int(text.size() + 1);
}

}  // namespace qv
