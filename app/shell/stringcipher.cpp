/*
 * Implements Base64, SHA-1, HMAC, PBKDF2 and an AES string cipher, each layer built on the ones
 * before it. sha1() pads its input and feeds it to sha1Block(), hmacSha1() calls sha1() twice, and
 * PBKDF2 repeats whatever function it is given. The cipher pads text to whole blocks, runs
 * aesEcb() over them and carries the result as Base64. No state is kept between calls; PBKDF2
 * works in a scratch buffer that the caller owns.
 */
#include "shell/stringcipher.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const std::string kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr unsigned kDigestSize = 20;
constexpr unsigned kHmacBlockSize = 64;
constexpr size_t kCipherBlockSize = 16;

// Gives the 6-bit value of a character, or -1 for one outside the alphabet. "=" also gives -1,
// which is how decoding stops at the padding.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// bits must lie between 1 and 31, as a shift by 32 is undefined; the callers use 1, 5 and 30.
uint32_t rotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// Mixes one 64-byte block into the running state. The bytes are assembled into words high byte
// first, so the result does not depend on the machine's byte order.
void sha1Block(const unsigned char *block, uint32_t state[5]) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
           uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
  for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotateLeft(b, 30);
    b = a;
    a = next;
  }
  // The result is added to the old state rather than replacing it, which chains each block to
  // those before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

// The 16-byte AES key: the first 16 bytes of key, padded with zero bytes.
std::vector<unsigned char> aesKey(const std::string &key) {
  std::vector<unsigned char> block(kCipherBlockSize, 0);
  std::memcpy(block.data(), key.data(), std::min(key.size(), kCipherBlockSize));
  return block;
}

// Runs AES-128-ECB without padding over whole blocks, in place.
void aesEcb(const std::string &key, bool encrypt, std::vector<unsigned char> &data) {
  if (data.empty()) return;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  const std::vector<unsigned char> keyBlock = aesKey(key);
  int produced = 0;
  if (!context ||
      EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, keyBlock.data(), nullptr,
                        encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
      EVP_CipherUpdate(context.get(), data.data(), &produced, data.data(), int(data.size())) != 1) {
    // A failure leaves zeros in the buffer, so encryptString does not pass plain text on as if
    // enciphered, and decryptString returns empty text.
    std::fill(data.begin(), data.end(), 0);
  }
}

size_t roundUpToBlock(size_t length) {
  // Lengths 1 and 16 give 16, 17 gives 32, and 0 stays 0.
  return (length + kCipherBlockSize - 1) / kCipherBlockSize * kCipherBlockSize;
}

}  // namespace

std::string base64Encode(const unsigned char *data, unsigned length) {
  std::string text;
  text.reserve((length + 2) / 3 * 4);
  for (unsigned i = 0; i < length; i += 3) {
    const unsigned remaining = length - i;
    // Up to three bytes are lined up at the top of 24 bits and read out as four 6-bit values. The
    // single byte 0x4D gives 19, 16 and two pads: "TQ==".
    uint32_t group = uint32_t(data[i]) << 16;
    if (remaining > 1) group |= uint32_t(data[i + 1]) << 8;
    if (remaining > 2) group |= data[i + 2];
    text += kBase64Alphabet[(group >> 18) & 63];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += remaining > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=';
    text += remaining > 2 ? kBase64Alphabet[group & 63] : '=';
  }
  return text;
}

std::string base64Decode(const std::string &text) {
  std::string bytes;
  uint32_t group = 0;
  int count = 0;
  for (char c : text) {
    const int value = base64Value(c);
    if (value < 0) break;
    group = group << 6 | uint32_t(value);
    if (++count == 4) {
      bytes += char(group >> 16);
      bytes += char(group >> 8);
      bytes += char(group);
      group = 0;
      count = 0;
    }
  }
  if (count >= 2) {
    // Moves a short group up to where a full one would lie. "TQ" leaves 0x4D0, shifted by 12 to
    // 0x4D0000, whose top byte is 0x4D.
    group <<= 6 * (4 - count);
    bytes += char(group >> 16);
    if (count == 3) bytes += char(group >> 8);
  }
  return bytes;
}

void sha1(const unsigned char *data, int length, unsigned char *digest) {
  uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const size_t size = length > 0 ? size_t(length) : 0;
  // Leaves room for the 0x80 marker and the 8-byte length: 55 bytes still fit one block of 64,
  // while 56 need 128.
  const size_t paddedSize = (size + 8) / 64 * 64 + 64;
  std::vector<unsigned char> padded(paddedSize, 0);
  if (size) std::memcpy(padded.data(), data, size);
  padded[size] = 0x80;
  const uint64_t bitLength = uint64_t(size) * 8;
  // The length in bits fills the last eight bytes, lowest byte at the very end.
  for (int i = 0; i < 8; ++i) padded[paddedSize - 1 - i] = static_cast<unsigned char>(bitLength >> (8 * i));
  for (size_t offset = 0; offset < paddedSize; offset += 64) sha1Block(padded.data() + offset, state);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<unsigned char>(state[i] >> (24 - 8 * j));
}

void hmacSha1(const unsigned char *key, unsigned keyLength, const unsigned char *message,
              unsigned messageLength, unsigned char *mac) {
  unsigned char keyBlock[kHmacBlockSize] = {};
  // A key longer than a block is replaced by its 20-byte digest. In either case the rest of
  // keyBlock stays zero.
  if (keyLength > kHmacBlockSize)
    sha1(key, int(keyLength), keyBlock);
  else if (keyLength)
    std::memcpy(keyBlock, key, keyLength);

  std::vector<unsigned char> inner(kHmacBlockSize + messageLength);
  for (unsigned i = 0; i < kHmacBlockSize; ++i) inner[i] = keyBlock[i] ^ 0x36;
  if (messageLength) std::memcpy(inner.data() + kHmacBlockSize, message, messageLength);
  unsigned char outer[kHmacBlockSize + kDigestSize];
  // The inner digest goes straight behind the space for the outer pad, so the second hash runs
  // over one contiguous buffer.
  sha1(inner.data(), int(inner.size()), outer + kHmacBlockSize);
  for (unsigned i = 0; i < kHmacBlockSize; ++i) outer[i] = keyBlock[i] ^ 0x5c;
  sha1(outer, int(sizeof outer), mac);  // mac may alias message: it is written last
}

void pbkdf2Block(Pbkdf2Prf prf, unsigned hLen, const unsigned char *password, int passwordLength,
                 const unsigned char *salt, int saltLength, unsigned iterations, int blockIndex,
                 unsigned char *out, unsigned char *scratch) {
  // scratch: salt || INT(blockIndex), then U of hLen bytes.
  const unsigned messageLength = unsigned(saltLength) + 4;
  unsigned char *message = scratch;
  unsigned char *u = scratch + messageLength;
  // memmove allows the salt to overlap the scratch buffer.
  if (saltLength > 0) std::memmove(message, salt, size_t(saltLength));
  for (int i = 0; i < 4; ++i) message[saltLength + i] = static_cast<unsigned char>(uint32_t(blockIndex) >> (24 - 8 * i));

  prf(password, unsigned(passwordLength), message, messageLength, u);
  std::memcpy(out, u, hLen);
  // The call above counts as the first iteration, so 1000 iterations make 999 passes here.
  for (unsigned round = 1; round < iterations; ++round) {
    // u is both message and output, so a prf passed in must finish reading its message before it
    // writes the result, as hmacSha1 does.
    prf(password, unsigned(passwordLength), u, hLen, u);
    for (unsigned i = 0; i < hLen; ++i) out[i] ^= u[i];
  }
}

void pbkdf2(Pbkdf2Prf prf, unsigned hLen, const unsigned char *password, int passwordLength,
            const unsigned char *salt, int saltLength, unsigned iterations, unsigned char *out,
            unsigned outLength, unsigned char *scratch) {
  // hLen must not be zero. With hLen 20, an outLength of 50 gives two whole blocks and a rest of
  // 10; an outLength of 16 gives no whole block and a rest of 16.
  const unsigned wholeBlocks = outLength / hLen;
  for (unsigned block = 0; block < wholeBlocks; ++block)
    pbkdf2Block(prf, hLen, password, passwordLength, salt, saltLength, iterations, int(block + 1),
                out + block * hLen, scratch);
  const unsigned rest = outLength % hLen;
  if (rest == 0) return;
  // The last block is built behind the salt, the 4-byte index and U, because out has no room for
  // all hLen bytes. This is why scratch needs hLen twice.
  unsigned char *lastBlock = scratch + saltLength + 4 + hLen;
  pbkdf2Block(prf, hLen, password, passwordLength, salt, saltLength, iterations,
              int(wholeBlocks + 1), lastBlock, scratch);
  std::memcpy(out + wholeBlocks * hLen, lastBlock, rest);
}

std::string encryptString(const std::string &key, const std::string &plain) {
  if (plain.empty()) return std::string();
  // Text that already fills whole blocks gets no extra one: 16 bytes give 24 Base64 characters, 17
  // bytes give 44.
  std::vector<unsigned char> buffer(roundUpToBlock(plain.size()), 0);
  std::memcpy(buffer.data(), plain.data(), plain.size());
  aesEcb(key, true, buffer);
  return base64Encode(buffer.data(), unsigned(buffer.size()));
}

std::string decryptString(const std::string &key, const std::string &text) {
  const std::string cipher = base64Decode(text);
  // Decoded input that does not end on a block boundary is filled up with zeros, since aesEcb
  // works on whole blocks.
  std::vector<unsigned char> buffer(roundUpToBlock(cipher.size()), 0);
  if (!cipher.empty()) std::memcpy(buffer.data(), cipher.data(), cipher.size());
  aesEcb(key, false, buffer);

  std::string plain;
  for (size_t offset = 0; offset < buffer.size(); offset += kCipherBlockSize) {
    const char *block = reinterpret_cast<const char *>(buffer.data() + offset);
    // The length is capped at 16 because a full block has no zero byte to stop at. The cut applies
    // to every block, so plain text with zero bytes of its own does not come back whole.
    plain.append(block, strnlen(block, kCipherBlockSize));
  }
  return plain;
}
