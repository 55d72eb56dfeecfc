/*
 * Reads call events from the bridge's local socket on a detached thread and passes them to the
 * simulated service. readEvents connects, cuts the byte stream into lines and gives each to
 * applyBridgeEvent, which parses the header fields and reports the participant's call as joined or
 * left. A failed or closed connection leads to a pause and another try.
 */
#include "bridgeevents.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "engine.h"
#include "service.h"

namespace qv {

namespace {

constexpr auto kReconnectPeriod = std::chrono::seconds(1);

// The fields of a conference information header: "sid=...;apin=...;info=...".
std::map<std::string, std::string> headerFields(const std::string &header) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= header.size()) {
    // Without a further ';' the field runs to the end, and the next start then lies past the size
    // and ends the loop.
    const size_t end = std::min(header.find(';', start), header.size());
    const std::string field = header.substr(start, end - start);
    const size_t equals = field.find('=');
    if (equals != std::string::npos) fields[field.substr(0, equals)] = field.substr(equals + 1);
    start = end + 1;
  }
  return fields;
}

int connectTo(const std::string &path) {
  sockaddr_un address{};
  // A path that fills sun_path is refused, so the zeroed address keeps a terminating zero.
  if (path.size() >= sizeof address.sun_path) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Never returns: the thread lives as long as the process.
void readEvents(const std::string &path) {
  for (;;) {
    const int fd = connectTo(path);
    if (fd < 0) {
      std::this_thread::sleep_for(kReconnectPeriod);
      continue;
    }
    std::string pending;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      // A read may end in the middle of a line; the rest waits in pending for the next read.
      pending.append(buffer, size_t(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        applyBridgeEvent(pending.substr(0, end));
    }
    close(fd);
    std::this_thread::sleep_for(kReconnectPeriod);
  }
}

}  // namespace

void startBridgeEvents() {
  const char *path = std::getenv("QV_BRIDGE_EVENTS");
  if (!path || !*path) return;
  std::thread(readEvents, std::string(path)).detach();
}

bool applyBridgeEvent(const std::string &line) {
  const size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  const std::string kind = line.substr(0, space);
  if (kind != "JOINED" && kind != "LEFT") return false;
  auto fields = headerFields(line.substr(space + 1));
  const int pin = std::atoi(fields["apin"].c_str());
  // atoi gives 0 for a missing or non-numeric apin, so such lines are refused here with those
  // lacking a sid.
  if (fields["sid"].empty() || pin <= 0) return false;
  return kind == "JOINED" ? engine().service().bridgeCallJoined(fields["sid"], pin)
                          : engine().service().bridgeCallLeft(fields["sid"], pin);
}

}  // namespace qv
