#pragma once

#include <string>

// The proxy to use, as NetworkInterface::getProxySettings() gives it; texts
// in UTF-8 for the engine. Copied by value.
struct ProxyInfo {
  // A manual proxy is configured, or automatic detection found a system proxy.
  bool hasProxy = false;
  // host:port; a SOCKS proxy has "socks4://" in front unless the host already
  // starts with "socks" (in any case).
  std::string hostPort;
  std::string userName;
  std::string password;
};
