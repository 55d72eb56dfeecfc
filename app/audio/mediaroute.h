#pragma once

#include <string>

// The local address the SIP stack names for the call's media. Left alone,
// the stack asks for the route toward a fixed outside address, that is the
// default route, and offers that interface's address even when packets to
// the bridge leave by another interface (a VPN): a bridge without ICE then
// answers to an address the media never come from. While a bridge host is
// set here, the stack's local-address questions are answered for the route
// to that host instead. This sits at bctoolbox's bctbx_get_local_ip_for,
// which this program provides in front of the library's own.
//
// Callable from any thread.
namespace MediaRoute {

// hostPort: "host[:port]" or "[v6][:port]" as the call configuration holds
// it; empty gives the stack its own answers again. A host name is resolved
// here, once (this may wait for the resolver).
void setBridgeHost(const std::string &hostPort);

// The local address of the route to the bridge host now set, for the
// address family (AF_INET, AF_INET6 or AF_UNSPEC); empty when none is set or
// the route leads back to this machine's loopback (then the stack's own
// answer stands). Never waits for the resolver.
std::string localAddress(int family);

}  // namespace MediaRoute
