#include "audio/dtlsdatagramfilter.h"

#include <bctoolbox/crypto.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

constexpr size_t kRecordHeaderLength = 13;
// The largest datagram a DTLS context may send: room for the IP, UDP and
// relay headers on any path within a 1500-byte link.
constexpr uint16_t kDatagramMtu = 1350;

using SetIoCallbacks = void (*)(bctbx_ssl_context_t *, void *, int (*)(void *, const unsigned char *, size_t),
                                int (*)(void *, unsigned char *, size_t));
using ContextFree = void (*)(bctbx_ssl_context_t *);
using SetMtu = void (*)(bctbx_ssl_context_t *, uint16_t);

// The DTLS layer's own callbacks of one context (they share one data
// pointer, so both are wrapped).
struct FilterData {
  DtlsDatagramFilter::SendFunction send = nullptr;
  int (*receive)(void *, unsigned char *, size_t) = nullptr;
  void *data = nullptr;
};

std::mutex g_mutex;
std::unordered_map<bctbx_ssl_context_t *, FilterData *> g_filters;  // guarded by g_mutex
std::atomic<bool> g_active{false};

template <typename Function>
Function libraryFunction(const char *name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int filteredSend(void *context, const unsigned char *buffer, size_t length) {
  const auto *filter = static_cast<const FilterData *>(context);
  return DtlsDatagramFilter::sendRecordsAsDatagrams(filter->send, filter->data, buffer, length);
}

int filteredReceive(void *context, unsigned char *buffer, size_t length) {
  const auto *filter = static_cast<const FilterData *>(context);
  return filter->receive(filter->data, buffer, length);
}

void releaseFilter(bctbx_ssl_context_t *ssl) {
  std::lock_guard<std::mutex> lock(g_mutex);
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
  int firstError = 0;
  bool anySent = false;
  for (const auto &record : records) {
    const int sent = send(data, buffer + record.first, record.second);
    if (sent >= 0) {
      anySent = true;
    } else if (firstError == 0) {
      firstError = sent;
    }
  }
  return anySent ? static_cast<int>(length) : firstError;
}

bool isActive() { return g_active.load(); }

int activeContexts() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_filters.size());
}

}  // namespace DtlsDatagramFilter

// The program's versions of the two bctoolbox functions; they wrap the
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
  auto *filter = new FilterData{send, receive, callbackData};
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto &slot = g_filters[ssl];
    delete slot;
    slot = filter;
  }
  g_active = true;
  original(ssl, filter, filteredSend, filteredReceive);
}

// Only DTLS contexts have an MTU: none of their datagrams exceeds ours.
__attribute__((visibility("default"))) void bctbx_ssl_set_mtu(bctbx_ssl_context_t *ssl, uint16_t mtu) {
  static const SetMtu original = libraryFunction<SetMtu>("bctbx_ssl_set_mtu");
  if (original) original(ssl, mtu == 0 ? kDatagramMtu : std::min(mtu, kDatagramMtu));
}

__attribute__((visibility("default"))) void bctbx_ssl_context_free(bctbx_ssl_context_t *ssl) {
  static const ContextFree original = libraryFunction<ContextFree>("bctbx_ssl_context_free");
  if (original) original(ssl);
  releaseFilter(ssl);
}

}  // extern "C"
