#pragma once

#include <sys/socket.h>

#include <string>

struct CallStatisticsSnapshot;
typedef struct _LinphoneCall LinphoneCall;

// The addresses of the call's audio media as the statistics show them. Once
// ICE has completed for the stream, the local and the remote candidate of
// the pair it selected, each as its address and port, "udp" and its type:
// "10.0.0.1:4000:udp:host", "[2001:db8::1]:4000:udp:relay" (an RTCP text
// that no candidate gives takes the RTP one). Otherwise the socket
// addresses ("host:port", "[v6 host]:port"; an IPv4 address mapped into
// IPv6 is shown as IPv4), the local side being the address the system sends
// from toward the remote side when the socket is bound to every interface.
//
// The stack's ICE check lists are known from mediastreamer2's
// media_stream_set_ice_check_list and ice_check_list_destroy, which this
// program provides in front of the library's own.
namespace MediaEndpoints {

// Fills the RTP and RTCP local and remote addresses of the snapshot from the
// call's audio session; leaves them empty when the call has none yet.
// Thread of the SIP stack.
void fill(LinphoneCall *call, CallStatisticsSnapshot &snapshot);

// One socket address as shown; empty for an address of no family.
std::string text(const sockaddr_storage &address, socklen_t length);

}  // namespace MediaEndpoints
