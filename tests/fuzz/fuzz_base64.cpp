// Base64 of arbitrary text: the lenient decoder takes any input without a
// fault, and the encoding of any bytes decodes back to them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzcheck.h"
#include "shell/stringcipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);
  const std::string decoded = base64Decode(input);
  FUZZ_CHECK(decoded.size() <= input.size() * 3 / 4 + 2);
  const std::string encoded = base64Encode(data, unsigned(size));
  FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4);
  FUZZ_CHECK(base64Decode(encoded) == input);
  FUZZ_CHECK(base64Decode(base64Encode(reinterpret_cast<const unsigned char *>(decoded.data()),
                                       unsigned(decoded.size()))) == decoded);
  return 0;
}
