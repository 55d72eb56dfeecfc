#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

// Statistics of the computer-audio call as PjsipWrapper::callStatistics
// reads them from the running call. The controller adds the last two
// fields. Without a call the counter texts are "0" and everything else is
// zero or empty.
struct CallStatisticsSnapshot {
  std::string receivedPackets = "0";  // short text: "999", "1.2K", "1.23M"
  std::string receivedBytes = "0";
  std::string sentPackets = "0";
  std::string sentBytes = "0";
  int32_t sentLost = 0;
  int32_t sentDiscarded = 0;
  int32_t sentDuplicated = 0;
  int32_t sentReordered = 0;
  int32_t receivedLost = 0;
  int32_t receivedDiscarded = 0;
  int32_t receivedDuplicated = 0;
  int32_t receivedReordered = 0;
  float roundTripMaxMs = 0;
  float roundTripMeanMs = 0;
  float sendJitterMaxMs = 0;
  float sendJitterMeanMs = 0;
  float receiveJitterMaxMs = 0;
  float receiveJitterMeanMs = 0;
  std::string rtpLocalAddress;
  std::string rtpRemoteAddress;
  std::string rtcpLocalAddress;
  std::string rtcpRemoteAddress;
  int32_t hostParticipantId = 0;  // filled by the controller
  std::string meetingText;        // filled by the controller
};

Q_DECLARE_METATYPE(CallStatisticsSnapshot)

// A counter as the statistics show it: below 1000 "%d", below a million
// "%d.%dK" (thousands and the hundreds digit), else "%d.%02dM".
std::string shortCountText(uint64_t value);
