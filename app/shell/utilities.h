#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <string>
#include "platform/windowid.h"

namespace Platform {
class MouseHook;
}

// The utility singleton shared by all windows. Created on first use on the
// GUI thread and kept until the process ends.
class Utilities : public QObject {
  Q_OBJECT
 public:
  static Utilities *getInstance();

  // The log folder: the configuration key "LogFilePath" (blanks removed) or,
  // when that is empty or cannot be created, "logs" in the user's data folder.
  QString getLogFilePath();

  // ---- Preferences and stored credentials (utilities_preferences.cpp) ----
  // The user store is the settings store "Plix Communications" /
  // "PlixConference"; the temporary store "PlixConferenceTemp" carries it
  // across an update. GUI thread unless said otherwise.

  // Writes the default of every preference into the user store.
  void setDefaultPreferences();
  // Copies the user store into the temporary store, with "DisplayCrashDialog"
  // of the configuration and the running "Application Version".
  void savePreferencesForUpdate();
  // True when the temporary store says that an update ran; showNotification
  // tells whether to show its outcome. Empties the store otherwise.
  bool migrateTempSettings(bool &showNotification);
  // Prunes the program's own log files, copies the temporary store back into
  // the user store and empties it; returns the saved "Application Version".
  QString restorePreferencesAfterUpdate();
  // The windows' first step before sign-in: finishes an update that has just
  // run or writes the defaults on the first start. Returns "Update Completed"
  // or "Update Failed" when an outcome is to be shown, else empty text.
  QString preparePreferencesAtStart();
  // "Update Completed" when the running version is numerically newer than the
  // version saved before the update, else "Update Failed".
  static QString updateOutcome(const QString &savedVersion, const QString &runningVersion);

  // Remembered sign-in and proxy credentials, kept in the desktop keyring
  // (never in the settings store). Without a keyring nothing is remembered
  // and reads give empty texts. Callable from any thread.
  void saveProfileCredentials(QString userName, QString credential);
  void readProfileCredentials(QString &userName, QString &credential);
  void saveProxyCredentials(QString userName, QString password);
  void readProxyCredentials(QString &userName, QString &password);

  // PBKDF2-HMAC-SHA1 of input under the salt of the configuration key
  // "MeetingKeySalt", 1000 iterations, 16 bytes into out; returns 16, or 0
  // for an empty input or a missing salt (out untouched).
  int deriveKey(unsigned char out[16], std::string input);
  // PBKDF2-HMAC-SHA1 of password under salt, 1000 iterations, 16 bytes as 32
  // upper-case hex digits.
  std::string hashPassword(std::string salt, std::string password);
  // decryptString(key, base64).
  std::string decryptWithKey(std::string key, std::string base64);
  // Window, monitor and desktop services; GUI thread.

  // Geometry and state of a window that is, or is about to be, shared.
  // Returns whether it can be shown in a share (mapped, not minimized). rect
  // (preset by the caller, usually to QRect()) becomes the window's visible
  // frame in physical pixels; monitorIndex the index in MonitorList::build()
  // of the last monitor its client area overlaps (0 when none); maximized is
  // also true when the window exactly covers a monitor or its work area. A
  // window that no longer exists gives false, rect as given, monitorIndex 0.
  bool getWindowShareInfo(Platform::WindowId window, int *monitorIndex, QRect *rect,
                          bool *maximized, bool *foreground);
  // Makes the window the foreground window with the keyboard focus; true.
  bool bringWindowToFront(Platform::WindowId window);
  // The global mouse hook of an application share: while installed,
  // sig_mouseMoved() follows every pointer motion made with the left button
  // held, anywhere on the desktop.
  void createHook();
  void destroyHook();
  // Around a share: switch desktop composition off, and back on when it was.
  void disableDesktopComposition();
  void enableDesktopComposition();
  // The image of a file's type for the chat, as a style-sheet url(...)
  // value or as a resource path.
  QString getIconStyleFromExtension(QString fileName, bool asStyleSheet);

  // ---- RSA with the meeting service's public key (utilities_rsa.cpp) ----
  // RSA with PKCS#1 v1.5 padding under a public key in PEM text
  // (SubjectPublicKeyInfo), as Base64 text: of the Latin-1 bytes of text
  // (other characters become "?"), or of length raw bytes. A null text when
  // the key cannot be read or the input is longer than the key allows (its
  // size in bytes less 11); the reason goes to the trace log. Any thread.
  QString rsaEncryptWithPublicKey(QString publicKeyPem, QString text);
  QString rsaEncryptBytesWithPublicKey(QString publicKeyPem, const char *data, int length);

 signals:
  void sig_mouseMoved();

 private:
  Utilities();
  void onMouseHookAction(int action);

  Platform::MouseHook *m_mouseHook = nullptr;
  bool m_leftButtonDown = false;
};
