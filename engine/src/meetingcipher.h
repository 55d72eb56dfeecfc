#pragma once

// The meeting password as the simulated service keeps it. A client sends the
// password RSA-enciphered under the service's public key (PKCS#1 v1.5,
// Base64) together with a 16-byte key of its own, enciphered the same way;
// the service hands the password back enciphered with that key (AES-128 in
// ECB mode over the zero-padded text, Base64), which only that client can
// read. Reentrant; any thread.

#include <optional>
#include <string>

namespace qv {

// The bytes that Base64 text enciphered under the PEM private key hide;
// nothing when the key or the text cannot be read.
std::optional<std::string> rsaDecryptBase64(const std::string &privateKeyPem, const std::string &base64);

// AES-128-ECB of the zero-padded text under a 16-byte key, as Base64; empty
// for an empty text.
std::string aesEcbEncryptBase64(const std::string &key16, const std::string &plain);

}  // namespace qv
