#include "shell/trustedcertificates.h"

#include <QDir>
#include <QFileInfo>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/writelog.h"

namespace TrustedCertificates {

const char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

QString bundlePath() {
  const QString named =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "CACertificateFile").trimmed();
  if (named.isEmpty()) return kSystemBundle;
  const QString path = QDir(AppPaths::programFolder()).absoluteFilePath(named);
  if (!QFileInfo(path).isFile())
    TRACE_LOG(LOG_SEVERITY_ERROR, "CA bundle %s not found: no TLS peer can be verified", path.toUtf8().constData());
  return path;
}

}  // namespace TrustedCertificates
