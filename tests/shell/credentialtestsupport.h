#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>

#include "shell/legacymachinekey.h"
#include "shell/settingsstores.h"
#include "shell/stringcipher.h"
#include "testsupport.h"

// Helpers of the stored-credential tests.
namespace CredentialTestSupport {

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
