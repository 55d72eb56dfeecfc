#pragma once

#include <memory>

#include "shell/rsacryptoalgorithm.h"

// RSA with PKCS#1 v1.5 padding on OpenSSL, the padding the meeting service
// speaks. Keys are kept as PEM text and read for each operation: the public
// key as SubjectPublicKeyInfo ("BEGIN PUBLIC KEY"), the private key as
// traditional or PKCS#8 PEM without pass phrase (a key that has one is
// refused, never prompted for). Each object is used by one thread at a time;
// separate objects may work in parallel.
class RSAOpenSSL final : public RSACryptoAlgorithm {
 public:
  RSAOpenSSL();
  ~RSAOpenSSL();
  RSAOpenSSL(const RSAOpenSSL &) = delete;
  RSAOpenSSL &operator=(const RSAOpenSSL &) = delete;

  // Copies of the zero-terminated PEM texts; null forgets the key. The
  // private key's copy is wiped when it is replaced or the object goes.
  void setPrivateKey(const char *pem) override;
  void setPublicKey(const char *pem) override;

  // Encrypts at most the key's size in bytes less 11 (245 for a 2048-bit
  // key); the result is exactly the key's size. Decrypts one such block.
  // *out becomes a zeroed buffer of the key's size as soon as the key has
  // been read, also when the operation then fails, and null before that.
  // Failures (unreadable key, data that does not fit, a block that does not
  // decrypt) give -1 and are logged without the data.
  int publicEncrypt(const unsigned char *data, int length, unsigned char **out) override;
  int privateDecrypt(const unsigned char *data, int length, unsigned char **out) override;

 private:
  void wipePrivateKey();

  std::unique_ptr<char[]> m_privateKey;
  std::unique_ptr<char[]> m_publicKey;
};
