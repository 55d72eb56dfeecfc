/*
 * Turns call and viewer figures into records for upload, keeping no state between calls. For an
 * audio call, counter texts go through statisticsCount() and other texts through copyCut(), while
 * losses and times are copied as they are. For a received stream, three byte records are placed in
 * one block and read back by offset, then the render figures are added.
 */
#include "session/statisticsrecords.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The array's size is deduced from the argument, and the result is always terminated: with 128
// bytes, a 200-byte text keeps 127 and target[127] becomes 0. Bytes after the terminator stay as
// they were.
template <size_t size>
void copyCut(char (&target)[size], const std::string &text) {
  const size_t length = std::min(text.size(), size - 1);
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

}  // namespace

int32_t statisticsCount(const std::string &text) {
  const QString value = QString::fromStdString(text);
  double multiplier = 1;
  int end = value.size();
  // Only the text before the letter is converted: "1.5K" gives 1.5 and 1000, so 1500.
  if (value.contains('K')) {
    multiplier = 1000;
    end = value.indexOf('K');
  } else if (value.contains('M')) {
    multiplier = 1000000;
    end = value.indexOf('M');
  }
  bool ok = false;
  // Without a letter the text must be a whole number: "37" gives 37, but "1.5" fails and counts as
  // 0.
  const double number = multiplier == 1 ? double(value.toLongLong(&ok)) : value.left(end).toDouble(&ok);
  if (!ok || std::isnan(number)) return 0;
  // A decimal fraction times its multiplier can land just below the whole
  // number it stands for (4.35 x 1000000 is 4349999.99...).
  const double count = std::floor(number * multiplier + 1e-6);
  // The record's field is 32 bits wide: a long call's byte count beyond it
  // is given as the largest count the field holds.
  if (count >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (count <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  // Both limits are checked first because converting a double outside the int32_t range is
  // undefined; "3000M" has already returned 2147483647.
  return int32_t(count);
}

AudioCallStatistics audioCallStatistics(const CallStatisticsSnapshot &snapshot) {
  AudioCallStatistics record;
  record.hostParticipantId = snapshot.hostParticipantId;
  copyCut(record.meetingText, snapshot.meetingText);
  record.receivedPackets = statisticsCount(snapshot.receivedPackets);
  record.receivedBytes = statisticsCount(snapshot.receivedBytes);
  record.sentPackets = statisticsCount(snapshot.sentPackets);
  record.sentBytes = statisticsCount(snapshot.sentBytes);
  record.receivedPacketsLost = snapshot.receivedLost;
  record.sentPacketsLost = snapshot.sentLost;
  record.receiveJitterMax = snapshot.receiveJitterMaxMs;
  record.receiveJitterAverage = snapshot.receiveJitterMeanMs;
  record.sendJitterMax = snapshot.sendJitterMaxMs;
  record.sendJitterAverage = snapshot.sendJitterMeanMs;
  record.roundTripMax = snapshot.roundTripMaxMs;
  record.roundTripAverage = snapshot.roundTripMeanMs;
  copyCut(record.rtpAddresses, snapshot.rtpLocalAddress + "->" + snapshot.rtpRemoteAddress);
  copyCut(record.rtcpAddresses, snapshot.rtcpLocalAddress + "->" + snapshot.rtcpRemoteAddress);
  return record;
}

ScreenViewerStatistics screenViewerStatistics(const VPXPacketStatsData &packets, const MouseStatsData &mouse,
                                              const VPXDecoderStatsData &decoder, const RenderCounters &render) {
  // Packets start at 0, mouse data at 128 and decoder data at 160, so the three arrays must fill
  // 128, 32 and 24 bytes: a longer one would overrun its part, a shorter one leave bytes unset.
  unsigned char block[184];
  std::memcpy(block, packets.bytes, sizeof packets.bytes);
  std::memcpy(block + 128, mouse.bytes, sizeof mouse.bytes);
  std::memcpy(block + 160, decoder.bytes, sizeof decoder.bytes);
  // The field's type decides how many bytes are read. block168, for example, starts at byte 8 of
  // the decoder data (168 - 160).
  auto from = [&block](auto &field, int offset) { std::memcpy(&field, block + offset, sizeof field); };

  ScreenViewerStatistics record;
  from(record.block0, 0);
  from(record.block48, 48);
  from(record.block52, 52);
  from(record.block56, 56);
  from(record.block64, 64);
  from(record.block72, 72);
  from(record.block88, 88);
  from(record.block80, 80);
  from(record.block16, 16);
  from(record.block24, 24);
  from(record.block28, 28);
  from(record.block32, 32);
  from(record.block168, 168);
  from(record.block160, 160);
  from(record.block120, 120);
  from(record.block176, 176);
  from(record.block128, 128);
  from(record.block152, 152);
  from(record.block136, 136);
  from(record.block144, 144);
  from(record.block104, 104);
  from(record.block96, 96);
  record.framesShown = render.frames;
  record.frameRate = render.frameRate();
  record.renderDelay = render.renderDelay();
  return record;
}
