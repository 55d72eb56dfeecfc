#pragma once

#include <QByteArray>

namespace Platform {

// Whether the computer reaches the internet. Asks NetworkManager on the
// system bus (DBUS_SYSTEM_BUS_ADDRESS when set): its "Connectivity" (full is
// internet; none, portal and limited are not) and, when that is unknown
// (connectivity checking off), its "State" (connected globally is internet).
// Where NetworkManager does not answer, falls back to the kernel's routing
// tables. Callable from any thread.
class Connectivity {
 public:
  // Blocks at most timeoutMs for NetworkManager's answer.
  static bool hasInternet(int timeoutMs);

  // The fallback: a usable default route, IPv4 or IPv6, through an interface
  // other than loopback, in the text of /proc/net/route and
  // /proc/net/ipv6_route.
  static bool hasDefaultRoute(const QByteArray &ipv4RouteTable, const QByteArray &ipv6RouteTable);
};

}  // namespace Platform
