/*
 * Holds a per-user slot through a file lock. The constructor derives the file name from the key,
 * tryAcquire() opens and locks that file, and lockFile keeps the descriptor for as long as the
 * slot is held. release() closes it and may be followed by another tryAcquire().
 */
#include "shell/singleinstanceguard.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/apppaths.h"
#include "shell/stringcipher.h"

namespace {

// The user's runtime folder when it is private to the user, else a private
// folder below the user's data folder.
QString lockFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    struct stat info;
    // The folder must belong to this user and give group and others no permission: mode 0700
    // passes, 0750 falls through to the data folder.
    if (::stat(QFile::encodeName(runtime).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid() && (info.st_mode & 077) == 0)
      return runtime;
  }
  const QString folder = AppPaths::userDataFolder() + "/run";
  AppPaths::makePrivateFolder(folder);
  return folder;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString &key)
    : key(key), lockKey(hashKey(key, "_sharedmemKey")) {}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

QString SingleInstanceGuard::hashKey(const QString &key, const QString &salt) {
  const QByteArray data = key.toUtf8() + salt.toUtf8();
  unsigned char digest[20];
  sha1(reinterpret_cast<const unsigned char *>(data.constData()), data.size(), digest);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), 20).toHex());
}

QString SingleInstanceGuard::lockFilePath() const {
  return lockFolder() + "/" + key + "-" + lockKey + ".lock";
}

bool SingleInstanceGuard::tryAcquire() {
  // flock treats a second open of the file as a rival even within one process, so trying again
  // while holding the slot would fail.
  if (lockFile >= 0) return true;
  const QByteArray path = QFile::encodeName(lockFilePath());
  const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file < 0) {
    qWarning() << "Single instance lock file cannot be opened:" << path << std::strerror(errno);
    return false;
  }
  if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
    ::close(file);
    return false;
  }
  lockFile = file;
  return true;
}

void SingleInstanceGuard::release() {
  if (lockFile < 0) return;
  ::flock(lockFile, LOCK_UN);
  ::close(lockFile);
  // Marks the slot as free, so the destructor does nothing after an explicit release.
  lockFile = -1;
}
