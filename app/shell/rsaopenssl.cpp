/*
 * Runs RSA encryption and decryption through OpenSSL's EVP interface. Both operations go to
 * runOperation and differ only in the key text, the key kind and the pair of EVP functions they
 * pass in. It parses the PEM anew through readKey, allocates the output and runs the operation.
 * The setters merely copy the text, so a malformed key shows up at the first operation, not when
 * it is set.
 */
#include "shell/rsaopenssl.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstring>
#include <string>

#include "shell/writelog.h"

namespace {

struct OpenSslFree {
  void operator()(BIO *bio) const { BIO_free(bio); }
  void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
  void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree>;

enum class KeyKind { Public, Private };

typedef int (*OperationInit)(EVP_PKEY_CTX *);
typedef int (*Operation)(EVP_PKEY_CTX *, unsigned char *, size_t *, const unsigned char *, size_t);

// OpenSSL's reason for the last failure on this thread; empties its queue.
std::string openSslReason() {
  const unsigned long code = ERR_peek_last_error();
  char text[256] = "unknown reason";
  if (code != 0) ERR_error_string_n(code, text, sizeof text);
  // Without this, a later failure that queues no error of its own would be logged with this stale
  // reason.
  ERR_clear_error();
  return std::string(text);
}

// Answers a request for a pass phrase with length 0; without a callback OpenSSL would prompt on
// the terminal.
int refusePassPhrase(char *, int, int, void *) { return 0; }

std::unique_ptr<char[]> copyText(const char *text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  // The extra byte, zeroed by the trailing (), is the terminator that memcpy leaves out: a
  // three-character text takes four bytes.
  std::unique_ptr<char[]> copy(new char[length + 1]());
  std::memcpy(copy.get(), text, length);
  return copy;
}

Key readKey(const char *pem, KeyKind kind, const char *prettyFunction) {
  const char *what = kind == KeyKind::Public ? "public" : "private";
  if (!pem) {
    writeTrace(LOG_SEVERITY_ERROR, __FILE__, prettyFunction, __LINE__, "No %s key is set", what);
    return nullptr;
  }
  // Length -1 makes OpenSSL measure the text up to its zero; the BIO reads pem in place, so pem
  // must outlive it.
  std::unique_ptr<BIO, OpenSslFree> bio(BIO_new_mem_buf(pem, -1));
  Key key(!bio ? nullptr
          : kind == KeyKind::Public
              ? PEM_read_bio_PUBKEY(bio.get(), nullptr, refusePassPhrase, nullptr)
              : PEM_read_bio_PrivateKey(bio.get(), nullptr, refusePassPhrase, nullptr));
  if (!key) {
    writeTrace(LOG_SEVERITY_ERROR, __FILE__, prettyFunction, __LINE__, "The %s key could not be read: %s", what,
              openSslReason().c_str());
    return nullptr;
  }
  if (!EVP_PKEY_is_a(key.get(), "RSA")) {
    writeTrace(LOG_SEVERITY_ERROR, __FILE__, prettyFunction, __LINE__, "The %s key is no RSA key", what);
    return nullptr;
  }
  return key;
}

// One RSA operation with PKCS#1 v1.5 padding into a new buffer of the key's
// size; the number of bytes written or -1.
int runOperation(const char *pem, KeyKind kind, OperationInit init, Operation operation,
                 const unsigned char *data, int length, unsigned char **out,
                 const char *prettyFunction) {
  *out = nullptr;
  if (length < 0 || (!data && length > 0)) {
    writeTrace(LOG_SEVERITY_ERROR, __FILE__, prettyFunction, __LINE__, "No data to work on");
    return -1;
  }
  const Key key = readKey(pem, kind, prettyFunction);
  if (!key) return -1;
  const int keySize = EVP_PKEY_get_size(key.get());
  *out = new unsigned char[size_t(keySize)]();
  // Gives OpenSSL a valid address when data is null and length is 0.
  static const unsigned char kNoData = 0;
  // Goes in as the buffer's capacity and comes out as the bytes produced: encrypting with a
  // 2048-bit key gives 256, decrypting gives fewer.
  size_t written = size_t(keySize);
  const KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // Padding can be set only after init has fixed the operation; the chain stops at the first
  // failing step, so that step's error is logged.
  if (!context || init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0 ||
      operation(context.get(), *out, &written, data ? data : &kNoData, size_t(length)) <= 0) {
    writeTrace(LOG_SEVERITY_ERROR, __FILE__, prettyFunction, __LINE__, "RSA failed on %d bytes with a %d-bit key: %s",
              length, keySize * 8, openSslReason().c_str());
    return -1;
  }
  return int(written);
}

}  // namespace

RSAOpenSSL::RSAOpenSSL() = default;

RSAOpenSSL::~RSAOpenSSL() { wipePrivateKey(); }

void RSAOpenSSL::setPrivateKey(const char *pem) {
  wipePrivateKey();
  m_privateKey = copyText(pem);
}

void RSAOpenSSL::setPublicKey(const char *pem) { m_publicKey = copyText(pem); }

int RSAOpenSSL::publicEncrypt(const unsigned char *data, int length, unsigned char **out) {
  return runOperation(m_publicKey.get(), KeyKind::Public, EVP_PKEY_encrypt_init, EVP_PKEY_encrypt,
                      data, length, out, __PRETTY_FUNCTION__);
}

int RSAOpenSSL::privateDecrypt(const unsigned char *data, int length, unsigned char **out) {
  return runOperation(m_privateKey.get(), KeyKind::Private, EVP_PKEY_decrypt_init,
                      EVP_PKEY_decrypt, data, length, out, __PRETTY_FUNCTION__);
}

void RSAOpenSSL::wipePrivateKey() {
  // A plain memset just before the release could be optimised away; OPENSSL_cleanse is not.
  if (m_privateKey) OPENSSL_cleanse(m_privateKey.get(), std::strlen(m_privateKey.get()));
  m_privateKey.reset();
}
