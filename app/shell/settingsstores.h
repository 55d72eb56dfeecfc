#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The per-user settings stores of the main program. Each call opens its own
// settings object, so every function here is callable from any thread.
namespace SettingsStores {

extern const char kOrganisation[];     // "Plix Communications"
extern const char kUserStore[];        // "PlixConference"
extern const char kTempStore[];        // "PlixConferenceTemp", carries preferences across an update
extern const char kLegacyTempStore[];  // "QuorvantisTemp", the temporary store of earlier releases
extern const char kLegacyUserStore[];  // "Quorvantis", the user store of earlier releases

// Opens a store of the organisation with fallbacks to organisation-wide
// values switched off.
std::unique_ptr<QSettings> open(const char *application);

// Opens the user store (kUserStore).
std::unique_ptr<QSettings> userStore();
// A value of the user store (kUserStore); fallback when the key is absent.
QVariant userValue(const char *key, const QVariant &fallback = QVariant());
// Writes a value of the user store and syncs it to its file.
void setUserValue(const char *key, const QVariant &value);
// The window being shared ("WindowID", a 64-bit number): 0 when a monitor
// is shared or nothing is.
quint64 sharedWindowId();

// Removes every key of the store.
void empty(QSettings &store);

// When the legacy temporary store holds "AutoUpdateComplete" and the
// temporary store does not, copies every legacy key into the temporary store
// and empties both legacy stores. Returns whether it migrated.
bool migrateLegacyTempStore(QSettings &tempStore);

}  // namespace SettingsStores
