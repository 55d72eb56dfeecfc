/*
 * Prepares and controls a Kamailio SIP server for tests. Certificates::make creates a short-lived
 * authority and a server certificate with the openssl program, and writeKamailioSetup puts their
 * paths and the chosen ports into a configuration, returning the arguments to start the server
 * with. startTiedToParent launches a program in a process group of its own, waitForPort and
 * waitForFront poll until it accepts connections, and stopTied ends the whole group.
 */
#include "sipfront.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "kamailiotemplate.h"

namespace SipFront {

namespace {

bool run(const QString &program, const QStringList &arguments, const QString &folder) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // Also taken when the program cannot be started or is still running after 30 seconds.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(program), process.readAll().constData());
    return false;
  }
  return true;
}

bool writeFile(const QString &path, const QByteArray &content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

// Leaves a self-signed certificate and its key as name.pem and name.key in the folder, which must
// exist. The key is unencrypted, so openssl never stops to ask for a passphrase.
bool makeAuthority(const QString &folder, const QString &name, const QString &subject) {
  return run("openssl",
             {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
              name + ".key", "-out", name + ".pem", "-days", "2", "-subj", subject},
             folder);
}

bool Certificates::make(const QString &folder, const QStringList &addresses) {
  QDir().mkpath(folder);
  QStringList names;
  for (const QString &address : addresses) {
    names << "DNS:" + address;
    if (!QHostAddress(address).isNull()) names << "IP:" + address;
  }
  caFile = folder + "/ca.pem";
  serverCertificate = folder + "/server.pem";
  serverKey = folder + "/server.key";
  // The order matters: signing needs the extension file, the authority's certificate and key, and
  // the server's request. The first failing step ends the chain.
  return writeFile(folder + "/server.ext", "subjectAltName=" + names.join(',').toUtf8() + "\n") &&
         makeAuthority(folder, "ca", "/CN=Plix Test CA") &&
         run("openssl",
             {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "server.key",
              "-out", "server.csr", "-subj", "/CN=" + addresses.value(0)},
             folder) &&
         run("openssl",
             {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
              "server.pem", "-days", "2", "-extfile", "server.ext"},
             folder);
}

QStringList writeKamailioSetup(const QString &folder, const Certificates &certificates, const Ports &ports,
                               const QStringList &extraAddresses) {
  QDir().mkpath(folder);
  const QString tlsConfig = folder + "/tls.cfg";
  writeFile(tlsConfig, QString("[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\n"
                               "require_certificate = no\nprivate_key = %1\ncertificate = %2\n\n"
                               "[client:default]\nverify_certificate = no\nrequire_certificate = no\n")
                           .arg(certificates.serverKey, certificates.serverCertificate)
                           .toUtf8());
  // One more TLS listener per extra address, all on the same port; with none, the placeholder
  // becomes empty.
  QStringList extraListeners;
  for (const QString &address : extraAddresses) extraListeners << QString("listen=tls:%1:%2").arg(address).arg(ports.tls);
  QString config = QString::fromUtf8(kKamailioTemplate);
  config.replace("@TLS_PORT@", QString::number(ports.tls))
      .replace("@TCP_PORT@", QString::number(ports.tcp))
      .replace("@BRIDGE_PORT@", QString::number(ports.bridge))
      .replace("@SIPP_PORT@", QString::number(ports.sipp))
      .replace("@TLS_CONFIG@", tlsConfig)
      .replace("@SECOND_LISTEN@", extraListeners.join('\n'));
  writeFile(folder + "/kamailio.cfg", config.toUtf8());
  return {"-DD", "-E", "-f", folder + "/kamailio.cfg", "-P", folder + "/kamailio.pid", "-Y", folder, "-w", folder};
}

// Port 0 lets the system pick a free port. The probe closes on return, so the port is not reserved
// and should be used soon; 0 means that listening failed.
int freePort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Gives up early once alive() reports false, so a crashed server does not cost the whole time-out.
// The deadline is checked only between attempts, so the last one can overrun it by about a second.
bool waitForPort(int port, const std::function<bool()> &alive, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired() && alive()) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (probe.waitForConnected(1000)) return true;
    QThread::msleep(50);
  }
  return false;
}

// Succeeds only after a full TLS handshake, not just an open port. The probe trusts the given
// authority alone and checks the host name, so the server certificate has to cover 127.0.0.1.
bool waitForFront(int port, const QString &caFile, const std::function<bool()> &alive, int timeoutMs) {
  const QList<QSslCertificate> authority = QSslCertificate::fromPath(caFile);
  if (authority.isEmpty()) return false;
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired() && alive()) {
    QSslSocket probe;
    QSslConfiguration configuration = probe.sslConfiguration();
    configuration.setCaCertificates(authority);
    probe.setSslConfiguration(configuration);
    probe.connectToHostEncrypted("127.0.0.1", quint16(port));
    if (probe.waitForEncrypted(2000)) return true;
    QThread::msleep(50);
  }
  return false;
}

// setsid and setpriv each replace themselves with the next program, so the process number stays
// the same throughout. The kernel sends the given signal to that process when its parent dies;
// stopTied relies on the group made here to reach the workers as well.
void startTiedToParent(QProcess &process, const QString &signal, const QString &program,
                       const QStringList &arguments) {
  // setsid does not fork here (a child of ours leads no group yet), so the
  // group's number is the process's own.
  process.start("setsid", QStringList{"setpriv", "--pdeathsig", signal, "--", program} + arguments);
}

void stopTied(QProcess &process, int graceMs) {
  if (process.state() == QProcess::NotRunning) return;
  const auto group = static_cast<pid_t>(process.processId());
  // A group of 0 would make kill signal the caller's own process group.
  if (group <= 0) return;
  ::kill(-group, SIGTERM);
  // The grace period lets the process shut down on SIGTERM before the group is killed outright.
  process.waitForFinished(graceMs);
  // Also the workers of a process that ended first.
  ::kill(-group, SIGKILL);
  process.waitForFinished(3000);
}

}  // namespace SipFront
