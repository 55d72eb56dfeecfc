#pragma once

#include <QString>

// Starts a downloaded installer of a newer version, but only one whose
// SHA-256 digest is the one the version file gave. GUI thread.
namespace InstallerLauncher {

// Whether the file's SHA-256 is the given one (hexadecimal, any case); false
// for an empty digest or a file that cannot be read.
bool matchesDigest(const QString &path, const QString &sha256Hex);

// Makes the file executable by its owner only and starts it detached,
// without arguments; false when it could not be started.
bool start(const QString &path);

}  // namespace InstallerLauncher
