/*
 * Encrypts text or raw bytes with a short-lived RSAOpenSSL object and returns the result as
 * Base64; text joins the byte path after its Latin-1 conversion.
 */
#include "shell/rsaencryption.h"

#include <memory>

#include "shell/rsaopenssl.h"
#include "shell/stringcipher.h"

QString RsaEncryption::encryptWithPublicKey(QString publicKeyPem, QString text) {
  const QByteArray bytes = text.toLatin1();
  return encryptBytesWithPublicKey(publicKeyPem, bytes.constData(), bytes.size());
}

QString RsaEncryption::encryptBytesWithPublicKey(QString publicKeyPem, const char *data, int length) {
  RSAOpenSSL rsa;
  rsa.setPublicKey(publicKeyPem.toLatin1().constData());
  unsigned char *out = nullptr;
  const int written = rsa.publicEncrypt(reinterpret_cast<const unsigned char *>(data), length, &out);
  // Takes ownership before the check, because a failed operation can still leave a buffer in out.
  const std::unique_ptr<unsigned char[]> encrypted(out);
  if (written <= 0) return QString();
  return QString::fromStdString(base64Encode(encrypted.get(), unsigned(written)));
}
