/*
 * Runs the openssl tool step by step in one folder to make two self-signed authorities and a
 * server certificate signed by the first. The paths are set before the tool runs, so they are good
 * only once make() returns true.
 */
#include "testcertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

bool openssl(const QStringList &arguments, const QString &folder) {
  QProcess process;
  process.setWorkingDirectory(folder);
  // Puts the tool's error output into what readAll() returns for the warning.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start("openssl", arguments);
  if (process.waitForFinished(30000) && process.exitCode() == 0) return true;
  qWarning("openssl failed: %s", process.readAll().constData());
  return false;
}

// -nodes leaves the key unencrypted, so no step stops to ask for a passphrase.
const QStringList kNewKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

bool makeAuthority(const QString &folder, const QString &name, const QString &subject) {
  return openssl(QStringList{"req", "-x509"} + kNewKey +
                     QStringList{"-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj", subject},
                 folder);
}

}  // namespace

bool TestCertificates::make(const QString &folder) {
  QDir().mkpath(folder);
  QFile extensions(folder + "/server.ext");
  if (!extensions.open(QIODevice::WriteOnly)) return false;
  extensions.write("subjectAltName=IP:127.0.0.1\n");
  extensions.close();
  caFile = folder + "/ca.pem";
  otherCaFile = folder + "/otherca.pem";
  serverCertificate = folder + "/server.pem";
  serverKey = folder + "/server.key";
  // The order matters: signing reads ca.pem, ca.key and server.csr from the earlier steps, and the
  // first failure skips the rest.
  return makeAuthority(folder, "ca", "/CN=Plix Test CA") &&
         makeAuthority(folder, "otherca", "/CN=Unrelated Test CA") &&
         openssl(QStringList{"req"} + kNewKey +
                     QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                 folder) &&
         openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                  "server.pem", "-days", "2", "-extfile", "server.ext"},
                 folder);
}
