/*
 * Picks the CA bundle and checks a peer's certificate chain against it with OpenSSL.
 * chainVerifies() asks bundlePath() and loads that file into a fresh store on each call, so a
 * changed bundle counts from the next check on. A bundle that does not load, a peer that does not
 * decode or a name that cannot be set gives false.
 */
#include "shell/trustedcertificates.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <memory>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/writelog.h"

namespace TrustedCertificates {

const char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";
const char kRunBundleVariable[] = "PLIX_CA_FILE";

namespace {

// The bundle at path; a missing one is still the answer, so that nothing verifies.
QString loggedIfMissing(const QString &path) {
  if (!QFileInfo(path).isFile())
    TRACE_LOG(LOG_SEVERITY_ERROR, "CA bundle %s not found: no TLS peer can be verified", path.toUtf8().constData());
  return path;
}

}  // namespace

QString bundlePath() {
  const QString forThisRun = qEnvironmentVariable(kRunBundleVariable).trimmed();
  // A relative path from the environment is taken from the current directory, unlike the
  // configured one below, which is taken from the program folder.
  if (!forThisRun.isEmpty()) return loggedIfMissing(QFileInfo(forThisRun).absoluteFilePath());
  const QString named =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "CACertificateFile").trimmed();
  if (named.isEmpty()) return kSystemBundle;
  return loggedIfMissing(QDir(AppPaths::programFolder()).absoluteFilePath(named));
}

namespace {

template <class T, void (*Free)(T *)>
struct Deleter {
  void operator()(T *p) const { Free(p); }
};
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using Context = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;
// Frees the certificates together with the stack, in the one-argument form that Deleter needs.
void freeChain(STACK_OF(X509) * chain) { sk_X509_pop_free(chain, X509_free); }
using Chain = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeChain>>;

Certificate fromDer(const QByteArray &der) {
  // d2i_X509() advances the pointer it is given, so it gets a local one. Malformed data gives an
  // empty Certificate.
  const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
  return Certificate(d2i_X509(nullptr, &bytes, der.size()));
}

}  // namespace

bool chainVerifies(const QList<QByteArray> &derChain, const QString &host) {
  if (derChain.isEmpty() || host.isEmpty()) return false;
  Store store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), bundlePath().toLocal8Bit().constData()) != 1) return false;
  Certificate peer = fromDer(derChain.first());
  Chain intermediates(sk_X509_new_null());
  if (!peer || !intermediates) return false;
  // The peer at index 0 is left out. An intermediate that does not decode is skipped, and
  // verification then fails if the path needed it. The stack owns what is pushed.
  for (int i = 1; i < derChain.size(); ++i)
    if (Certificate c = fromDer(derChain.at(i))) sk_X509_push(intermediates.get(), c.release());
  // Declared after the store, the peer and the intermediates, so it is destroyed before them: it
  // refers to them without owning them.
  Context context(X509_STORE_CTX_new());
  if (!context || X509_STORE_CTX_init(context.get(), store.get(), peer.get(), intermediates.get()) != 1)
    return false;
  X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(context.get());
  const QByteArray name = host.toUtf8();
  // A host that parses as an IP address is matched against the certificate's IP entries, anything
  // else as a DNS name. The length 0 lets OpenSSL measure the string.
  const bool named = QHostAddress(host).isNull() ? X509_VERIFY_PARAM_set1_host(param, name.constData(), 0) == 1
                                                 : X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) == 1;
  return named && X509_verify_cert(context.get()) == 1;
}

}  // namespace TrustedCertificates
