/*
 * Checks base64, SHA-1, HMAC-SHA1, PBKDF2 and the string cipher against known vectors, against Qt
 * and OpenSSL, and by round trips. For the data-driven tests, the function ending in _data fills a
 * table and QTest runs the test of the same name once per row. Small helpers carry binary data
 * between QByteArray and the std::string and unsigned char pointers that the tested functions
 * take.
 */
#include <QtTest>

#include <openssl/evp.h>

#include <string>

#include "shell/stringcipher.h"

namespace {

// Built from pointer and length, so zero bytes inside the data survive; a construction from the
// pointer alone would stop at the first one.
std::string bytes(const QByteArray &data) { return std::string(data.constData(), size_t(data.size())); }
QByteArray qbytes(const std::string &data) { return QByteArray(data.data(), int(data.size())); }
// The pointer is borrowed from the array and stays valid only while that array lives unchanged.
const unsigned char *u(const QByteArray &data) { return reinterpret_cast<const unsigned char *>(data.constData()); }

// Runs the tested function with hmacSha1 as its pseudorandom function and 20 as that function's
// output size. The result array is sized first because pbkdf2 writes straight into it.
QByteArray pbkdf2Sha1(const QByteArray &password, const QByteArray &salt, unsigned iterations, unsigned length) {
  QByteArray out(int(length), '\0');
  unsigned char scratch[1024];
  pbkdf2(hmacSha1, 20, u(password), password.size(), u(salt), salt.size(), iterations,
         reinterpret_cast<unsigned char *>(out.data()), length, scratch);
  return out;
}

}  // namespace

class TestStringCipher : public QObject {
  Q_OBJECT

 private slots:
  void base64RoundTripsEveryLength();
  void base64EncodeKnownVectors_data();
  void base64EncodeKnownVectors();
  void base64DecodeIsLenient_data();
  void base64DecodeIsLenient();
  void sha1KnownVectors_data();
  void sha1KnownVectors();
  void hmacSha1KnownVectors_data();
  void hmacSha1KnownVectors();
  void pbkdf2KnownVectors_data();
  void pbkdf2KnownVectors();
  void pbkdf2MatchesOpenSslForOddLengths();
  void cipherKnownVectors_data();
  void cipherKnownVectors();
  void cipherLengthsAndKeys();
  void cipherRoundTrips_data();
  void cipherRoundTrips();
};

void TestStringCipher::base64RoundTripsEveryLength() {
  QByteArray data;
  // The array is checked before it grows, so lengths 0 to 69 are covered, and with them the three
  // cases of zero, one and two bytes left after the last full group of three.
  for (int length = 0; length < 70; ++length) {
    const std::string text = ::base64Encode(u(data), unsigned(data.size()));
    QCOMPARE(QByteArray::fromStdString(text), data.toBase64());
    QCOMPARE(qbytes(base64Decode(text)), data);
    // Gives 11, 48, 85, 122, 159 and so on, wrapping at 256, so bytes above 127 occur as well.
    data.append(char(length * 37 + 11));
  }
}

void TestStringCipher::base64EncodeKnownVectors_data() {
  QTest::addColumn<QByteArray>("data");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("empty") << QByteArray() << QByteArray();
  QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
  QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
  QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
  QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
  // The length is given so that the final zero byte counts. The 24 bits split into 62, 63, 60 and
  // 0, which are "+", "/", "8" and "A": both non-alphanumeric characters of the alphabet appear.
  QTest::newRow("high bytes") << QByteArray("\xfb\xff\x00", 3) << QByteArray("+/8A");
}

void TestStringCipher::base64EncodeKnownVectors() {
  QFETCH(QByteArray, data);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(::base64Encode(u(data), unsigned(data.size()))), text);
}

void TestStringCipher::base64DecodeIsLenient_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("data");
  QTest::newRow("whole groups") << QByteArray("QUJD") << QByteArray("ABC");
  QTest::newRow("padded") << QByteArray("QUI=") << QByteArray("AB");
  QTest::newRow("unpadded") << QByteArray("QUI") << QByteArray("AB");
  // Two characters carry 12 bits: one whole byte and four bits that are dropped.
  QTest::newRow("two characters") << QByteArray("QQ") << QByteArray("A");
  // The fifth character brings only 6 bits, less than a byte, so nothing is added to "ABC".
  QTest::newRow("single left-over character") << QByteArray("QUJDQ") << QByteArray("ABC");
  // Decoding ends at the first character outside the alphabet and keeps what is complete by then.
  // "QU" has 12 bits, which gives "A"; "JD" is not read.
  QTest::newRow("blank stops") << QByteArray("QU JD") << QByteArray("A");
  QTest::newRow("line break stops") << QByteArray("QUJD\nQUJD") << QByteArray("ABC");
  // "-" and "_" stand for 62 and 63 only in the URL variant; here they end the input like any
  // foreign character.
  QTest::newRow("url alphabet stops") << QByteArray("QUJD-_") << QByteArray("ABC");
  QTest::newRow("text after padding ignored") << QByteArray("QQ==QUJD") << QByteArray("A");
  QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestStringCipher::base64DecodeIsLenient() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, data);
  QCOMPARE(qbytes(base64Decode(bytes(text))), data);
}

void TestStringCipher::sha1KnownVectors_data() {
  QTest::addColumn<QByteArray>("data");
  QTest::addColumn<QByteArray>("digest");
  QTest::newRow("empty") << QByteArray() << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709");
  QTest::newRow("abc") << QByteArray("abc") << QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d");
  QTest::newRow("two blocks")
      << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
      << QByteArray("84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // SHA-1 appends one marker byte and an 8-byte length. 55 + 9 = 64 fills one block exactly, while
  // the 56 bytes of the next row need 65 and so a second block.
  QTest::newRow("55 bytes, padding fits") << QByteArray(55, 'a') << QCryptographicHash::hash(QByteArray(55, 'a'), QCryptographicHash::Sha1).toHex();
  QTest::newRow("56 bytes, padding spills") << QByteArray(56, 'a') << QCryptographicHash::hash(QByteArray(56, 'a'), QCryptographicHash::Sha1).toHex();
  // The length is 8,000,000 bits, which takes three bytes of the length field, so its upper bytes
  // are exercised too.
  QTest::newRow("million a") << QByteArray(1000000, 'a') << QByteArray("34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

void TestStringCipher::sha1KnownVectors() {
  QFETCH(QByteArray, data);
  QFETCH(QByteArray, digest);
  unsigned char out[20];
  sha1(u(data), data.size(), out);
  QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 20).toHex(), digest);
}

void TestStringCipher::hmacSha1KnownVectors_data() {
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("mac");
  QTest::newRow("RFC 2202 case 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                                   << QByteArray("b617318655057264e28bc0b6fb378c8ef146be00");
  QTest::newRow("RFC 2202 case 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                                   << QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  // The key has 80 bytes and the block 64, so HMAC must first replace the key by its 20-byte hash.
  QTest::newRow("key longer than a block")
      << QByteArray(80, '\xaa') << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
      << QByteArray("aa4ae5e15272d00e95705637ce8a3b55ed402112");
  QTest::newRow("empty key and message") << QByteArray() << QByteArray()
                                         << QByteArray("fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

void TestStringCipher::hmacSha1KnownVectors() {
  QFETCH(QByteArray, key);
  QFETCH(QByteArray, message);
  QFETCH(QByteArray, mac);
  unsigned char out[20];
  hmacSha1(u(key), unsigned(key.size()), u(message), unsigned(message.size()), out);
  QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 20).toHex(), mac);
}

void TestStringCipher::pbkdf2KnownVectors_data() {
  QTest::addColumn<QByteArray>("password");
  QTest::addColumn<QByteArray>("salt");
  QTest::addColumn<unsigned>("iterations");
  QTest::addColumn<QByteArray>("key");
  // RFC 6070
  QTest::newRow("1 iteration") << QByteArray("password") << QByteArray("salt") << 1u
                               << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
  QTest::newRow("1 iteration, 16 bytes") << QByteArray("password") << QByteArray("salt") << 1u
                                         << QByteArray("0c60c80f961f0e71f3a9b524af601206");
  // A count of 0 must still run the first round: the expected key is that of the row with one
  // iteration.
  QTest::newRow("0 iterations behave like 1") << QByteArray("password") << QByteArray("salt") << 0u
                                              << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
  QTest::newRow("2 iterations") << QByteArray("password") << QByteArray("salt") << 2u
                                << QByteArray("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
  QTest::newRow("4096 iterations") << QByteArray("password") << QByteArray("salt") << 4096u
                                   << QByteArray("4b007901b765489abead49d926f721d065a429c1");
  // 25 bytes are one whole 20-byte block and the first 5 bytes of a second, so this checks the
  // block counter and the cut at the end.
  QTest::newRow("25 bytes, two blocks")
      << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt")
      << 4096u << QByteArray("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
  // Explicit lengths keep the zero bytes; password and salt must be taken by length, not up to the
  // first zero.
  QTest::newRow("zero bytes inside") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096u
                                     << QByteArray("56fa6aa75548099dcc37d7f03425e0c3");
}

void TestStringCipher::pbkdf2KnownVectors() {
  QFETCH(QByteArray, password);
  QFETCH(QByteArray, salt);
  QFETCH(unsigned, iterations);
  QFETCH(QByteArray, key);
  // The expected key is hex, two digits per byte, so half its size is the length to derive: 40
  // digits ask for 20 bytes, 32 digits for 16.
  QCOMPARE(pbkdf2Sha1(password, salt, iterations, unsigned(key.size() / 2)).toHex(), key);
}

void TestStringCipher::pbkdf2MatchesOpenSslForOddLengths() {
  const QByteArray password("correct horse"), salt("Kirbadu_Fenolystrax");
  // Chosen around the 20-byte block size: just below, at and above one block, at and above two,
  // and 64 for three blocks and 4 bytes. OpenSSL supplies the expected value for the same input.
  for (unsigned length : {1u, 19u, 20u, 21u, 40u, 41u, 64u}) {
    QByteArray expected(int(length), '\0');
    QVERIFY(PKCS5_PBKDF2_HMAC_SHA1(password.constData(), password.size(), u(salt), salt.size(), 1000,
                                   int(length), reinterpret_cast<unsigned char *>(expected.data())));
    QCOMPARE(pbkdf2Sha1(password, salt, 1000, length), expected);
  }
}

void TestStringCipher::cipherKnownVectors_data() {
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<QByteArray>("plain");
  QTest::addColumn<QByteArray>("cipher");
  // The plain text begins with a zero byte, so encryption has to go by the length of the string.
  QTest::newRow("FIPS-197 AES-128")
      << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
      << QByteArray::fromHex("00112233445566778899aabbccddeeff")
      << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
  // The blocks are encrypted independently of each other, with no initialisation vector, as ECB
  // defines it.
  QTest::newRow("SP 800-38A ECB, two blocks")
      << QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c")
      << QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51")
      << QByteArray::fromHex("3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf");
}

void TestStringCipher::cipherKnownVectors() {
  QFETCH(QByteArray, key);
  QFETCH(QByteArray, plain);
  QFETCH(QByteArray, cipher);
  // encryptString returns base64 text, so the raw vector is encoded before comparing. The equality
  // also shows that whole blocks get no padding block after them.
  QCOMPARE(QByteArray::fromStdString(encryptString(bytes(key), bytes(plain))), cipher.toBase64());
}

void TestStringCipher::cipherLengthsAndKeys() {
  const std::string key20 = "0123456789abcdefghij";
  // 16 bytes stay one block, and base64 turns them into 24 characters. 17 bytes are filled up to
  // 32, which gives 44.
  QCOMPARE(encryptString(key20, std::string(16, 'x')).size(), size_t(24));
  QCOMPARE(encryptString(key20, std::string(17, 'x')).size(), size_t(44));
  QCOMPARE(encryptString(key20, ""), std::string());
  QCOMPARE(decryptString(key20, ""), std::string());
  // Only the first 16 bytes of a longer key count.
  QCOMPARE(encryptString(key20, "secret"), encryptString(key20.substr(0, 16), "secret"));
  // A shorter key is filled with zero bytes: 10 characters and 6 zeros make 16.
  QCOMPARE(encryptString("short key!", "secret"), encryptString(std::string("short key!") + std::string(6, '\0'), "secret"));
  QVERIFY(decryptString("another key", encryptString(key20, "secret text")) != "secret text");
}

void TestStringCipher::cipherRoundTrips_data() {
  QTest::addColumn<QByteArray>("plain");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("short") << QByteArray("pw") << QByteArray("pw");
  QTest::newRow("one block") << QByteArray(16, 'k') << QByteArray(16, 'k');
  QTest::newRow("block and one") << QByteArray(17, 'k') << QByteArray(17, 'k');
  QTest::newRow("utf-8") << QString::fromUtf8("Pässwörd €").toUtf8() << QString::fromUtf8("Pässwörd €").toUtf8();
  // The first 16 bytes are "abc", a zero and "defghijklmno"; "XYZ" falls into the second block.
  // Decryption ends each block at its first zero byte, which removes the filling but also loses
  // "defghijklmno", so "abc" and "XYZ" remain.
  QTest::newRow("zero byte cuts its block only")
      << QByteArray("abc\0defghijklmnoXYZ", 19) << QByteArray("abcXYZ");
}

void TestStringCipher::cipherRoundTrips() {
  QFETCH(QByteArray, plain);
  QFETCH(QByteArray, expected);
  // Seven bytes, so the round trips depend on both directions filling up a short key alike.
  const std::string key = "machine";
  QCOMPARE(qbytes(decryptString(key, encryptString(key, bytes(plain)))), expected);
}

QTEST_GUILESS_MAIN(TestStringCipher)
#include "tst_stringcipher.moc"
