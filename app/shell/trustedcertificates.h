#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The certificate authorities against which the program checks its TLS peers
// (the meeting server through the engine, the SIP bridge): the bundle that
// the environment variable PLIX_CA_FILE names (a run that brings its own
// test authority, as scripts/run.sh does for its SIP bridge), else the one
// the configuration names as "CACertificateFile" (section
// "QuorvantisSettings"; a relative path is taken from the program folder), or
// else the system's store. A named bundle that does not exist is still the
// one used, so that no peer verifies: it never means "no verification".
// Callable from any thread.
namespace TrustedCertificates {

// The system's certificate store (one bundle file).
extern const char kSystemBundle[];  // "/etc/ssl/certs/ca-certificates.crt"

// The environment variable naming the bundle of one run.
extern const char kRunBundleVariable[];  // "PLIX_CA_FILE"

// The bundle to hand to the TLS stacks; logs when a named one is missing.
QString bundlePath();

// Whether a peer's certificate chain (DER, the peer's own first) leads to
// an authority of the bundle and names the host (a DNS name or an IP
// address), at the current time.
bool chainVerifies(const QList<QByteArray> &derChain, const QString &host);

}  // namespace TrustedCertificates
