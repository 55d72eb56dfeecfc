/*
 * Plays an identity provider's sign-in page over HTTPS on the loopback interface. After start has
 * made the certificates and begun to listen, each connection gets its own TLS socket and buffer,
 * and a request is answered once it has arrived whole. A GET of the sign-in address returns a form
 * carrying the token; posting that form hands the decoded token to onSignedIn. The target of each
 * answered request is kept in m_requests.
 */
#include "identitypage.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QUrlQuery>

namespace {

// %1 takes the token and %2 the e-mail. The button covers the whole page, so a click anywhere in
// the view submits the form.
const char kPage[] =
    "<!DOCTYPE html><html><head><title>Plix Test Identity</title></head>"
    "<body style='margin:0;font-family:sans-serif'>"
    "<form method='post' action='/signin'><input type='hidden' name='token' value='%1'>"
    "<button type='submit' style='position:fixed;left:0;top:0;width:100%;height:100%;font-size:32px;"
    "background:#564F82;color:white;border:none'>Sign in as %2</button></form></body></html>";

}  // namespace

bool IdentityPage::start(const QString &folder) {
  // The certificates come first, because each incoming connection reads their files.
  if (!m_certificates.make(folder)) return false;
  return listen(QHostAddress::LocalHost);
}

// Needs a successful start: the system chooses the port when listening begins, and before that
// serverPort() is 0.
QString IdentityPage::pageAddress() const { return QString("https://127.0.0.1:%1/sso").arg(serverPort()); }

void IdentityPage::incomingConnection(qintptr descriptor) {
  auto *socket = new QSslSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  QFile certificate(m_certificates.serverCertificate), key(m_certificates.serverKey);
  certificate.open(QIODevice::ReadOnly);
  key.open(QIODevice::ReadOnly);
  socket->setLocalCertificate(QSslCertificate(&certificate));
  socket->setPrivateKey(QSslKey(&key, QSsl::Ec));
  // Shared with the lambda so that it lives as long as the connection; a request may arrive in
  // several reads.
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
    buffer->append(socket->readAll());
    const int end = buffer->indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = buffer->left(end);
    // The 15 skips "content-length:" with its colon. A request without that header counts as
    // having no body.
    const int length = head.toLower().contains("content-length:")
                           ? head.mid(head.toLower().indexOf("content-length:") + 15).split('\r').first().trimmed().toInt()
                           : 0;
    // The 4 is the blank line's "\r\n\r\n". With the headers ending at 100 and a length of 12, the
    // answer waits for 116 bytes.
    if (buffer->size() < end + 4 + length) return;
    answer(socket, *buffer);
    buffer->clear();
  });
  connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
  socket->startServerEncryption();
}

void IdentityPage::answer(QSslSocket *socket, const QByteArray &request) {
  // The request line splits into method, target and protocol; value() gives an empty text for a
  // missing part, so a malformed line falls through to the last branch.
  const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
  const QString target = QString::fromLatin1(line.value(1));
  m_requests << target;
  QByteArray body, headers;
  if (line.value(0) == "GET" && target.startsWith("/sso?")) {
    const QUrlQuery query(target.mid(5));
    const QString email = QString::fromUtf8(QByteArray::fromBase64(query.queryItemValue("Email").toLatin1()));
    body = QString(kPage).arg(query.queryItemValue("IDPToken"), email.toHtmlEscaped()).toUtf8();
  } else if (line.value(0) == "POST" && target == "/signin") {
    // Form posting percent-encodes Base64's "+", "/" and "=", so full decoding must come first:
    // "YWI%3D" becomes "YWI=" and then "ab".
    const QUrlQuery form(QString::fromLatin1(request.mid(request.indexOf("\r\n\r\n") + 4)));
    const QByteArray token = QByteArray::fromBase64(form.queryItemValue("token", QUrl::FullyDecoded).toLatin1());
    // CompanyName is sent twice, the second time for a domain that is not this host, so a client
    // that keeps to the cookie rules retains only the first.
    headers = "Set-Cookie: Tracker=1\r\nSet-Cookie: CompanyName=Plix Demo Company; Path=/\r\n"
              "Set-Cookie: CompanyName=Elsewhere; Domain=example.org; Path=/\r\n";
    body = "<html><body><h1>Signed in</h1><p>You may close this window.</p></body></html>";
    if (onSignedIn) onSignedIn(QString::fromUtf8(token));
  } else {
    body = "<html><body>Not found</body></html>";
  }
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n" + headers +
                "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
  // Closes only after the pending reply has been written.
  socket->disconnectFromHost();
}
