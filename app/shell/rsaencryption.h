#pragma once

#include <QString>

// RSA with the meeting service's public key: PKCS#1 v1.5 padding under a
// public key in PEM text (SubjectPublicKeyInfo), as Base64 text. Any thread.
class RsaEncryption {
 public:
  // Of the Latin-1 bytes of text (other characters become "?"), or of length
  // raw bytes. A null text when the key cannot be read or the input is longer
  // than the key allows (its size in bytes less 11); the reason goes to the
  // trace log.
  static QString encryptWithPublicKey(QString publicKeyPem, QString text);
  static QString encryptBytesWithPublicKey(QString publicKeyPem, const char *data, int length);
};
