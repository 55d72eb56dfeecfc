#pragma once

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>

// The proxy credential fields the engine's channels hand to their HTTP-error
// callbacks: fixed-size, NUL-terminated narrow texts. Any thread.
namespace CredentialField {

// The text of a field, read up to its NUL or its end.
inline QString read(const char *field, size_t size) { return QString::fromUtf8(field, int(strnlen(field, size))); }

// Writes text into a field of size bytes, cut before the UTF-8 character
// that would not fit, and NUL-terminated.
inline void write(char *field, size_t size, const std::string &text) {
  if (!field || size == 0) return;
  size_t length = std::min(text.size(), size - 1);
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

}  // namespace CredentialField
