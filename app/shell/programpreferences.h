#pragma once

#include <QString>

// The user's preferences and their round trip across an update. The user
// store is the settings store "Plix Communications" / "PlixConference"; the
// temporary store "PlixConferenceTemp" carries it across an update. GUI thread.
class ProgramPreferences {
 public:
  // Writes the default of every preference into the user store.
  static void setDefaultPreferences();
  // On the program's first start for this user (no earlier preference in
  // the user store, whatever the start-up wrote before), writes the
  // defaults; marks the store so that no later start does.
  static void writeDefaultsOnFirstStart();
  // Copies the user store into the temporary store, with "DisplayCrashDialog"
  // of the configuration and the running "Application Version".
  static void savePreferencesForUpdate();
  // True when the temporary store says that an update ran; showNotification
  // tells whether to show its outcome. Empties the store otherwise.
  static bool migrateTempSettings(bool &showNotification);
  // Prunes the program's own log files in logFolder, copies the temporary
  // store back into the user store and empties it; returns the saved
  // "Application Version".
  static QString restorePreferencesAfterUpdate(const QString &logFolder);
  // "Update Completed" when the running version is numerically newer than the
  // version saved before the update, else "Update Failed".
  static QString updateOutcome(const QString &savedVersion, const QString &runningVersion);
};
