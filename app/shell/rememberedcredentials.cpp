#include "shell/rememberedcredentials.h"

#include <string>

#include "shell/credentialstore.h"
#include "shell/legacymachinekey.h"
#include "shell/settingsstores.h"
#include "shell/stringcipher.h"
#include "shell/writelog.h"

namespace {

// One remembered credential pair: its keyring entry and the settings keys
// under which earlier releases kept it enciphered.
struct CredentialKeys {
  const char *entry;
  const char *userKey;
  const char *secretKey;
};
const CredentialKeys kProfileKeys = {"ProfileCredentials", "ProfileUserName", "ProfilePassword"};
const CredentialKeys kProxyKeys = {"ProxyCredentials", "ProxyUserName", "ProxyPassword"};

QString decipherLegacy(const std::string &key, const QString &stored) {
  return QString::fromUtf8(decryptString(key, stored.toStdString()).c_str());
}

// Moves a pair that an earlier release left enciphered in the user store into
// the keyring (unless the keyring already holds one), then removes it from
// the store in every case: without a keyring nothing secret is remembered.
void migrateLegacyCredentials(const CredentialKeys &keys) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  const QString storedUser = store->value(keys.userKey).toString();
  const QString storedSecret = store->value(keys.secretKey).toString();
  if (storedUser.isEmpty() && storedSecret.isEmpty()) return;

  const std::string key = legacyMachineKey();
  const CredentialStore::Credentials legacy{decipherLegacy(key, storedUser), decipherLegacy(key, storedSecret)};
  CredentialStore::Credentials current;
  const bool keyringAnswered = CredentialStore::read(keys.entry, &current);
  if (keyringAnswered && current.isEmpty() && CredentialStore::save(keys.entry, legacy))
    TRACE_LOG(LOG_SEVERITY_INFO, "Stored %s moved into the keyring", keys.entry);
  else if (!keyringAnswered)
    TRACE_LOG(LOG_SEVERITY_WARNING, "No keyring answers: stored %s dropped", keys.entry);
  store->remove(keys.userKey);
  store->remove(keys.secretKey);
  store->sync();
}

void saveCredentials(const CredentialKeys &keys, const QString &userName, const QString &secret) {
  migrateLegacyCredentials(keys);
  CredentialStore::save(keys.entry, {userName, secret});
}

void readCredentials(const CredentialKeys &keys, QString &userName, QString &secret) {
  migrateLegacyCredentials(keys);
  CredentialStore::Credentials stored;
  CredentialStore::read(keys.entry, &stored);
  userName = stored.userName;
  secret = stored.secret;
}

}  // namespace

void RememberedCredentials::saveProfileCredentials(QString userName, QString credential) {
  saveCredentials(kProfileKeys, userName, credential);
}

void RememberedCredentials::readProfileCredentials(QString &userName, QString &credential) {
  readCredentials(kProfileKeys, userName, credential);
}

void RememberedCredentials::saveProxyCredentials(QString userName, QString password) {
  saveCredentials(kProxyKeys, userName, password);
}

void RememberedCredentials::readProxyCredentials(QString &userName, QString &password) {
  readCredentials(kProxyKeys, userName, password);
}
