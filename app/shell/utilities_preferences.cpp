/*
 * Keeps no proxy credentials: saving discards them, reading empties both strings.
 */
#include "shell/utilities.h"

// Preferences and stored credentials.

void Utilities::saveProxyCredentials(QString, QString) {}

void Utilities::readProxyCredentials(QString &userName, QString &password) {
  userName.clear();
  password.clear();
}
