#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// The parts of the meeting's SIP bridge that the run command and the tests
// set up alike, all on this machine: a certificate authority made for one
// run with a server certificate, kamailio as the TLS front before the bridge
// program, and free loopback ports.
namespace SipFront {

// A fresh authority ("ca.pem", "ca.key") and a server certificate signed by
// it ("server.pem", "server.key") in folder, for the given host names and IP
// addresses (an address is named as an IP address and as a DNS name, as
// mbedTLS matches an IP address in a SIP URI against the DNS names only).
struct Certificates {
  QString caFile;
  QString serverCertificate;
  QString serverKey;
  bool make(const QString &folder, const QStringList &addresses);
};

// Makes a self-signed authority "<name>.pem" / "<name>.key" in folder.
bool makeAuthority(const QString &folder, const QString &name, const QString &subject);

// Where the front listens and where it forwards: TLS for the clients, TCP
// for peers that call a client, the bridge program, and sipp for requests to
// the user "sipp".
struct Ports {
  int tls = 0;
  int tcp = 0;
  int bridge = 0;
  int sipp = 0;
};

// Writes kamailio's configuration for the front into folder (its TLS port
// also listening on each of extraAddresses, IPv6 ones in brackets); returns
// the arguments that run kamailio with it in the foreground.
QStringList writeKamailioSetup(const QString &folder, const Certificates &certificates, const Ports &ports,
                               const QStringList &extraAddresses = QStringList());

// A TCP port on 127.0.0.1 that nothing listened on a moment ago; 0 when none.
int freePort();

// Waits until 127.0.0.1:port accepts connections, while alive() holds.
bool waitForPort(int port, const std::function<bool()> &alive, int timeoutMs = 10000);

// Waits until the TLS front on 127.0.0.1:port shows a certificate of the
// authority caFile, while alive() holds. A port picked free can be taken
// before the front binds it: then another program answers there and the
// front ends, and this returns false.
bool waitForFront(int port, const QString &caFile, const std::function<bool()> &alive, int timeoutMs = 10000);

// Starts program in process so that it gets signal ("KILL", "TERM") when
// the process that started it dies, whatever the cause. It leads a process
// group of its own, which holds the processes it starts (kamailio's
// workers), so stopTied() can end them all.
void startTiedToParent(QProcess &process, const QString &signal, const QString &program,
                       const QStringList &arguments);

// Ends a process started by startTiedToParent() with every process of its
// group: asks them to end (SIGTERM) and kills what is left after graceMs. A
// process killed alone leaves its workers running (kamailio's keep its
// ports). Waits until the process has ended.
void stopTied(QProcess &process, int graceMs);

}  // namespace SipFront
