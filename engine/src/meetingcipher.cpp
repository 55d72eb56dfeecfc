/*
 * Deciphers RSA text and enciphers text with AES through OpenSSL, with Base64 on the enciphered
 * side of both. The two functions share no state, and each reports failure through its return
 * value.
 */
#include "meetingcipher.h"

#include <QByteArray>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace qv {

namespace {

// One deleter for the OpenSSL objects used here: the pointer type picks the matching free
// function, so early returns release what was already made.
struct OpenSslFree {
  void operator()(BIO *bio) const { BIO_free(bio); }
  void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
  void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
  void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// Serves as both the block size and the AES-128 key length, which are equal.
constexpr int kAesBlock = 16;

}  // namespace

std::optional<std::string> rsaDecryptBase64(const std::string &privateKeyPem, const std::string &base64) {
  const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(base64));
  std::unique_ptr<BIO, OpenSslFree> bio(BIO_new_mem_buf(privateKeyPem.data(), int(privateKeyPem.size())));
  if (!bio || data.isEmpty()) return std::nullopt;
  std::unique_ptr<EVP_PKEY, OpenSslFree> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!key) return std::nullopt;
  std::unique_ptr<EVP_PKEY_CTX, OpenSslFree> context(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  std::string plain(size_t(EVP_PKEY_get_size(key.get())), '\0');
  // Goes in as the room available, the key's full size, and comes back as the real length: with a
  // 2048-bit key, 256 bytes are offered and a 10-byte password leaves 10.
  size_t written = plain.size();
  if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char *>(&plain[0]), &written,
                       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size())) <= 0)
    return std::nullopt;
  plain.resize(written);
  return plain;
}

std::string aesEcbEncryptBase64(const std::string &key16, const std::string &plain) {
  // A key of the wrong length gives the same empty result as an empty text.
  if (plain.empty() || key16.size() != kAesBlock) return std::string();
  std::string padded = plain;
  // Rounds up to whole blocks: 10 bytes become 16, 17 become 32, and 16 stay 16 with no extra
  // block.
  padded.resize((plain.size() + kAesBlock - 1) / kAesBlock * kAesBlock, '\0');
  std::unique_ptr<EVP_CIPHER_CTX, OpenSslFree> context(EVP_CIPHER_CTX_new());
  std::string out(padded.size(), '\0');
  int written = 0;
  if (!context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                         reinterpret_cast<const unsigned char *>(key16.data()), nullptr) <= 0 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) <= 0 ||
      EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(&out[0]), &written,
                        reinterpret_cast<const unsigned char *>(padded.data()), int(padded.size())) <= 0)
    return std::string();
  return QByteArray(out.data(), written).toBase64().toStdString();
}

}  // namespace qv
