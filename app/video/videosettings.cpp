/*
 * Stateless helpers that bound a meeting's frame rate, parse leading digits and build paths under
 * the program and user folders without creating anything there.
 */
#include "video/videosettings.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "shell/apppaths.h"

namespace VideoSettings {

int boundedFrameRate(int frameRate) { return std::clamp(frameRate, kMinimumFrameRate, kMaximumFrameRate); }

int meetingFrameRate(const ConferenceInfo &info) { return boundedFrameRate(info.videoFrameRate); }

int leadingNumber(const std::string &text) {
  long long value = 0;
  for (char c : text) {
    // The cast matters because isdigit is undefined for negative char values; "30fps" stops here
    // with 30.
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps value far from long long overflow; "2147483648" returns 0.
    if (value > INT_MAX) return 0;
  }
  return int(value);
}

QString gpuCacheFolder() { return AppPaths::programFolder() + "/cache"; }

QString preparedBackgroundFile() { return AppPaths::userDataFolder() + "/background/background.png"; }

QString cameraDumpFile() { return AppPaths::userDataFolder() + "/camera/Plix_Camera_Stream.webm"; }

}  // namespace VideoSettings
