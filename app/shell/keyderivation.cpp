/*
 * Derives 16-byte keys with PBKDF2 through one helper, which deriveKey feeds with the configured
 * salt and hashPassword with the caller's.
 */
#include "shell/keyderivation.h"

#include <QByteArray>
#include <QString>

#include <vector>

#include "shell/configfileparser.h"
#include "shell/stringcipher.h"
#include "shell/writelog.h"

namespace {

// Part of the result: another count gives different keys and hashes for the same input.
constexpr unsigned kDerivationIterations = 1000;

void derive(const std::string &password, const std::string &salt, unsigned char out[16]) {
  // One SHA-1 digest has 20 bytes, so a single block covers the 16 wanted. A salt of 8 bytes needs
  // 8 + 4 + 40 = 52 bytes of scratch.
  constexpr unsigned kDigestSize = 20;
  // The scratch holds the salt with the block index, then two digests.
  std::vector<unsigned char> scratch(salt.size() + 4 + 2 * kDigestSize);
  pbkdf2(hmacSha1, kDigestSize, reinterpret_cast<const unsigned char *>(password.data()), int(password.size()),
         reinterpret_cast<const unsigned char *>(salt.data()), int(salt.size()), kDerivationIterations,
         out, 16, scratch.data());
}

}  // namespace

int KeyDerivation::deriveKey(unsigned char out[16], std::string input) {
  if (input.empty()) return 0;
  const QString salt =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "MeetingKeySalt");
  if (salt.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "No MeetingKeySalt in the configuration");
    return 0;
  }
  derive(input, salt.toStdString(), out);
  return 16;
}

std::string KeyDerivation::hashPassword(std::string salt, std::string password) {
  unsigned char key[16];
  // derive takes the password first, the reverse of this method's parameters.
  derive(password, salt, key);
  return QByteArray(reinterpret_cast<const char *>(key), 16).toHex().toUpper().toStdString();
}

std::string KeyDerivation::decryptWithKey(std::string key, std::string base64) { return decryptString(key, base64); }
