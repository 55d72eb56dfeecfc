#pragma once

#include <QString>

// Lets one copy of the main program run per user. The slot is an exclusive
// advisory lock (flock) on a file named after the hashed base key in the
// user's runtime folder ($XDG_RUNTIME_DIR, or a private folder of the user's
// own when that is not set). The kernel releases the lock when the process
// ends in any way, so a crashed or killed program never blocks the next
// start. The lock file is not inherited by programs this one starts.
// Used on the GUI thread.
class SingleInstanceGuard {
 public:
  explicit SingleInstanceGuard(const QString &key);
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard &) = delete;
  SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

  // True when this guard now holds the slot (or already held it). Any failure
  // to take the lock counts as another instance running.
  bool tryAcquire();

  // Gives the slot up; the destructor does the same.
  void release();

  // Lower-case hex SHA-1 of the UTF-8 bytes of key followed by those of salt.
  static QString hashKey(const QString &key, const QString &salt);

  QString lockFilePath() const;

 private:
  const QString key;
  const QString lockKey;
  int lockFile = -1;
};
