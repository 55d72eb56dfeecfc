/*
 * Strips a leading scheme, then picks one test by the shape of what is left: brackets, a colon,
 * digits and dots, or a plain name. The order matters, because each branch gives the final answer.
 */
#include "preferences/proxyhostcheck.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace ProxyHostCheck {

bool isValidProxyHost(const QString &text) {
  static const QRegularExpression scheme("^(https?|socks(5|4|4a)?)://");
  static const QRegularExpression name("^[A-Za-z0-9_\\-]+(\\.[A-Za-z0-9_\\-]+)*$");
  QString host = text;
  host.remove(scheme);
  if (host.startsWith('[') && host.endsWith(']')) {
    QHostAddress address;
    return host.contains(':') && address.setAddress(host.mid(1, host.size() - 2)) &&
           address.protocol() == QAbstractSocket::IPv6Protocol;
  }
  // A port is refused here: "proxy:8080" contains a colon and is no IPv6 address.
  if (host.contains(':')) {
    QHostAddress address;
    return address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol;
  }
  // A name of digits and dots only is an IPv4 address and must be a whole one.
  static const QRegularExpression dotted("^[0-9.]+$");
  // The dot count refuses "10.1" before the address parser sees it.
  if (dotted.match(host).hasMatch()) {
    QHostAddress address;
    return host.count('.') == 3 && address.setAddress(host) && address.protocol() == QAbstractSocket::IPv4Protocol;
  }
  return name.match(host).hasMatch();
}

}  // namespace ProxyHostCheck
