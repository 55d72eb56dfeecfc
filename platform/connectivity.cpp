/*
 * Decides whether there is internet access from NetworkManager's properties, or from the kernel's
 * routing tables when that query fails. A NetworkManager answer is final, even a negative one; the
 * tables are read only without an answer. The table parsers work on plain text passed in, so they
 * need neither the bus nor the proc files.
 */
#include "platform/connectivity.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QList>
#include <QVariantMap>

#include "platform/platformlog.h"

namespace Platform {

namespace {

const char kNetworkManagerService[] = "org.freedesktop.NetworkManager";
const char kNetworkManagerPath[] = "/org/freedesktop/NetworkManager";

enum NetworkManagerConnectivity : uint {
  ConnectivityUnknown = 0,
  ConnectivityFull = 4,
};
const uint kNetworkManagerConnectedGlobal = 70;

// Bits of the hexadecimal flags column in the kernel's route tables.
const uint kRouteUp = 0x0001;
const uint kRouteReject = 0x0200;

// NetworkManager's properties, or false when it does not answer.
bool askNetworkManager(int timeoutMs, uint *connectivity, uint *state, QByteArray *whyNot) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    *whyNot = "no system bus";
    return false;
  }
  QDBusMessage request =
      QDBusMessage::createMethodCall(kNetworkManagerService, kNetworkManagerPath,
                                     "org.freedesktop.DBus.Properties", "GetAll");
  // GetAll takes an interface name, which here is the same string as the service name.
  request << QString::fromLatin1(kNetworkManagerService);
  const QDBusMessage reply = bus.call(request, QDBus::Block, timeoutMs);
  // A timeout or a missing service arrives as an error message, so the type check covers both.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    *whyNot = reply.errorMessage().toUtf8();
    return false;
  }
  const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().first());
  *connectivity = properties.value("Connectivity", uint(ConnectivityUnknown)).toUInt();
  *state = properties.value("State", 0u).toUInt();
  return true;
}

// Connectivity decides whenever it is known: a value of 2 gives false even with state 70. With 0,
// state 70 gives true.
bool internetFromNetworkManager(uint connectivity, uint state) {
  if (connectivity == ConnectivityUnknown) return state == kNetworkManagerConnectedGlobal;
  return connectivity == ConnectivityFull;
}

// A file that can't be opened reads as empty, which yields no rows and therefore no route.
QByteArray readProcFile(const char *path) {
  QFile file(QString::fromLatin1(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QList<QByteArray>> tableRows(const QByteArray &table) {
  QList<QList<QByteArray>> rows;
  for (const QByteArray &line : table.split('\n')) {
    // simplified() turns tabs and column padding into single spaces, so the split gives one field
    // per column. A blank line gives one empty field and is dropped.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (!fields.first().isEmpty()) rows.append(fields);
  }
  return rows;
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
bool hasIpv4DefaultRoute(const QByteArray &table) {
  for (const QList<QByteArray> &row : tableRows(table)) {
    if (row.size() < 8 || row[0] == "lo") continue;
    bool ok = false;
    const uint flags = row[3].toUInt(&ok, 16);
    // Destination and mask must both be zero to match every address. Flags 0003 pass, as bit 0001
    // is set. The heading line drops out because "Flags" is not a hexadecimal number.
    if (ok && row[1] == "00000000" && row[7] == "00000000" && (flags & kRouteUp)) return true;
  }
  return false;
}

// Destination PrefixLength Source SourcePrefixLength NextHop Metric RefCnt Use Flags Iface
bool hasIpv6DefaultRoute(const QByteArray &table) {
  for (const QList<QByteArray> &row : tableRows(table)) {
    if (row.size() < 10 || row[9] == "lo") continue;
    bool ok = false;
    const uint flags = row[8].toUInt(&ok, 16);
    // The destination is 32 hexadecimal digits, and prefix length 00 makes it the default route. A
    // reject route is listed like a usable one but refuses traffic: flags 00200200 contain 0x0200
    // and are passed over.
    if (ok && row[0] == QByteArray(32, '0') && row[1] == "00" && (flags & kRouteUp) &&
        !(flags & kRouteReject))
      return true;
  }
  return false;
}

}  // namespace

bool Connectivity::hasInternet(int timeoutMs) {
  uint connectivity = ConnectivityUnknown, state = 0;
  QByteArray whyNot;
  if (askNetworkManager(timeoutMs, &connectivity, &state, &whyNot))
    return internetFromNetworkManager(connectivity, state);
  logUnavailableOnce("NetworkManager connectivity",
                     ("NetworkManager did not answer (" + whyNot +
                      "); connectivity comes from the routing tables")
                         .constData());
  return hasDefaultRoute(readProcFile("/proc/net/route"), readProcFile("/proc/net/ipv6_route"));
}

bool Connectivity::hasDefaultRoute(const QByteArray &ipv4RouteTable,
                                   const QByteArray &ipv6RouteTable) {
  return hasIpv4DefaultRoute(ipv4RouteTable) || hasIpv6DefaultRoute(ipv6RouteTable);
}

}  // namespace Platform
