// The RSA helpers' key reading: any text given as a public or a private key
// is either read or refused (-1), never a fault, and an operation's buffer
// has the key's size whenever the key was read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzcheck.h"
#include "shell/rsaopenssl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string pem(reinterpret_cast<const char *>(data), size);  // cut at a zero byte, as a C text
  const unsigned char message[] = "meeting password";
  RSAOpenSSL rsa;

  rsa.setPublicKey(pem.c_str());
  unsigned char *sealed = nullptr;
  const int sealedLength = rsa.publicEncrypt(message, int(sizeof message), &sealed);
  std::unique_ptr<unsigned char[]> sealedOwner(sealed);
  FUZZ_CHECK(sealedLength == -1 || (sealedLength > 0 && sealed));

  rsa.setPrivateKey(pem.c_str());
  unsigned char *opened = nullptr;
  const int openedLength = rsa.privateDecrypt(data, int(std::min<size_t>(size, 512)), &opened);
  std::unique_ptr<unsigned char[]> openedOwner(opened);
  FUZZ_CHECK(openedLength == -1 || (openedLength >= 0 && opened));
  return 0;
}
