/*
 * Sets up the user's preferences at a first start and carries them through an update by way of a
 * second, temporary store. Before the update, savePreferencesForUpdate copies the user store out.
 * Afterwards migrateTempSettings decides from "AutoUpdateComplete" whether an update ran,
 * restorePreferencesAfterUpdate copies the values back and returns the saved version, and
 * updateOutcome compares that version with the running one. The order matters, since both the
 * restore and a negative answer of migrateTempSettings empty the temporary store.
 */
#include "shell/programpreferences.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>
#include <QVersionNumber>

#include <algorithm>
#include <utility>
#include <vector>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"

namespace {

using SettingsStores::kTempStore;
using SettingsStores::kUserStore;

constexpr int kKeptLogFiles = 10;
// Set in the user store once its preferences have been set up.
const char kPreparedMarker[] = "PreferencesPrepared";

// Every preference and its default, in the order they are written.
const std::vector<std::pair<const char *, QVariant>> &defaultPreferences() {
  // Built once and shared by two callers: setDefaultPreferences writes these values, and
  // writeDefaultsOnFirstStart takes the presence of one of these keys as the sign of an earlier
  // release. A key added here therefore takes part in that test too.
  static const std::vector<std::pair<const char *, QVariant>> defaults = {
      {"WallpaperLocation", QString()},
      {"ProxyType", 0},
      {"ProxyHost", QString()},
      {"ProxyPort", 0},
      {"ProxyUserName", QString()},
      {"ProxyPassword", QString()},
      {"RememberMe", 0},
      {"ProfileFullUserName", QString()},
      {"ProfileUserName", QString()},
      {"ProfilePassword", QString()},
      {"ProfileMobile", QString()},
      {"ProfileOffice", QString()},
      {"ProfileAccountID", 0},
      {"ShowQuickTourOnStart", true},
      {"ShowEndMeetingDialog", true},
      {"OverrideHighDPIScale", true},
      {"ScreenShareVideoQuality", false},
      {"MonitorID", 0},
      {"WindowID", 0},
      {"DisableDesktopBackground", true},
      {"DisableAeroTheme", false},
      {"AutoUpdateComplete", 0},
      {"ShowUpdateNotification", 1},
      {"MicDevName", QString()},
      {"SpkDevName", QString()},
      {"SavedMicDevName", QString()},
      {"SavedSpkDevName", QString()},
      {"RememberAudioDevice", 0},
      {"RememberVideoDevice", 0},
      {"RememberVideoSelection", 0},
      {"SavedVideoSelection", 0},
      {"ConferenceCountry", QString()},
      {"UseMyCallSettings", 0},
      {"SavedCameraName", QString()},
      {"SavedCameraID", QString()},
      {"CameraID", QString()},
      {"CameraName", QString()},
      {"StreamingCameraID", QString()},
      {"SavedBackgroundReplacementType", QString("None")},
      {"SavedBackgroundReplacementImage", QString("none.png")},
      {"BackgroundReplacementType", QString("None")},
      {"BackgroundReplacementImage", QString("none.png")},
      {"MeetingNotification", 0},
  };
  return defaults;
}

// ---- Log pruning ----

// The files the program and its support program write into the log
// folder: the daily logs of both ("PlixConference_M_D_YYYY.log",
// "PlixConferenceSupport_M_D_YYYY.log"), the crash hook's dumps
// ("PlixConference_<seconds>_<pid>_<n>.dmp") and the zipped log packages.
bool isOwnLogFile(const QString &name) {
  // The pattern is anchored at both ends, so a name with anything before or after it does not
  // match. "PlixConference_100_7_1.dmp" is accepted, "PlixConferenceSupport_100_7_1.dmp" is not,
  // as only the daily logs may carry "Support".
  static const QRegularExpression own(
      "^(PlixConference(Support)?_\\d{1,2}_\\d{1,2}_\\d{4}\\.log"
      "|PlixConference_\\d+_\\d+_\\d+\\.dmp"
      "|PlixConference_Log_\\d{2}_\\d{2}_\\d{4}_\\d{2}_\\d{2}_\\d{2}\\.zip)$");
  return own.match(name).hasMatch();
}

// Keeps the newest own log files and deletes the older ones; other files in
// the folder are never touched.
void pruneLogFolder(const QString &folder) {
  QFileInfoList files;
  // QDir::Time sorts the newest file first, which the index loop below relies on. Symbolic links
  // are left out, so they neither count towards the kept files nor get deleted.
  for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time))
    if (!file.isSymLink() && isOwnLogFile(file.fileName())) files << file;
  // The first ten entries stay. With 12 own files, those at index 10 and 11 are deleted; with ten
  // or fewer the loop does not run.
  for (int i = kKeptLogFiles; i < files.size(); ++i) {
    const QByteArray path = files.at(i).absoluteFilePath().toUtf8();
    TRACE_LOG(LOG_SEVERITY_INFO, "Removing log file - %s",
              path.constData());
    QFile::remove(files.at(i).absoluteFilePath());
  }
}

}  // namespace

// The first start is told by the marker, not by an empty store: keys such as
// "EnableHighDpiScaling" are written before this runs. A store of an earlier
// release, which has preferences but no marker, keeps the user's choices.
void ProgramPreferences::writeDefaultsOnFirstStart() {
  auto user = SettingsStores::open(kUserStore);
  if (user->contains(kPreparedMarker)) return;
  const auto &defaults = defaultPreferences();
  // One known preference is enough to treat the store as already in use. Its values are then left
  // alone and only the marker is added.
  const bool earlierRelease = std::any_of(defaults.begin(), defaults.end(),
                                          [&](const auto &preference) { return user->contains(preference.first); });
  if (!earlierRelease) {
    qDebug() << "Setting Default Preferences as Launch after first installation";
    setDefaultPreferences();
  }
  // Written after the defaults. If the program ends between the two steps, the next start finds
  // preferences without a marker, takes the store for one of an earlier release and just adds the
  // marker.
  user->setValue(kPreparedMarker, true);
  user->sync();
}

void ProgramPreferences::setDefaultPreferences() {
  TRACE_LOG(LOG_SEVERITY_INFO, "setDefaultPreferences");
  auto store = SettingsStores::open(kUserStore);
  // Overwrites existing values without asking, so a caller that must keep the user's choices has
  // to test for them first, as writeDefaultsOnFirstStart does.
  for (const auto &preference : defaultPreferences()) store->setValue(preference.first, preference.second);
  store->sync();
}

void ProgramPreferences::savePreferencesForUpdate() {
  TRACE_LOG(LOG_SEVERITY_INFO, "savePreferencesForUpdate");
  auto user = SettingsStores::open(kUserStore);
  auto temp = SettingsStores::open(kTempStore);
  // Copies every key, "AutoUpdateComplete" included. Its default of 0 reads as false in
  // migrateTempSettings, so a copy of the default does not pass for a finished update. A value put
  // into the temporary store before this call is replaced when the user store holds the same key.
  for (const QString &key : user->allKeys()) temp->setValue(key, user->value(key));
  // These two entries come after the copy, so they win over user keys of the same name.
  temp->setValue("DisplayCrashDialog", ConfigFileParser::getInstance()->getConfigElementsValue(
                                           "QuorvantisSupportSettings", "DisplayCrashDialog"));
  temp->setValue("Application Version", QCoreApplication::applicationVersion());
  temp->sync();
}

bool ProgramPreferences::migrateTempSettings(bool &showNotification) {
  // Set first, so that the caller gets a defined value on the early return as well.
  showNotification = false;
  auto temp = SettingsStores::open(kTempStore);
  // Has to come before the first read, because the answer below depends on what the store holds.
  SettingsStores::migrateLegacyTempStore(*temp);
  if (!temp->value("AutoUpdateComplete").toBool()) {
    SettingsStores::empty(*temp);
    return false;
  }
  // A missing key means that the outcome is shown. The store is left filled here, since
  // restorePreferencesAfterUpdate still has to read it.
  showNotification = temp->contains("ShowUpdateNotification") ? temp->value("ShowUpdateNotification").toBool() : true;
  AppPaths::removeDownloads();
  return true;
}

QString ProgramPreferences::restorePreferencesAfterUpdate(const QString &logFolder) {
  pruneLogFolder(logFolder);

  auto temp = SettingsStores::open(kTempStore);
  SettingsStores::migrateLegacyTempStore(*temp);
  auto user = SettingsStores::open(kUserStore);
  for (const QString &key : temp->allKeys()) {
    // This value belongs to the configuration file, not to the user store, and goes back to where
    // savePreferencesForUpdate read it.
    if (key == "DisplayCrashDialog") {
      ConfigFileParser::getInstance()->setConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog",
                                                              temp->value(key).toString());
    } else if (key != "AutoUpdateComplete" && key != "ShowUpdateNotification" && user->contains(key)) {
      user->setValue(key, temp->value(key));
    }
  }
  // Synced before the temporary store is emptied, so that the values are handed over for writing
  // before their other copy goes.
  user->sync();
  // Has to be read before the store is emptied on the next line.
  const QString savedVersion = temp->value("Application Version").toString();
  SettingsStores::empty(*temp);
  return savedVersion;
}

QString ProgramPreferences::updateOutcome(const QString &savedVersion, const QString &runningVersion) {
  int savedEnd = 0;
  // normalized() drops trailing zeros, so "4.9" and "4.9.0" count as equal and give "Update
  // Failed". Comparison goes by number: a running "4.10.0" is newer than a saved "4.9.3", although
  // it sorts lower as text.
  const QVersionNumber saved = QVersionNumber::fromString(savedVersion, &savedEnd).normalized();
  const QVersionNumber running = QVersionNumber::fromString(runningVersion).normalized();
  bool completed;
  // savedEnd is where the numeric part stops. For "4.9 beta" it is 3 while the length is 8, so the
  // texts are compared instead and any difference counts as completed. The same holds when no
  // version was saved.
  if (saved.isNull() || savedEnd != savedVersion.size())
    completed = savedVersion != runningVersion;  // no version to compare by numbers
  else
    completed = running > saved;
  return completed ? QStringLiteral("Update Completed") : QStringLiteral("Update Failed");
}
