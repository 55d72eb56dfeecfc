/*
 * Looks a key up in fixed tables and compares the value with the bounds found there. check walks
 * the capture table first, then tries the log severity entry if the caller asked for it, and
 * verdict turns the matching row into a result. The tables are constant, so calls share no
 * changing state.
 */
#include "shell/configranges.h"

namespace ConfigRanges {

namespace {

struct ValueRange {
  const char *key;
  int minimum;
  int maximum;
};

const ValueRange kCaptureRanges[] = {
    {"ClusterCurlHandles", 1, 200},   {"MouseCurlHandles", 1, 50},        {"KeyFrameIntervalLong", 1, 60},
    {"KeyFrameIntervalShort", 1, 10}, {"KeyFrameWindowDuration", 10, 60}, {"ProfileID", 1, 1},
    {"EnableWebMDump", 0, 1},         {"JsonPayLoadSize", 1000, 256000},  {"JitterTime", 0, 10},
    {"StreamMode", 0, 1},             {"ImageScalePercentage", 1, 200},   {"VideoCPUUsed", 0, 100},
    {"PacketQueueSizeSec", 1, 30},    {"EnablePipeline", 0, 1},           {"PipelineLength", 1, 10},
    {"CursorCaptureRate", 1, 60},
    // Frame rates in frames a second and bit rates in kbit/s; a value of 0
    // or below is not checked: it leaves the choice to the engine.
    {"VideoFramerate", 1, 60},        {"VideoBitrate", 1, 20000},
    {"ScreenShareFramerate", 1, 60},  {"ScreenShareBitrate", 1, 20000},
};

// Kept out of the capture table so that a check with Keys::Capture reports this key as UnknownKey.
const ValueRange kLogSeverityRange = {"LogSeverity", 0, 5};

Result verdict(const ValueRange &range, int value, QString *tableKey) {
  // Set for OutOfRange as well; after UnknownKey the caller's string is untouched.
  if (tableKey) *tableKey = QString::fromLatin1(range.key);
  return value >= range.minimum && value <= range.maximum ? Result::InRange : Result::OutOfRange;
}

}  // namespace

Result check(const QString &key, int value, Keys keys, Qt::CaseSensitivity keyCase, QString *tableKey) {
  for (const ValueRange &range : kCaptureRanges)
    if (key.compare(QLatin1String(range.key), keyCase) == 0) return verdict(range, value, tableKey);
  if (keys == Keys::CaptureAndLogSeverity && key.compare(QLatin1String(kLogSeverityRange.key), keyCase) == 0)
    return verdict(kLogSeverityRange, value, tableKey);
  return Result::UnknownKey;
}

}  // namespace ConfigRanges
