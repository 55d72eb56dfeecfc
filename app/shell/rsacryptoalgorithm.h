#pragma once

// An RSA cipher over PEM keys. The buffer an operation stores in *out
// belongs to the caller, who releases it with delete[]. Implementations are
// used and destroyed through their own type.
class RSACryptoAlgorithm {
 public:
  virtual void setPrivateKey(const char *pem) = 0;
  virtual void setPublicKey(const char *pem) = 0;
  // Both give the number of bytes written to *out, or -1 on failure.
  virtual int publicEncrypt(const unsigned char *data, int length, unsigned char **out) = 0;
  virtual int privateDecrypt(const unsigned char *data, int length, unsigned char **out) = 0;

 protected:
  ~RSACryptoAlgorithm() = default;
};
