/*
 * Hooks the mediastreamer2 call that sets a buffer's flow control interval. A buffer of the
 * MSPulseWrite filter is switched to immediate drop and held to the two limits below, while the
 * interval of any other buffer passes on unchanged.
 */
#include "audio/playbackbacklog.h"

#include <dlfcn.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msqueue.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kCheckIntervalMs = 500;
constexpr unsigned kBoundMs = 20;

bool isPulsePlayback(const MSFlowControlledBufferizer *buffer) {
  return buffer->filter && buffer->filter->desc && buffer->filter->desc->name &&
         std::strcmp(buffer->filter->desc->name, "MSPulseWrite") == 0;
}

}  // namespace

unsigned PlaybackBacklog::checkIntervalMs() { return kCheckIntervalMs; }

unsigned PlaybackBacklog::boundMs() { return kBoundMs; }

extern "C" __attribute__((visibility("default"))) void ms_flow_controlled_bufferizer_set_flow_control_interval_ms(
    MSFlowControlledBufferizer *buffer, uint32_t ms) {
  using SetInterval = void (*)(MSFlowControlledBufferizer *, uint32_t);
  // RTLD_NEXT skips this definition, which would otherwise call itself; the lookup runs once.
  static const auto original =
      reinterpret_cast<SetInterval>(dlsym(RTLD_NEXT, "ms_flow_controlled_bufferizer_set_flow_control_interval_ms"));
  uint32_t interval = ms;
  if (isPulsePlayback(buffer)) {
    ms_flow_controlled_bufferizer_set_drop_method(buffer, MSFlowControlledBufferizerImmediateDrop);
    // Only lowers the interval: 5000 becomes 500, 100 stays 100.
    interval = std::min(ms, kCheckIntervalMs);
    if (buffer->max_size_ms > kBoundMs) ms_flow_controlled_bufferizer_set_max_size_ms(buffer, kBoundMs);
  }
  // When the lookup finds no further definition, the field is written directly.
  if (original)
    original(buffer, interval);
  else
    buffer->flow_control_interval_ms = interval;
}
