#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>
#include <string>

#include "shell/settingsstores.h"
#include "shell/stringcipher.h"
#include "testsupport.h"

// Helpers of the stored-credential tests.
namespace CredentialTestSupport {

// The machine key under which earlier releases enciphered stored credentials.
inline std::string legacyMachineKey() {
  unsigned char block[16] = {};
#if defined(__x86_64__) || defined(__i386__)
  unsigned int words[4] = {};
  if (__get_cpuid(1, &words[0], &words[1], &words[2], &words[3])) std::memcpy(block, words, 16);
#endif
  return std::string(reinterpret_cast<const char *>(block), strnlen(reinterpret_cast<char *>(block), 16));
}

// Writes a pair into the user store as an earlier release did.
inline void storeLegacyPair(const char *userKey, const char *secretKey, const QString &user, const QString &secret) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue(userKey, QString::fromStdString(encryptString(legacyMachineKey(), user.toStdString())));
  store->setValue(secretKey, QString::fromStdString(encryptString(legacyMachineKey(), secret.toStdString())));
  store->sync();
}

// Whether any file of the sandbox holds the text.
inline bool sandboxFileContains(const QByteArray &text) {
  QDirIterator files(TestSupport::sandbox(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) return true;
  }
  return false;
}

}  // namespace CredentialTestSupport
