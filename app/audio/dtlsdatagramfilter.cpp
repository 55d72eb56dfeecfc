#include "audio/dtlsdatagramfilter.h"

#include <bctoolbox/crypto.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "shell/writelog.h"

namespace {

constexpr size_t kRecordHeaderLength = 13;
// The largest datagram a DTLS context may send: room for the IP, UDP and
// relay headers on any path within a 1500-byte link.
constexpr uint16_t kDatagramMtu = 1350;

using SetIoCallbacks = void (*)(bctbx_ssl_context_t *, void *, int (*)(void *, const unsigned char *, size_t),
                                int (*)(void *, unsigned char *, size_t));
using ContextFree = void (*)(bctbx_ssl_context_t *);
using SetMtu = void (*)(bctbx_ssl_context_t *, uint16_t);
using ConfigDefaults = int32_t (*)(bctbx_ssl_config_t *, int, int);
using ConfigSetTransport = int32_t (*)(bctbx_ssl_config_t *, int);
using ConfigFree = void (*)(bctbx_ssl_config_t *);
using ContextSetup = int32_t (*)(bctbx_ssl_context_t *, bctbx_ssl_config_t *);
using SessionReset = int32_t (*)(bctbx_ssl_context_t *);

// The layer's own callbacks of one context (they share one data pointer,
// so both are wrapped). Only a DTLS context's sends are filtered.
struct FilterData {
  DtlsDatagramFilter::SendFunction send = nullptr;
  int (*receive)(void *, unsigned char *, size_t) = nullptr;
  void *data = nullptr;
  bool datagram = false;  // guarded by g_mutex
  // Until one datagram has left, the context has no path to its peer; what
  // it sends meanwhile is kept (guarded by g_mutex).
  bool pathWorked = false;
  std::vector<std::vector<unsigned char>> held;
  size_t heldBytes = 0;
};

// At most this much of a context's unsent handshake is kept for sending
// again: a few flights.
constexpr size_t kMaxHeldBytes = 16384;

std::mutex g_mutex;
std::unordered_map<bctbx_ssl_context_t *, FilterData *> g_filters;  // guarded by g_mutex
// Configurations set up for datagrams, and the contexts made from them: only
// these are DTLS; a TLS stream is never split.
std::unordered_set<bctbx_ssl_config_t *> g_datagramConfigs;    // guarded by g_mutex
std::unordered_set<bctbx_ssl_context_t *> g_datagramContexts;  // guarded by g_mutex
std::atomic<bool> g_active{false};

// The stack's DTLS start can run twice for one context, from the media
// thread (a ClientHello came early) and from the protocol thread (the
// answer came), and the second would set the context up again in the
// middle of the handshake the first began. A context is set up once per
// configuration until its session is reset (a change of role); the lock
// makes the look and the setup one step.
struct SetupState {
  bctbx_ssl_config_t *config = nullptr;
  bool repeatLogged = false;
};
std::mutex g_setupMutex;
std::unordered_map<bctbx_ssl_context_t *, SetupState> g_setUp;  // guarded by g_setupMutex

template <typename Function>
Function libraryFunction(const char *name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A context whose path has never worked keeps what could not leave and
// takes it as sent, as a datagram lost on the way: the layer goes on with
// its flight, and sendHeldDatagrams delivers it once the path exists. After
// the first datagram has left, a failure is the layer's to handle.
int holdIfNoPathYet(FilterData *filter, const unsigned char *buffer, size_t length, int sent) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (sent > 0) {
    filter->pathWorked = true;
    filter->held.clear();
    filter->heldBytes = 0;
    return sent;
  }
  if (filter->pathWorked || filter->heldBytes + length > kMaxHeldBytes) return sent;
  filter->held.emplace_back(buffer, buffer + length);
  filter->heldBytes += length;
  return static_cast<int>(length);
}

int filteredSend(void *context, const unsigned char *buffer, size_t length) {
  auto *filter = static_cast<FilterData *>(context);
  bool datagram = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    datagram = filter->datagram;
  }
  if (!datagram) return filter->send(filter->data, buffer, length);
  const int sent = DtlsDatagramFilter::sendRecordsAsDatagrams(filter->send, filter->data, buffer, length);
  return holdIfNoPathYet(filter, buffer, length, sent);
}

int filteredReceive(void *context, unsigned char *buffer, size_t length) {
  const auto *filter = static_cast<const FilterData *>(context);
  return filter->receive(filter->data, buffer, length);
}

// Under g_mutex.
void markDatagram(bctbx_ssl_context_t *ssl, bool datagram) {
  if (datagram)
    g_datagramContexts.insert(ssl);
  else
    g_datagramContexts.erase(ssl);
  const auto found = g_filters.find(ssl);
  if (found != g_filters.end()) found->second->datagram = datagram;
  if (datagram && found != g_filters.end()) g_active = true;
}

void noteConfigTransport(bctbx_ssl_config_t *config, int transport) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (transport == BCTBX_SSL_TRANSPORT_DATAGRAM)
    g_datagramConfigs.insert(config);
  else
    g_datagramConfigs.erase(config);
}

void forgetSetup(bctbx_ssl_context_t *ssl) {
  std::lock_guard<std::mutex> lock(g_setupMutex);
  g_setUp.erase(ssl);
}

void releaseFilter(bctbx_ssl_context_t *ssl) {
  forgetSetup(ssl);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_datagramContexts.erase(ssl);
  const auto found = g_filters.find(ssl);
  if (found == g_filters.end()) return;
  delete found->second;
  g_filters.erase(found);
}

}  // namespace

namespace DtlsDatagramFilter {

std::vector<std::pair<size_t, size_t>> recordBoundaries(const unsigned char *buffer, size_t length) {
  std::vector<std::pair<size_t, size_t>> records;
  size_t at = 0;
  while (at < length) {
    if (length - at < kRecordHeaderLength) return {};
    const size_t body = (static_cast<size_t>(buffer[at + 11]) << 8) | buffer[at + 12];
    if (length - at - kRecordHeaderLength < body) return {};
    records.emplace_back(at, kRecordHeaderLength + body);
    at += kRecordHeaderLength + body;
  }
  return records;
}

int sendRecordsAsDatagrams(SendFunction send, void *data, const unsigned char *buffer, size_t length) {
  if (length == 0) return 0;
  const auto records = recordBoundaries(buffer, length);
  if (records.size() <= 1) return send(data, buffer, length);
  size_t sentBytes = 0;
  for (const auto &record : records) {
    const int sent = send(data, buffer + record.first, record.second);
    if (sent < 0) return sentBytes > 0 ? static_cast<int>(sentBytes) : sent;
    sentBytes += static_cast<size_t>(sent);
    if (static_cast<size_t>(sent) < record.second) break;
  }
  return static_cast<int>(sentBytes);
}

bool isActive() { return g_active.load(); }

int activeContexts() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(std::count_if(g_filters.begin(), g_filters.end(),
                                        [](const auto &entry) { return entry.second->datagram; }));
}

int sendHeldDatagrams() {
  std::lock_guard<std::mutex> lock(g_mutex);
  int sent = 0;
  for (auto &entry : g_filters) {
    FilterData *filter = entry.second;
    for (const auto &buffer : filter->held) {
      if (sendRecordsAsDatagrams(filter->send, filter->data, buffer.data(), buffer.size()) <= 0) continue;
      filter->pathWorked = true;
      ++sent;
    }
    filter->held.clear();
    filter->heldBytes = 0;
  }
  return sent;
}

}  // namespace DtlsDatagramFilter

// The program's versions of these bctoolbox functions; they wrap the
// library's own, which they find behind them.
extern "C" {

__attribute__((visibility("default"))) void bctbx_ssl_set_io_callbacks(
    bctbx_ssl_context_t *ssl, void *callbackData, int (*send)(void *, const unsigned char *, size_t),
    int (*receive)(void *, unsigned char *, size_t)) {
  static const SetIoCallbacks original = libraryFunction<SetIoCallbacks>("bctbx_ssl_set_io_callbacks");
  if (!original) return;
  if (!send || !receive) {
    original(ssl, callbackData, send, receive);
    return;
  }
  auto *filter = new FilterData;
  filter->send = send;
  filter->receive = receive;
  filter->data = callbackData;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto &slot = g_filters[ssl];
    delete slot;
    slot = filter;
    markDatagram(ssl, g_datagramContexts.count(ssl) > 0);
  }
  original(ssl, filter, filteredSend, filteredReceive);
}

__attribute__((visibility("default"))) int32_t bctbx_ssl_config_defaults(bctbx_ssl_config_t *config,
                                                                        int endpoint, int transport) {
  static const ConfigDefaults original = libraryFunction<ConfigDefaults>("bctbx_ssl_config_defaults");
  if (!original) return -1;
  const int32_t status = original(config, endpoint, transport);
  noteConfigTransport(config, transport);
  return status;
}

__attribute__((visibility("default"))) int32_t bctbx_ssl_config_set_transport(bctbx_ssl_config_t *config,
                                                                             int transport) {
  static const ConfigSetTransport original = libraryFunction<ConfigSetTransport>("bctbx_ssl_config_set_transport");
  if (!original) return -1;
  const int32_t status = original(config, transport);
  noteConfigTransport(config, transport);
  return status;
}

__attribute__((visibility("default"))) void bctbx_ssl_config_free(bctbx_ssl_config_t *config) {
  static const ConfigFree original = libraryFunction<ConfigFree>("bctbx_ssl_config_free");
  if (original) original(config);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_datagramConfigs.erase(config);
}

__attribute__((visibility("default"))) int32_t bctbx_ssl_context_setup(bctbx_ssl_context_t *ssl,
                                                                      bctbx_ssl_config_t *config) {
  static const ContextSetup original = libraryFunction<ContextSetup>("bctbx_ssl_context_setup");
  if (!original) return -1;
  std::lock_guard<std::mutex> setupLock(g_setupMutex);
  const auto found = g_setUp.find(ssl);
  if (found != g_setUp.end() && found->second.config == config) {
    if (!found->second.repeatLogged) {
      found->second.repeatLogged = true;
      TRACE_LOG(LOG_SEVERITY_INFO, "DTLS context already set up, its handshake goes on [%p]",
                static_cast<void *>(ssl));
    }
    return 0;
  }
  const int32_t status = original(ssl, config);
  if (status == 0) g_setUp[ssl].config = config;
  std::lock_guard<std::mutex> lock(g_mutex);
  markDatagram(ssl, g_datagramConfigs.count(config) > 0);
  return status;
}

// A reset session begins a new handshake: the next setup is the layer's.
__attribute__((visibility("default"))) int32_t bctbx_ssl_session_reset(bctbx_ssl_context_t *ssl) {
  static const SessionReset original = libraryFunction<SessionReset>("bctbx_ssl_session_reset");
  if (!original) return -1;
  forgetSetup(ssl);
  return original(ssl);
}

// Only DTLS contexts have an MTU: none of their datagrams exceeds ours.
__attribute__((visibility("default"))) void bctbx_ssl_set_mtu(bctbx_ssl_context_t *ssl, uint16_t mtu) {
  static const SetMtu original = libraryFunction<SetMtu>("bctbx_ssl_set_mtu");
  if (original) original(ssl, mtu == 0 ? kDatagramMtu : std::min(mtu, kDatagramMtu));
}

__attribute__((visibility("default"))) void bctbx_ssl_context_free(bctbx_ssl_context_t *ssl) {
  static const ContextFree original = libraryFunction<ContextFree>("bctbx_ssl_context_free");
  releaseFilter(ssl);
  if (original) original(ssl);
}

}  // extern "C"
