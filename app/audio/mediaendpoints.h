#pragma once

#include <sys/socket.h>

#include <string>

struct CallStatisticsSnapshot;
typedef struct _LinphoneCall LinphoneCall;

// The addresses of the call's audio media as the statistics show them
// ("host:port", "[v6 host]:port"; an IPv4 address mapped into IPv6 is shown
// as IPv4). The local side is the address the system sends from toward the
// remote side when the socket is bound to every interface.
namespace MediaEndpoints {

// Fills the RTP and RTCP local and remote addresses of the snapshot from the
// call's audio session; leaves them empty when the call has none yet.
// Thread of the SIP stack.
void fill(LinphoneCall *call, CallStatisticsSnapshot &snapshot);

// One socket address as shown; empty for an address of no family.
std::string text(const sockaddr_storage &address, socklen_t length);

}  // namespace MediaEndpoints
