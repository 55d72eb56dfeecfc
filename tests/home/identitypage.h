#pragma once

#include <QList>
#include <QString>
#include <QTcpServer>

#include <functional>

#include "testcertificates.h"

// A test identity provider's sign-in page, served over HTTPS on loopback
// with a certificate for 127.0.0.1 from a test authority it makes. GET
// /sso (the program's address with IDPToken, Email and IDP) answers a page
// with one big "Sign in" button; pressing it posts the token back, and the
// answer sets the cookie "CompanyName" for this host (and one for another
// host) and reports the signed-in token (Base64 as it came in the address,
// decoded).
class IdentityPage : public QTcpServer {
  Q_OBJECT
 public:
  // Makes the authority and the certificate in folder and starts listening.
  bool start(const QString &folder);
  QString caFile() const { return m_certificates.caFile; }
  QString pageAddress() const;
  // The addresses requested, in order.
  QStringList requests() const { return m_requests; }
  std::function<void(const QString &token)> onSignedIn;

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  void answer(class QSslSocket *socket, const QByteArray &request);

  TestCertificates m_certificates;
  QStringList m_requests;
};
