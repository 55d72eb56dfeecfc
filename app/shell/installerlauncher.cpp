/*
 * Compares a file with an expected SHA-256 digest and starts it as a separate process. start does
 * no checking itself, so matchesDigest has to have accepted the same path first.
 */
#include "shell/installerlauncher.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "shell/writelog.h"

namespace InstallerLauncher {

bool matchesDigest(const QString &path, const QString &sha256Hex) {
  static const QRegularExpression hex64("^[0-9A-Fa-f]{64}$");
  // fromHex skips characters that are not hex digits, so malformed text must be rejected before
  // decoding.
  if (!hex64.match(sha256Hex).hasMatch()) return false;
  const QByteArray expected = QByteArray::fromHex(sha256Hex.toLatin1());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Reads the file to its end; false means reading failed.
  if (!hash.addData(&file)) return false;
  return hash.result() == expected;
}

bool start(const QString &path) {
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const bool started = QProcess::startDetached(path, QStringList(), QFileInfo(path).absolutePath());
  TRACE_LOG(started ? LOG_SEVERITY_INFO : LOG_SEVERITY_ERROR, "Installer %s",
            started ? "started" : "could not be started");
  return started;
}

}  // namespace InstallerLauncher
