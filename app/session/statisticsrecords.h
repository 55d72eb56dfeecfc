#pragma once

#include <QString>

#include "audio/callstatisticssnapshot.h"
#include "records/enginemetatypes.h"
#include "records/videorecords.h"

// The statistics records the meeting service takes, built from what the SIP
// wrapper and the stream viewers report. Pure functions; any thread.

// A counter text of the call statistics as a number: "1.5K" is 1500, "2M"
// 2000000, "37" 37; anything else 0. Fractions below one are dropped, and
// counts beyond 32 bits are held at the largest (or smallest) 32-bit value.
int32_t statisticsCount(const std::string &text);

// The audio call's record: counts as numbers, times as doubles, the meeting
// text and the "local->remote" address pairs cut to 127 characters.
AudioCallStatistics audioCallStatistics(const CallStatisticsSnapshot &snapshot);

// What a stream viewer's display did since its first frame: frames shown
// and their summed display delay.
struct RenderCounters {
  int frames = 0;
  qint64 delaySumMs = 0;
  qint64 elapsedMs = 0;
  // Frames per second over the elapsed time; 0 when no time elapsed.
  double frameRate() const { return elapsedMs > 0 ? frames * 1000.0 / elapsedMs : 0; }
  // Mean display delay; 0 without frames.
  double renderDelay() const { return frames > 0 ? double(delaySumMs) / frames : 0; }
};

// A received stream's record: the viewer's three statistics records read as
// one 184-byte block, rearranged, with the render counters' figures.
ScreenViewerStatistics screenViewerStatistics(const VPXPacketStatsData &packets, const MouseStatsData &mouse,
                                              const VPXDecoderStatsData &decoder, const RenderCounters &render);
