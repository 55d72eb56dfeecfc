#pragma once

#include <QString>

// Credential pairs (a user name and its secret) kept in the desktop's Secret
// Service keyring under the service "PlixConference". Nothing secret is ever
// written to a file or a log by this class.
//
// Every call may come from any thread (the engine's callback threads
// included): the keyring jobs run on one worker thread of their own, and the
// caller waits for the answer at most Timings::keyringWaitMs. When no keyring
// answers, nothing is remembered and the reason is logged.
class CredentialStore {
 public:
  struct Credentials {
    QString userName;
    QString secret;
    bool isEmpty() const { return userName.isEmpty() && secret.isEmpty(); }
  };

  // Stores the pair under the entry name; an empty pair removes the entry.
  // False when the keyring did not take it.
  static bool save(const QString &entry, const Credentials &credentials);

  // Reads the pair of the entry; an entry that does not exist reads as an
  // empty pair and succeeds. False (and an empty pair) when no keyring answered.
  static bool read(const QString &entry, Credentials *credentials);
};
