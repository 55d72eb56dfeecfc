#include "shell/settingsstores.h"

namespace SettingsStores {

const char kOrganisation[] = "Plix Communications";
const char kUserStore[] = "PlixConference";
const char kTempStore[] = "PlixConferenceTemp";
const char kLegacyTempStore[] = "QuorvantisTemp";
const char kLegacyUserStore[] = "Quorvantis";

std::unique_ptr<QSettings> open(const char *application) {
  auto store = std::make_unique<QSettings>(kOrganisation, application);
  store->setFallbacksEnabled(false);
  return store;
}

void empty(QSettings &store) {
  store.clear();
  store.remove(QString());
  store.sync();
}

bool migrateLegacyTempStore(QSettings &tempStore) {
  auto legacyTemp = open(kLegacyTempStore);
  if (!legacyTemp->contains("AutoUpdateComplete") || tempStore.contains("AutoUpdateComplete"))
    return false;
  for (const QString &key : legacyTemp->allKeys()) tempStore.setValue(key, legacyTemp->value(key));
  tempStore.sync();
  empty(*legacyTemp);
  empty(*open(kLegacyUserStore));
  return true;
}

}  // namespace SettingsStores
