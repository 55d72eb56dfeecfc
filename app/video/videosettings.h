#pragma once

#include <QString>

#include <string>

#include "engine/quorvantis_abi.h"

// Values of the meeting record and the program's folders that the camera
// and the stream viewers share.
namespace VideoSettings {

// The meeting's video frame rate bounded to kMinimumFrameRate ..
// kMaximumFrameRate: the viewers' queue bound and the video window's timer
// divide by it. The upper bound is the camera's own (its "VideoFramerate"
// range): a rate the server sends beyond it would make the frame timer run
// without pause and the queues hold thousands of frames.
constexpr int kMinimumFrameRate = 10;
constexpr int kMaximumFrameRate = 60;
int boundedFrameRate(int frameRate);
int meetingFrameRate(const ConferenceInfo &info);

// The leading decimal digits of text as an int; 0 when there are none or
// the value does not fit.
int leadingNumber(const std::string &text);

// The folder whose presence switches the GPU path of background
// replacement on: "cache" in the program's folder.
QString gpuCacheFolder();

// Where the prepared background image is written: "background.png" in the
// per-user "background" folder.
QString preparedBackgroundFile();

// The camera stream dump (written only when the configuration switches it
// on): a per-user file apart from the log folder.
QString cameraDumpFile();

}  // namespace VideoSettings
