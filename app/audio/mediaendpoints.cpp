/*
 * Gives the call statistics the address texts of the audio stream's RTP and RTCP, taken from ICE
 * candidates or from the sockets. Two mediastreamer2 functions are defined here under the
 * library's own names; they keep a shared set of check lists up to date and then forward to the
 * next definition. MediaEndpoints::fill finds the audio session, looks in that set for its
 * completed list and falls back to the sockets when there is none. A mutex guards the set in all
 * three places that touch it.
 */
#include "audio/mediaendpoints.h"

#include <dlfcn.h>
#include <linphone/core.h>
#include <mediastreamer2/ice.h>
#include <mediastreamer2/mediastream.h>
#include <netdb.h>
#include <netinet/in.h>
#include <ortp/rtpsession.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "audio/callstatisticssnapshot.h"

namespace {

// The ICE check lists the stack has given to its media streams and not yet
// destroyed.
std::mutex g_checkListMutex;
// Borrowed pointers: nothing here frees them through the set, and an entry leaves only through
// ice_check_list_destroy below. A list handed over twice is held once, so one erase is enough.
std::unordered_set<IceCheckList *> g_checkLists;  // guarded by g_checkListMutex

template <typename Function>
Function iceLibraryFunction(const char *name) {
  // RTLD_NEXT starts the search after the object that holds this code. A lookup that found the
  // definitions below instead would make them call themselves without end. The result is null when
  // no later library has the name.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The check list of the RTP session once ICE has completed for it.
IceCheckList *completedCheckList(const RtpSession *session) {
  std::lock_guard<std::mutex> lock(g_checkListMutex);
  for (IceCheckList *checkList : g_checkLists)
    if (checkList->rtp_session == session && ice_check_list_state(checkList) == ICL_Completed) return checkList;
  return nullptr;
}

// "address:port:udp:type"; empty for no candidate or one without an address.
std::string candidateText(const IceCandidate *candidate) {
  if (!candidate || candidate->taddr.ip[0] == '\0') return {};
  const std::string address(candidate->taddr.ip);
  // Either the family field or a colon in the text marks IPv6. The brackets keep the address's own
  // colons apart from the one before the port: fe80::1 with port 5000 starts as "[fe80::1]:5000".
  const bool ipv6 = candidate->taddr.family == AF_INET6 || address.find(':') != std::string::npos;
  return (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(candidate->taddr.port) + ":udp:" +
         ice_candidate_type(candidate);
}

void fillFromCandidates(const IceCheckList *checkList, CallStatisticsSnapshot &snapshot) {
  // Null from the start, so a candidate the library does not set becomes an empty text.
  IceCandidate *localRtp = nullptr, *localRtcp = nullptr, *remoteRtp = nullptr, *remoteRtcp = nullptr;
  ice_check_list_selected_valid_local_candidate(checkList, &localRtp, &localRtcp);
  ice_check_list_selected_valid_remote_candidate(checkList, &remoteRtp, &remoteRtcp);
  snapshot.rtpLocalAddress = candidateText(localRtp);
  snapshot.rtpRemoteAddress = candidateText(remoteRtp);
  snapshot.rtcpLocalAddress = candidateText(localRtcp);
  snapshot.rtcpRemoteAddress = candidateText(remoteRtcp);
  // Must follow the RTP assignments it copies from. Each side is decided alone, so one may be
  // borrowed while the other is its own.
  if (snapshot.rtcpLocalAddress.empty()) snapshot.rtcpLocalAddress = snapshot.rtpLocalAddress;
  if (snapshot.rtcpRemoteAddress.empty()) snapshot.rtcpRemoteAddress = snapshot.rtpRemoteAddress;
}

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

// Points into the endpoint itself, so writing through it changes the port in place, in network
// byte order. Null for a family without a known port field.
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
  // Passed in as the size of the buffer; getsockname replaces it with the length of the address it
  // wrote.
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
  // The remote text is already written here, so a socket that is not open or has no name costs
  // only the local one.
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
    // The first audio stream decides, even when it has no transport yet.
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
  // The numeric flags keep this from asking a name service, so it does not wait on the network.
  if (getnameinfo(reinterpret_cast<const sockaddr *>(&endpoint.address), endpoint.length, host, sizeof host, port,
                  sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return {};
  if (endpoint.address.ss_family == AF_INET6) return "[" + std::string(host) + "]:" + port;
  return std::string(host) + ":" + port;
}

void MediaEndpoints::fill(LinphoneCall *call, CallStatisticsSnapshot &snapshot) {
  RtpSession *session = call ? audioSession(call) : nullptr;
  if (!session) return;
  if (const IceCheckList *checkList = completedCheckList(session)) {
    fillFromCandidates(checkList, snapshot);
    return;
  }
  describe(session->rtp.gs, snapshot.rtpLocalAddress, snapshot.rtpRemoteAddress);
  describe(session->rtcp.gs, snapshot.rtcpLocalAddress, snapshot.rtcpRemoteAddress);
}

// liblinphone hands each media stream its check list here (and null to take
// it away); the check list itself goes with its ICE session.
extern "C" __attribute__((visibility("default"))) void media_stream_set_ice_check_list(MediaStream *stream,
                                                                                         IceCheckList *checkList) {
  using Set = void (*)(MediaStream *, IceCheckList *);
  static const auto original = iceLibraryFunction<Set>("media_stream_set_ice_check_list");
  // Null removes nothing from the set: a list taken from its stream still exists until it is
  // destroyed.
  if (checkList) {
    std::lock_guard<std::mutex> lock(g_checkListMutex);
    g_checkLists.insert(checkList);
  }
  if (original) original(stream, checkList);
}

extern "C" __attribute__((visibility("default"))) void ice_check_list_destroy(IceCheckList *checkList) {
  using Destroy = void (*)(IceCheckList *);
  static const auto original = iceLibraryFunction<Destroy>("ice_check_list_destroy");
  {
    // Erased before the library frees it, so a later search cannot meet a dangling pointer. The
    // inner block releases the mutex before the library's function runs.
    std::lock_guard<std::mutex> lock(g_checkListMutex);
    g_checkLists.erase(checkList);
  }
  if (original) original(checkList);
}
