#pragma once

#include <sys/socket.h>

#include <string>

// The local address the SIP stack names for the call's media. Left alone,
// the stack asks for the route toward a fixed outside address, that is the
// default route, and offers that interface's address: on a dual-stack
// network the IPv6 one even for an IPv4 bridge, and the outside one for a
// bridge on this machine's loopback or behind another interface (a VPN). A
// bridge without ICE then answers to an address of a family it cannot reach,
// or one the media never come from.
//
// While a bridge host is set here, the call's media are offered on the
// source address of the route to the bridge address the call goes to: a
// loopback bridge gets a loopback address, an IPv4 bridge the IPv4 address
// the packets to it leave from, an IPv6 bridge an IPv6 one. A name with
// addresses of both families goes to the first address in the system's
// order of preference (RFC 6724, as getaddrinfo sorts them), and the stack
// is told to use that address's family for its signalling too (see
// SipStack), so that the media and the SIP connection share one family.
// The answer sits at bctoolbox's bctbx_get_local_ip_for, which this program
// provides in front of the library's own; ICE and TURN candidates come on
// top of it.
//
// Resolving a name may wait for the resolver (seconds when it is slow or
// times out), so it is done apart from setting the target: never on the SIP
// stack's thread, which the callers' questions wait for.
//
// Callable from any thread.
namespace MediaRoute {

// The bridge address a call goes to; family AF_UNSPEC for none.
struct BridgeTarget {
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

// hostPort: "host[:port]" or "[v6][:port]" as the call configuration holds
// it. The first address the system prefers for the host; none when the
// text is no valid host or the name does not resolve. Waits for the
// resolver: call it off the SIP stack's thread.
BridgeTarget resolve(const std::string &hostPort);

// The target the local address follows from now on; none (the default
// target) gives the stack its own answers again. Never waits.
void setBridgeTarget(const BridgeTarget &target);

// AF_INET or AF_INET6: the family of the bridge address the call goes to;
// AF_UNSPEC when no host is set or it did not resolve.
int bridgeFamily();

// The source address of the route to that bridge address when the stack
// asks for family (AF_INET, AF_INET6 or AF_UNSPEC) and the bridge address is
// of that family (any family for AF_UNSPEC). Asked for the other family, a
// loopback bridge gets that family's loopback address (so that the stack
// keeps the loopback of the bridge's family), any other bridge nothing.
// Empty when no bridge is set: then the stack's own answer stands. Never
// waits for the resolver.
std::string localAddress(int family);

}  // namespace MediaRoute
