#pragma once

#include <QString>

// The check of a proxy host as the Connection page takes it: an optional
// scheme ("http://", "https://", "socks://", "socks4://", "socks4a://" or
// "socks5://"), then a host name of one or more labels (letters, digits,
// "-" and "_", separated by single dots, any length of top-level label),
// a whole dotted IPv4 address (a name of digits and dots must be one), or an IPv6 address (bare or in brackets).
namespace ProxyHostCheck {

bool isValidProxyHost(const QString &text);

}  // namespace ProxyHostCheck
