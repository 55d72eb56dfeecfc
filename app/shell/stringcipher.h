#pragma once

#include <string>

// Byte-string primitives behind the stored credentials, the credential hash
// and the enciphered values exchanged with the meeting service: Base64
// (RFC 4648), SHA-1, HMAC-SHA1, PBKDF2 and a string cipher (AES-128 in ECB
// mode with zero padding, Base64 output). Byte strings are std::string and
// may hold zero bytes. All functions are reentrant and callable from any
// thread; none reports an error.

// Base64 with the standard alphabet and "=" padding, no line breaks.
std::string base64Encode(const unsigned char *data, unsigned length);

// Lenient Base64: decodes up to the end, the first "=" or the first character
// outside the alphabet; a trailing group of 2 or 3 characters gives 1 or 2
// bytes, a single left-over character nothing.
std::string base64Decode(const std::string &text);

// SHA-1 of the input (inputs shorter than 2^29 bytes); 20 bytes out.
void sha1(const unsigned char *data, int length, unsigned char *digest);

// HMAC-SHA1 (RFC 2104); 20 bytes out.
void hmacSha1(const unsigned char *key, unsigned keyLength, const unsigned char *message,
              unsigned messageLength, unsigned char *mac);

// A pseudo-random function of the shape of hmacSha1.
typedef void (*Pbkdf2Prf)(const unsigned char *key, unsigned keyLength,
                          const unsigned char *message, unsigned messageLength,
                          unsigned char *out);

// PBKDF2 (RFC 8018) with the given prf of output length hLen. The scratch
// buffer holds at least 2 * hLen + saltLength + 4 bytes. An iteration count
// of 0 behaves like 1.
void pbkdf2(Pbkdf2Prf prf, unsigned hLen, const unsigned char *password, int passwordLength,
            const unsigned char *salt, int saltLength, unsigned iterations, unsigned char *out,
            unsigned outLength, unsigned char *scratch);

// One PBKDF2 block (blockIndex counts from 1) of hLen bytes into out.
void pbkdf2Block(Pbkdf2Prf prf, unsigned hLen, const unsigned char *password, int passwordLength,
                 const unsigned char *salt, int saltLength, unsigned iterations, int blockIndex,
                 unsigned char *out, unsigned char *scratch);

// AES-128-ECB of the zero-padded plain text under the first 16 bytes of key
// (a shorter key is padded with zero bytes); the result is Base64 text.
// An empty plain text gives empty text.
std::string encryptString(const std::string &key, const std::string &plain);

// Reverses encryptString; each block is cut at its first zero byte, so the
// zero padding disappears.
std::string decryptString(const std::string &key, const std::string &text);
