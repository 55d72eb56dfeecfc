/*
 * Takes the place of mediastreamer2's ms_turn_context_destroy and, for a TCP client, first ends
 * the reading on the process's connections to its TURN server. They are found by walking
 * /proc/self/fd and comparing each stream socket's peer with the server's address; then the
 * library's own function destroys the context. A running count of the connections shut is kept for
 * connectionsShut.
 */
#include "audio/turnclientend.h"

#include <dirent.h>
#include <dlfcn.h>
#include <mediastreamer2/stun.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> g_connectionsShut{0};

// The IPv4 address of an IPv4-mapped IPv6 address, else the address as it is.
sockaddr_storage unmapped(const sockaddr_storage &address) {
  if (address.ss_family != AF_INET6) return address;
  const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
  if (!IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return address;
  sockaddr_storage v4{};
  auto &in = reinterpret_cast<sockaddr_in &>(v4);
  in.sin_family = AF_INET;
  in.sin_port = v6.sin6_port;
  std::memcpy(&in.sin_addr, &v6.sin6_addr.s6_addr[12], 4);
  return v4;
}

// Both sides are unmapped first, so an IPv6 socket connected to an IPv4 server still matches the
// plain IPv4 address.
bool sameEndpoint(const sockaddr_storage &a, const sockaddr_storage &b) {
  const sockaddr_storage left = unmapped(a), right = unmapped(b);
  if (left.ss_family != right.ss_family) return false;
  if (left.ss_family == AF_INET) {
    const auto &l = reinterpret_cast<const sockaddr_in &>(left);
    const auto &r = reinterpret_cast<const sockaddr_in &>(right);
    return l.sin_port == r.sin_port && l.sin_addr.s_addr == r.sin_addr.s_addr;
  }
  if (left.ss_family == AF_INET6) {
    const auto &l = reinterpret_cast<const sockaddr_in6 &>(left);
    const auto &r = reinterpret_cast<const sockaddr_in6 &>(right);
    return l.sin6_port == r.sin6_port && std::memcmp(&l.sin6_addr, &r.sin6_addr, sizeof l.sin6_addr) == 0;
  }
  return false;
}

// Shuts every stream socket of this process connected to server for reading.
void shutConnectionsTo(const sockaddr_storage &server) {
  DIR *descriptors = opendir("/proc/self/fd");
  if (!descriptors) return;
  const int listing = dirfd(descriptors);
  while (const dirent *entry = readdir(descriptors)) {
    char *end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Passes over the entries "." and "..", which are no numbers, and the descriptor that reads
    // this very directory.
    if (end == entry->d_name || *end != '\0' || fd == listing) continue;
    int type = 0;
    socklen_t typeLength = sizeof type;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    // The type query fails for files and pipes and the comparison rules out UDP; getpeername fails
    // for listening sockets.
    if (getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM ||
        getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0 || !sameEndpoint(peer, server))
      continue;
    // The descriptor stays open for its owner to close, and its sending side keeps working.
    if (shutdown(int(fd), SHUT_RD) == 0) ++g_connectionsShut;
  }
  closedir(descriptors);
}

}  // namespace

int TurnClientEnd::connectionsShut() { return g_connectionsShut.load(); }

extern "C" __attribute__((visibility("default"))) void ms_turn_context_destroy(MSTurnContext *context) {
  using Destroy = void (*)(MSTurnContext *);
  // RTLD_NEXT finds the definition behind this one; a plain call would come back here.
  static const auto original = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "ms_turn_context_destroy"));
  if (context && context->turn_tcp_client && context->turn_server_addrlen > 0)
    shutConnectionsTo(context->turn_server_addr);
  if (original) original(context);
}
