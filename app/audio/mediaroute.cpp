#include "audio/mediaroute.h"

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "audio/bridgeaddress.h"

namespace {

using Target = MediaRoute::BridgeTarget;

std::mutex g_targetMutex;
Target g_target;  // guarded by g_targetMutex

using LocalIpFor = int (*)(int, const char *, int, char *, size_t);

// The host of "host[:port]" or "[v6][:port]".
std::string hostOf(const std::string &hostPort) {
  if (!hostPort.empty() && hostPort.front() == '[') {
    const size_t end = hostPort.find(']');
    return end == std::string::npos ? std::string() : hostPort.substr(1, end - 1);
  }
  return hostPort.substr(0, hostPort.find(':'));
}

// A connected datagram socket sends nothing but makes the kernel choose the
// route and with it the source address.
std::string sourceAddressToward(const Target &target) {
  const int socketFd = socket(target.family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return std::string();
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  char text[NI_MAXHOST] = {};
  const bool found = connect(socketFd, reinterpret_cast<const sockaddr *>(&target.address), target.length) == 0 &&
                     getsockname(socketFd, reinterpret_cast<sockaddr *>(&local), &length) == 0 &&
                     getnameinfo(reinterpret_cast<sockaddr *>(&local), length, text, sizeof text, nullptr, 0,
                                 NI_NUMERICHOST) == 0;
  close(socketFd);
  return found ? std::string(text) : std::string();
}

Target currentTarget() {
  std::lock_guard<std::mutex> lock(g_targetMutex);
  return g_target;
}

}  // namespace

namespace MediaRoute {

BridgeTarget resolve(const std::string &hostPort) {
  Target target;
  // Text that is no host never reaches the resolver.
  if (!BridgeAddress::isValidHostPort(hostPort)) return target;
  const std::string host = hostOf(hostPort);
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  // Families this machine has addresses of; the first address is the one
  // the system prefers (getaddrinfo sorts them by RFC 6724). Any port: only
  // the route matters.
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo *found = nullptr;
  if (!host.empty() && getaddrinfo(host.c_str(), "5061", &hints, &found) == 0) {
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
      if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
      if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
      std::memcpy(&target.address, entry->ai_addr, entry->ai_addrlen);
      target.length = entry->ai_addrlen;
      target.family = entry->ai_family;
      break;
    }
    freeaddrinfo(found);
  }
  return target;
}

void setBridgeTarget(const BridgeTarget &target) {
  std::lock_guard<std::mutex> lock(g_targetMutex);
  g_target = target;
}

int bridgeFamily() { return currentTarget().family; }

std::string localAddress(int family) {
  const Target target = currentTarget();
  if (target.family == AF_UNSPEC) return std::string();
  const std::string source = sourceAddressToward(target);
  if (family == AF_UNSPEC || family == target.family) return source;
  // The stack takes the other family's answer when this one is loopback
  // unless that one is loopback too.
  if (source == "::1") return "127.0.0.1";
  if (source.rfind("127.", 0) == 0) return "::1";
  return std::string();
}

}  // namespace MediaRoute

// Only the question without a destination (the default route) is answered
// for the bridge; a question about a given destination keeps its own answer.
extern "C" __attribute__((visibility("default"))) int bctbx_get_local_ip_for(int type, const char *dest, int port,
                                                                             char *result, size_t resultLength) {
  static const auto original = reinterpret_cast<LocalIpFor>(dlsym(RTLD_NEXT, "bctbx_get_local_ip_for"));
  const std::string routed = dest ? std::string() : MediaRoute::localAddress(type);
  if (!routed.empty() && routed.size() < resultLength) {
    std::memcpy(result, routed.c_str(), routed.size() + 1);
    return 0;
  }
  return original ? original(type, dest, port, result, resultLength) : -1;
}
