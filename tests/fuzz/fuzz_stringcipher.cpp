// The string cipher's decryption of arbitrary text under an arbitrary key
// ends without a fault; and what it enciphers comes back, up to the first
// zero byte (the cipher's zero padding).
//
// Input: a key length byte, the key, then the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzcheck.h"
#include "shell/stringcipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const size_t keyLength = std::min<size_t>(data[0] % 33, size - 1);
  const std::string key(reinterpret_cast<const char *>(data + 1), keyLength);
  const std::string text(reinterpret_cast<const char *>(data + 1 + keyLength), size - 1 - keyLength);
  decryptString(key, text);

  const std::string plain = text.substr(0, text.find('\0'));
  FUZZ_CHECK(decryptString(key, encryptString(key, plain)) == plain);
  return 0;
}
