#pragma once

#include <string>

// Keys derived from secrets, as the meeting service expects them. Any thread.
class KeyDerivation {
 public:
  // PBKDF2-HMAC-SHA1 of input under the salt of the configuration key
  // "MeetingKeySalt", 1000 iterations, 16 bytes into out; returns 16, or 0
  // for an empty input or a missing salt (out untouched).
  static int deriveKey(unsigned char out[16], std::string input);
  // PBKDF2-HMAC-SHA1 of password under salt, 1000 iterations, 16 bytes as 32
  // upper-case hex digits.
  static std::string hashPassword(std::string salt, std::string password);
  // decryptString(key, base64).
  static std::string decryptWithKey(std::string key, std::string base64);
};
