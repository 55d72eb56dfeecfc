/*
 * Opens QSettings stores under one organisation name and reads, writes, empties and migrates them.
 * Stores are reached through open(), which creates the file owner-only before the caller gets the
 * object to write with. No settings object is kept between calls: userValue and setUserValue open
 * the user store anew, so the file is the only state they share.
 */
#include "shell/settingsstores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace SettingsStores {

const char kOrganisation[] = "Plix Communications";
const char kUserStore[] = "PlixConference";
const char kTempStore[] = "PlixConferenceTemp";
const char kLegacyTempStore[] = "QuorvantisTemp";
const char kLegacyUserStore[] = "Quorvantis";

namespace {

// The store's folder and file are the user's alone: made owner-only before
// anything is written (the settings object keeps a file's permissions when it
// writes it anew), and narrowed when an earlier release made them wider.
void makeOwnerOnly(const QString &fileName) {
  const QString folder = QFileInfo(fileName).absolutePath();
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Without O_TRUNC an existing file keeps its contents. Mode 0600 applies only to a file created
  // here, so an existing one is narrowed by the setPermissions call below.
  const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

std::unique_ptr<QSettings> open(const char *application) {
  auto store = std::make_unique<QSettings>(kOrganisation, application);
  store->setFallbacksEnabled(false);
  makeOwnerOnly(store->fileName());
  return store;
}

std::unique_ptr<QSettings> userStore() { return open(kUserStore); }

QVariant userValue(const char *key, const QVariant &fallback) { return userStore()->value(key, fallback); }

void setUserValue(const char *key, const QVariant &value) {
  auto store = userStore();
  store->setValue(key, value);
  store->sync();
}

quint64 sharedWindowId() { return userValue("WindowID", 0).toULongLong(); }

void empty(QSettings &store) {
  store.clear();
  store.remove(QString());
  store.sync();
}

bool migrateLegacyTempStore(QSettings &tempStore) {
  auto legacyTemp = open(kLegacyTempStore);
  // The marker is copied along with the other keys, so once a migration has filled tempStore, a
  // further call with it returns false and overwrites nothing.
  if (!legacyTemp->contains("AutoUpdateComplete") || tempStore.contains("AutoUpdateComplete"))
    return false;
  for (const QString &key : legacyTemp->allKeys()) tempStore.setValue(key, legacyTemp->value(key));
  tempStore.sync();
  empty(*legacyTemp);
  empty(*open(kLegacyUserStore));
  return true;
}

}  // namespace SettingsStores
