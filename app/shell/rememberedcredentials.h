#pragma once

#include <QString>

// Remembered sign-in and proxy credentials, kept in the desktop keyring
// (never in the settings store). A pair that an earlier release left
// enciphered in the user store moves into the keyring on first use. Without a
// keyring nothing is remembered and reads give empty texts. Any thread.
class RememberedCredentials {
 public:
  static void saveProfileCredentials(QString userName, QString credential);
  static void readProfileCredentials(QString &userName, QString &credential);
  static void saveProxyCredentials(QString userName, QString password);
  static void readProxyCredentials(QString &userName, QString &password);
};
