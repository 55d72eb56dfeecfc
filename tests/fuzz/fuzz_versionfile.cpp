// The version file and the version comparison. The file is read without a
// crash or a hang whatever it holds. "Newer than" is a strict order on any
// texts: never both ways, and transitive; on versions of plain decimal parts
// (no sign, no leading zero, within int) and of equal length it is total:
// two different texts are always one newer than the other.
//
// Only version texts (decimal numbers joined by dots) are ever newer or
// older, and only https addresses on the service's host are taken for an
// installer.
//
// Input: the version file; its first three lines are also compared as
// versions and tried as installer addresses.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>

#include "fuzzcheck.h"
#include "shell/versioncontroller.h"

namespace {

bool newer(const QString &a, const QString &b) { return VersionController::isNewerVersion(a, b); }

const char kVersionFileAddress[] = "https://conference.plix.example/versioninfo.xml";

bool plainVersion(const QString &text) {
  static const QRegularExpression plain(QStringLiteral("^(0|[1-9][0-9]{0,8})(\\.(0|[1-9][0-9]{0,8}))*$"));
  return plain.match(text).hasMatch();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  makeFuzzApplication<QCoreApplication>("fuzz_versionfile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
  static const QString path = QDir::tempPath() + "/fuzz_versionfile." + QString::number(QCoreApplication::applicationPid());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(bytes);
    file.close();
    VersionController controller(nullptr, nullptr);
    controller.parseVersionXMLFile(path);
    FUZZ_CHECK(!QFile::exists(path));  // the downloaded file never stays behind
  }

  const QStringList versions = QString::fromUtf8(bytes).split('\n').mid(0, 3);
  for (const QString &a : versions) {
    const QUrl address(a);
    if (VersionController::isUpdateAddress(a, kVersionFileAddress))
      FUZZ_CHECK(address.scheme() == QLatin1String("https") &&
                 address.host().compare(QLatin1String("conference.plix.example"), Qt::CaseInsensitive) == 0);
    for (const QString &b : versions)
      if (newer(a, b)) FUZZ_CHECK(VersionController::isVersionText(a) && VersionController::isVersionText(b));
  }
  for (const QString &a : versions)
    for (const QString &b : versions) {
      FUZZ_CHECK(!(newer(a, b) && newer(b, a)));
      if (a != b && plainVersion(a) && plainVersion(b) && a.count('.') == b.count('.'))
        FUZZ_CHECK(newer(a, b) || newer(b, a));
      for (const QString &c : versions)
        if (newer(a, b) && newer(b, c)) FUZZ_CHECK(newer(a, c));
    }
  return 0;
}
