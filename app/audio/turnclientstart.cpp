#include "audio/turnclientstart.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "shell/writelog.h"

// The library's members, by their mangled names. The packet comes as the
// library's std::unique_ptr, which the ABI passes by reference: the callee
// takes the packet by clearing the pointer the reference names.
#define TURN_SOCKET_CONNECT "_ZN3ms24turn10TurnSocket7connectEv"
#define TURN_SOCKET_ADD_TO_SENDING_QUEUE \
  "_ZN3ms24turn10TurnSocket17addToSendingQueueESt10unique_ptrINS0_6PacketESt14default_deleteIS3_EE"
#define TURN_SOCKET_DESTRUCTOR "_ZN3ms24turn10TurnSocketD1Ev"

namespace {

// ICE gives up on a server long before a connection holds this many.
constexpr size_t kMaxHeldTurnRequests = 64;

struct TurnConnection {
  bool up = false;
  std::vector<void *> held;  // the library's packets, oldest first
};

using TurnConnect = int (*)(void *socket);
using TurnAddToSendingQueue = void (*)(void *socket, void **packet);
using TurnDestroy = void (*)(void *socket);

std::mutex g_turnMutex;
std::unordered_map<void *, TurnConnection> g_turnConnections;  // by TURN socket; guarded by g_turnMutex
std::atomic<int> g_turnRequestsHeld{0};

template <typename Function>
Function turnSocketMember(const char *name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

TurnAddToSendingQueue libraryAddToSendingQueue() {
  static const auto add = turnSocketMember<TurnAddToSendingQueue>(TURN_SOCKET_ADD_TO_SENDING_QUEUE);
  return add;
}

// Hands the packets to the socket's own queue, in order.
void queueOnSocket(void *socket, const std::vector<void *> &packets) {
  for (void *packet : packets) {
    void *slot = packet;
    libraryAddToSendingQueue()(socket, &slot);
  }
}

}  // namespace

int TurnClientStart::requestsHeld() { return g_turnRequestsHeld.load(); }

// The socket's read thread connects; once it is up, what was held goes
// first, before any request that comes after (those wait for the lock).
extern "C" __attribute__((visibility("default"))) int plixTurnSocketConnect(void *socket) __asm__(TURN_SOCKET_CONNECT);
int plixTurnSocketConnect(void *socket) {
  static const auto connect = turnSocketMember<TurnConnect>(TURN_SOCKET_CONNECT);
  const int status = connect ? connect(socket) : -1;
  if (status < 0) return status;
  std::lock_guard<std::mutex> lock(g_turnMutex);
  TurnConnection &connection = g_turnConnections[socket];
  if (!connection.held.empty())
    TRACE_LOG(LOG_SEVERITY_INFO, "TURN requests held until the connection was up, sent now [%d]",
              static_cast<int>(connection.held.size()));
  queueOnSocket(socket, connection.held);
  connection.held.clear();
  connection.up = true;
  return status;
}

extern "C" __attribute__((visibility("default"))) void plixTurnSocketAddToSendingQueue(void *socket, void **packet)
    __asm__(TURN_SOCKET_ADD_TO_SENDING_QUEUE);
void plixTurnSocketAddToSendingQueue(void *socket, void **packet) {
  {
    std::lock_guard<std::mutex> lock(g_turnMutex);
    TurnConnection &connection = g_turnConnections[socket];
    if (!connection.up && connection.held.size() < kMaxHeldTurnRequests) {
      connection.held.push_back(*packet);
      *packet = nullptr;
      ++g_turnRequestsHeld;
      return;
    }
  }
  libraryAddToSendingQueue()(socket, packet);
}

// What a socket still holds goes to its own queue, which the library frees;
// the socket's threads end in its destructor, so nothing of it comes here
// after that.
extern "C" __attribute__((visibility("default"))) void plixTurnSocketDestroy(void *socket)
    __asm__(TURN_SOCKET_DESTRUCTOR);
void plixTurnSocketDestroy(void *socket) {
  static const auto destroy = turnSocketMember<TurnDestroy>(TURN_SOCKET_DESTRUCTOR);
  {
    std::lock_guard<std::mutex> lock(g_turnMutex);
    const auto found = g_turnConnections.find(socket);
    if (found != g_turnConnections.end()) {
      queueOnSocket(socket, found->second.held);
      found->second.held.clear();
      found->second.up = true;  // from here on nothing is held
    }
  }
  if (destroy) destroy(socket);
  std::lock_guard<std::mutex> lock(g_turnMutex);
  g_turnConnections.erase(socket);
}
