/*
 * Encrypts through Utilities and RSAOpenSSL and recovers the text with the local decrypt function,
 * which calls OpenSSL directly, so an error in the program's own code cannot cancel itself out
 * there. initTestCase makes one 2048-bit and one 1024-bit key pair, which the tests share, and
 * pemOf turns them into the PEM texts the tested code takes. Functions ending in _data supply the
 * rows for the test of the same name. Failure shows as a null string from Utilities and as -1 from
 * RSAOpenSSL, and the tests also settle which failures leave an allocated buffer behind.
 */
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

#include "shell/rsaopenssl.h"
#include "shell/stringcipher.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

struct KeyFree {
  void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// Test rows carry these values as int, since the type is not declared to Qt's meta-type system;
// the test casts them back.
enum class PemForm { PublicKey, Pkcs8PrivateKey, TraditionalPrivateKey, EncryptedPrivateKey };

QByteArray pemOf(EVP_PKEY *key, PemForm form) {
  BIO *bio = BIO_new(BIO_s_mem());
  switch (form) {
    case PemForm::PublicKey:
      PEM_write_bio_PUBKEY(bio, key);
      break;
    case PemForm::Pkcs8PrivateKey:
      PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
      break;
    case PemForm::TraditionalPrivateKey:
      // Writes the older "BEGIN RSA PRIVATE KEY" form, where the PKCS#8 call above writes "BEGIN
      // PRIVATE KEY".
      PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
      break;
    case PemForm::EncryptedPrivateKey: {
      // With no key string and no callback given, OpenSSL takes the last argument as a
      // null-terminated pass phrase. That parameter is a non-const pointer, hence the array
      // instead of a literal.
      char passPhrase[] = "pass phrase";
      PEM_write_bio_PrivateKey(bio, key, EVP_aes_128_cbc(), nullptr, 0, nullptr, passPhrase);
      break;
    }
  }
  char *data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  // The data pointer refers to memory owned by the BIO, so the bytes are copied before BIO_free.
  const QByteArray pem(data, int(length));
  BIO_free(bio);
  return pem;
}

// The test's own decryption, straight through OpenSSL.
QByteArray decrypt(EVP_PKEY *key, const QByteArray &block) {
  EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
  QByteArray plain(EVP_PKEY_get_size(key), '\0');
  // Goes in as the room in the buffer and comes out as the length of the plaintext: 256 in and 13
  // out for "Secret-Pass 1" under the 2048-bit key.
  size_t length = size_t(plain.size());
  const bool ok = EVP_PKEY_decrypt_init(context) > 0 &&
                  EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) > 0 &&
                  EVP_PKEY_decrypt(context, reinterpret_cast<unsigned char *>(plain.data()),
                                   &length, reinterpret_cast<const unsigned char *>(block.data()),
                                   size_t(block.size())) > 0;
  EVP_PKEY_CTX_free(context);
  // The marker differs from every plaintext expected here, so a failed decryption cannot pass for
  // an empty message.
  return ok ? plain.left(int(length)) : QByteArray("<decryption failed>");
}

// The result points into the array and lasts only as long as it does; a temporary argument lives
// until the end of the calling expression.
const unsigned char *bytesOf(const QByteArray &data) {
  return reinterpret_cast<const unsigned char *>(data.constData());
}

}  // namespace

// RSA with the meeting service's public key, checked against key pairs made
// here and OpenSSL's own decryption.
class TestRsa : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void encryptsForThePrivateKey_data();
  void encryptsForThePrivateKey();
  void paddingIsRandom();
  void rawBytesArriveWhole();
  void inputUpToTheKeyLimit_data();
  void inputUpToTheKeyLimit();
  void privateDecryptWithEitherPrivateKeyForm_data();
  void privateDecryptWithEitherPrivateKeyForm();
  void unusableKeys_data();
  void unusableKeys();
  void unusableInput();

 private:
  EVP_PKEY *key(int bits) const { return bits == 1024 ? m_key1024.get() : m_key2048.get(); }
  QString publicPem(int bits) const {
    return QString::fromLatin1(pemOf(key(bits), PemForm::PublicKey));
  }

  Key m_key2048, m_key1024;
  TestSupport::TraceCapture m_trace;
};

// The keys are generated once and before any _data function runs, which unusableKeys_data relies
// on when it writes them out as PEM.
void TestRsa::initTestCase() {
  TestSupport::makeProgramFolder();
  m_key2048.reset(EVP_RSA_gen(2048));
  m_key1024.reset(EVP_RSA_gen(1024));
  QVERIFY(m_key2048 && m_key1024);
}

void TestRsa::encryptsForThePrivateKey_data() {
  QTest::addColumn<int>("bits");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("password") << 2048 << "Secret-Pass 1" << QByteArray("Secret-Pass 1");
  // The literal is split after \xdf because a hex escape takes in every hex digit that follows,
  // and the "e" would become part of it.
  QTest::newRow("Latin-1") << 2048 << QString::fromUtf8("Grüße ½") << QByteArray("Gr\xfc\xdf" "e \xbd");
  // Each character that Latin-1 lacks arrives as one question mark, so the text is changed without
  // an error.
  QTest::newRow("outside Latin-1") << 2048 << QString::fromUtf8("€uro 日") << QByteArray("?uro ?");
  QTest::newRow("empty") << 2048 << "" << QByteArray();
  QTest::newRow("1024-bit key") << 1024 << "Secret-Pass 1" << QByteArray("Secret-Pass 1");
}

void TestRsa::encryptsForThePrivateKey() {
  QFETCH(int, bits);
  QFETCH(QString, text);
  QFETCH(QByteArray, expected);
  const QString encrypted = Utilities::getInstance()->rsaEncryptWithPublicKey(publicPem(bits), text);
  // Base64 turns each started group of 3 bytes into 4 characters: 256 bytes make 86 groups and 344
  // characters, 128 bytes make 43 groups and 172.
  QCOMPARE(encrypted.size(), (bits / 8 + 2) / 3 * 4);  // 344 for 2048 bits
  const QByteArray block = QByteArray::fromBase64(encrypted.toLatin1());
  QCOMPARE(block.size(), bits / 8);
  QCOMPARE(decrypt(key(bits), block), expected);
}

void TestRsa::paddingIsRandom() {
  Utilities *utilities = Utilities::getInstance();
  const QString first = utilities->rsaEncryptWithPublicKey(publicPem(2048), "password");
  const QString second = utilities->rsaEncryptWithPublicKey(publicPem(2048), "password");
  // The lengths are checked before the comparison, since one failed call would also make the two
  // strings differ.
  QCOMPARE(first.size(), 344);
  QCOMPARE(second.size(), 344);
  QVERIFY(first != second);
}

void TestRsa::rawBytesArriveWhole() {
  // A derived key with zero bytes in it.
  Utilities *utilities = Utilities::getInstance();
  // The explicit size keeps all 16 bytes; without it the array would end at the first zero, which
  // is the very first byte.
  const QByteArray derivedKey("\x00\x11\x00\x22\x33\x00\x44\x55\x66\x77\x88\x99\xaa\x00\xbb\x00", 16);
  const QString encrypted = utilities->rsaEncryptBytesWithPublicKey(
      publicPem(2048), derivedKey.constData(), derivedKey.size());
  QCOMPARE(decrypt(key(2048), QByteArray::fromBase64(encrypted.toLatin1())), derivedKey);
}

// PKCS#1 v1.5 padding takes at least 11 bytes of the block, which leaves 256 - 11 = 245 bytes for
// a 2048-bit key and 128 - 11 = 117 for a 1024-bit one.
void TestRsa::inputUpToTheKeyLimit_data() {
  QTest::addColumn<int>("bits");
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("fits");
  QTest::newRow("2048 bits, 245 bytes") << 2048 << 245 << true;
  QTest::newRow("2048 bits, 246 bytes") << 2048 << 246 << false;
  QTest::newRow("1024 bits, 117 bytes") << 1024 << 117 << true;
  QTest::newRow("1024 bits, 118 bytes") << 1024 << 118 << false;
  QTest::newRow("2048 bits, 4000 bytes") << 2048 << 4000 << false;
}

void TestRsa::inputUpToTheKeyLimit() {
  QFETCH(int, bits);
  QFETCH(int, length);
  QFETCH(bool, fits);
  const QByteArray data(length, 'x');
  // Drops what earlier rows logged, so the messages looked for below come from this row.
  m_trace.clear();
  const QString encrypted = Utilities::getInstance()->rsaEncryptBytesWithPublicKey(
      publicPem(bits), data.constData(), data.size());
  if (fits) {
    QCOMPARE(decrypt(key(bits), QByteArray::fromBase64(encrypted.toLatin1())), data);
  } else {
    QVERIFY(encrypted.isNull());
    QVERIFY(m_trace.contains(QString("RSA failed on %1 bytes with a %2-bit key").arg(length).arg(bits)));
    // The failure may log sizes but not the input, which consists of nothing but the letter x.
    QVERIFY(m_trace.lines().filter("xxxx").isEmpty());

    RSAOpenSSL rsa;
    rsa.setPublicKey(publicPem(bits).toLatin1().constData());
    unsigned char *out = nullptr;
    QCOMPARE(rsa.publicEncrypt(bytesOf(data), data.size(), &out), -1);
    // The buffer is released with delete[], as the array form of unique_ptr does.
    const std::unique_ptr<unsigned char[]> owned(out);
    QVERIFY(out != nullptr);  // allocated all the same, the caller's to release
  }
}

void TestRsa::privateDecryptWithEitherPrivateKeyForm_data() {
  QTest::addColumn<int>("form");
  QTest::newRow("PKCS#8") << int(PemForm::Pkcs8PrivateKey);
  QTest::newRow("traditional") << int(PemForm::TraditionalPrivateKey);
}

void TestRsa::privateDecryptWithEitherPrivateKeyForm() {
  QFETCH(int, form);
  const QByteArray privatePem = pemOf(key(2048), PemForm(form));
  const QByteArray message("the meeting password");
  RSAOpenSSL rsa;
  rsa.setPublicKey(publicPem(2048).toLatin1().constData());
  rsa.setPrivateKey(privatePem.constData());

  unsigned char *encrypted = nullptr;
  // The count returned is the size of the encrypted block, 2048 / 8 = 256, whatever the length of
  // the message.
  QCOMPARE(rsa.publicEncrypt(bytesOf(message), message.size(), &encrypted), 256);
  const std::unique_ptr<unsigned char[]> ownedEncrypted(encrypted);
  unsigned char *decrypted = nullptr;
  const int count = rsa.privateDecrypt(encrypted, 256, &decrypted);
  const std::unique_ptr<unsigned char[]> ownedDecrypted(decrypted);
  QCOMPARE(count, message.size());
  QCOMPARE(QByteArray(reinterpret_cast<const char *>(decrypted), count), message);

  // A block that is no encryption under this key.
  const QByteArray garbage(256, '\x5a');
  unsigned char *nothing = nullptr;
  QCOMPARE(rsa.privateDecrypt(bytesOf(garbage), garbage.size(), &nothing), -1);
  const std::unique_ptr<unsigned char[]> ownedNothing(nothing);
}

void TestRsa::unusableKeys_data() {
  QTest::addColumn<QByteArray>("publicKey");
  QTest::addColumn<QByteArray>("privateKey");
  QTest::addColumn<QString>("logged");
  const QByteArray publicKey = pemOf(key(2048), PemForm::PublicKey);
  const QByteArray privateKey = pemOf(key(2048), PemForm::Pkcs8PrivateKey);
  // A well-formed key of another kind: its PEM can be read, so the refusal has a different message
  // from the other rows. The rows keep PEM copies, so the key may be freed when this function
  // ends.
  const Key ecKey(EVP_EC_gen("P-256"));
  QTest::newRow("empty") << QByteArray("") << QByteArray("") << "key could not be read";
  QTest::newRow("not PEM") << QByteArray("MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA")
                           << QByteArray("garbage") << "key could not be read";
  QTest::newRow("cut short") << publicKey.left(200) << privateKey.left(300)
                             << "key could not be read";
  QTest::newRow("each the other's") << privateKey << publicKey << "key could not be read";
  QTest::newRow("EC keys") << pemOf(ecKey.get(), PemForm::PublicKey)
                           << pemOf(ecKey.get(), PemForm::Pkcs8PrivateKey) << "is no RSA key";
  // The first column is a public key under a private key's label, the second a private key whose
  // pass phrase is never supplied.
  QTest::newRow("private key with pass phrase")
      << QByteArray(publicKey).replace("PUBLIC", "PRIVATE")
      << pemOf(key(2048), PemForm::EncryptedPrivateKey) << "key could not be read";
}

void TestRsa::unusableKeys() {
  QFETCH(QByteArray, publicKey);
  QFETCH(QByteArray, privateKey);
  QFETCH(QString, logged);
  m_trace.clear();
  const QByteArray data("secret");
  RSAOpenSSL rsa;
  rsa.setPublicKey(publicKey.constData());
  rsa.setPrivateKey(privateKey.constData());
  // A non-null start value that is never dereferenced: only a call that sets the pointer to null
  // itself can pass the check below.
  unsigned char *out = reinterpret_cast<unsigned char *>(1);
  QCOMPARE(rsa.publicEncrypt(bytesOf(data), data.size(), &out), -1);
  QCOMPARE(out, nullptr);
  out = reinterpret_cast<unsigned char *>(1);
  QCOMPARE(rsa.privateDecrypt(bytesOf(QByteArray(256, 'a')), 256, &out), -1);
  QCOMPARE(out, nullptr);
  // One message comes from the encryption and one from the decryption. They are counted before the
  // Utilities calls below, so nothing those log can enter the count.
  QCOMPARE(m_trace.lines().filter(logged).size(), 2);

  Utilities *utilities = Utilities::getInstance();
  QVERIFY(utilities->rsaEncryptWithPublicKey(QString::fromLatin1(publicKey), "secret").isNull());
  QVERIFY(utilities->rsaEncryptBytesWithPublicKey(QString::fromLatin1(publicKey), "0123456789abcdef", 16).isNull());
}

// The order matters: the first call needs an object without a key, the next two a valid key, so
// that only the length or the null data can be the cause of the failure.
void TestRsa::unusableInput() {
  RSAOpenSSL rsa;
  unsigned char *out = nullptr;
  QCOMPARE(rsa.publicEncrypt(bytesOf("x"), 1, &out), -1);  // no key set
  QCOMPARE(out, nullptr);
  rsa.setPublicKey(publicPem(2048).toLatin1().constData());
  QCOMPARE(rsa.publicEncrypt(bytesOf("x"), -1, &out), -1);
  QCOMPARE(out, nullptr);
  QCOMPARE(rsa.publicEncrypt(nullptr, 5, &out), -1);
  QCOMPARE(out, nullptr);
  QVERIFY(Utilities::getInstance()->rsaEncryptBytesWithPublicKey(publicPem(2048), "x", -5).isNull());
  // A null key clears the one set before; if that stayed in place, the one-byte encryption below
  // would succeed.
  rsa.setPublicKey(nullptr);  // forgotten
  QCOMPARE(rsa.publicEncrypt(bytesOf("x"), 1, &out), -1);
}

QTEST_MAIN(TestRsa)
#include "tst_rsa.moc"
