#include "audio/mediaendpoints.h"

#include <linphone/core.h>
#include <netdb.h>
#include <netinet/in.h>
#include <ortp/rtpsession.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "audio/callstatisticssnapshot.h"

namespace {

struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// An IPv4 address mapped into IPv6 becomes the plain IPv4 address.
Endpoint unmapped(const Endpoint &endpoint) {
  if (endpoint.address.ss_family != AF_INET6) return endpoint;
  const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(endpoint.address);
  if (!IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return endpoint;
  Endpoint v4;
  auto &in = reinterpret_cast<sockaddr_in &>(v4.address);
  in.sin_family = AF_INET;
  in.sin_port = v6.sin6_port;
  std::memcpy(&in.sin_addr, &v6.sin6_addr.s6_addr[12], 4);
  v4.length = sizeof(sockaddr_in);
  return v4;
}

std::string text(const Endpoint &raw) { return MediaEndpoints::text(raw.address, raw.length); }

in_port_t *portOf(Endpoint &endpoint) {
  if (endpoint.address.ss_family == AF_INET) return &reinterpret_cast<sockaddr_in &>(endpoint.address).sin_port;
  if (endpoint.address.ss_family == AF_INET6) return &reinterpret_cast<sockaddr_in6 &>(endpoint.address).sin6_port;
  return nullptr;
}

bool isWildcard(const Endpoint &endpoint) {
  if (endpoint.address.ss_family == AF_INET)
    return reinterpret_cast<const sockaddr_in &>(endpoint.address).sin_addr.s_addr == htonl(INADDR_ANY);
  if (endpoint.address.ss_family == AF_INET6)
    return IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6 &>(endpoint.address).sin6_addr);
  return false;
}

// The address the system would send from toward remote (a datagram socket
// is connected and asked; nothing is sent).
bool routeSource(const Endpoint &remote, Endpoint &source) {
  const int probe = socket(remote.address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  source.length = sizeof source.address;
  const bool found = connect(probe, reinterpret_cast<const sockaddr *>(&remote.address), remote.length) == 0 &&
                     getsockname(probe, reinterpret_cast<sockaddr *>(&source.address), &source.length) == 0;
  close(probe);
  return found;
}

void describe(const OrtpStream &stream, std::string &local, std::string &remote) {
  Endpoint peer;
  peer.address = stream.rem_addr;
  peer.length = stream.rem_addrlen;
  remote = text(peer);
  Endpoint bound;
  bound.length = sizeof bound.address;
  if (stream.socket < 0 || getsockname(stream.socket, reinterpret_cast<sockaddr *>(&bound.address), &bound.length) != 0)
    return;
  Endpoint source;
  in_port_t *boundPort = portOf(bound);
  if (isWildcard(bound) && peer.length > 0 && boundPort && routeSource(peer, source) && portOf(source)) {
    *portOf(source) = *boundPort;
    local = text(source);
    return;
  }
  local = text(bound);
}

RtpSession *audioSession(LinphoneCall *call) {
  for (int index = 0; index < linphone_call_get_stream_count(call); ++index) {
    if (linphone_call_get_stream_type(call, index) != MSAudio) continue;
    RtpTransport *transport = linphone_call_get_meta_rtp_transport(call, index);
    return transport ? transport->session : nullptr;
  }
  return nullptr;
}

}  // namespace

std::string MediaEndpoints::text(const sockaddr_storage &address, socklen_t length) {
  if (length == 0 || address.ss_family == AF_UNSPEC) return {};
  Endpoint raw;
  raw.address = address;
  raw.length = length;
  const Endpoint endpoint = unmapped(raw);
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr *>(&endpoint.address), endpoint.length, host, sizeof host, port,
                  sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return {};
  if (endpoint.address.ss_family == AF_INET6) return "[" + std::string(host) + "]:" + port;
  return std::string(host) + ":" + port;
}

void MediaEndpoints::fill(LinphoneCall *call, CallStatisticsSnapshot &snapshot) {
  RtpSession *session = call ? audioSession(call) : nullptr;
  if (!session) return;
  describe(session->rtp.gs, snapshot.rtpLocalAddress, snapshot.rtpRemoteAddress);
  describe(session->rtcp.gs, snapshot.rtcpLocalAddress, snapshot.rtcpRemoteAddress);
}
