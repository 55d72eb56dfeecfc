/*
 * Turns device failures into banner texts and reads such texts back into failures. The set of
 * failed devices is a three-bit number that serves as the row in one table: compose() goes from
 * flags to text, while rowOf() finds the row again by comparing whole texts. That lets
 * withoutDevice() and the two names functions work from the message alone, without the flags. It
 * holds only while no text appears in two rows.
 */
#include "home/devicemessages.h"

#include <QtGlobal>

namespace DeviceMessages {

namespace {

// Rows by the failing microphone, speaker and camera (bit 2, 1, 0).
struct Wording {
  const char *none;
  const char *selected;
};
// The order is fixed by the bits: microphone and camera are 4 + 1, so their texts must stand in
// row 5.
const Wording kWordings[8] = {
    {"", ""},
    {"No camera is available", "Selected camera is not available"},
    {"No Speaker is available", "Selected Speaker is not available"},
    {"No Speaker and camera is available", "Selected Speaker and camera is not available"},
    {"No Microphone is available", "Selected Microphone is not available"},
    {"No Microphone and camera is available", "Selected Microphone and camera is not available"},
    {"No microphone and speaker is available", "Selected microphone and speaker is not available"},
    {"No microphone,speaker and camera is available", "Selected microphone,speaker and camera is not available"},
};
const int kMicrophoneBit = 4, kSpeakerBit = 2, kCameraBit = 1;

// Starts at 1 because row 0 holds the empty texts. Picture warnings and the unsupported camera
// text are not in the table and give -1.
int rowOf(const QString &message) {
  for (int row = 1; row < 8; ++row)
    if (message == kWordings[row].none || message == kWordings[row].selected) return row;
  return -1;
}

int bitOf(eDeviceErrorType device) {
  switch (device) {
    case eMicrophoneDevice: return kMicrophoneBit;
    case eSpeakerDevice: return kSpeakerBit;
    case eCameraDevice: return kCameraBit;
    case eMicrophoneSpeakerDevice: return kMicrophoneBit | kSpeakerBit;
    case ePictureFile: return 0;
  }
  return 0;
}

}  // namespace

QString compose(const DeviceErrorFlags &flags, bool noDeviceAvailable) {
  const int row = (flags.microphone ? kMicrophoneBit : 0) | (flags.speaker ? kSpeakerBit : 0) |
                  (flags.camera ? kCameraBit : 0);
  // Device failures outrank picture warnings, so these are looked at only when no device failed;
  // among them size comes first, then pixels, then an unreadable file.
  if (row == 0 && flags.imageSizeWarning) return "Maximum limit [10 MB] on Image size exceeded";
  if (row == 0 && flags.imagePixelsWarning) return "Maximum limit [8192 x 8192 pixels] on Image size exceeded";
  if (row == 0) return flags.imageUnreadable ? QString("Selected file is not a PNG or JPEG picture") : QString();
  // Applies only when the camera is the sole failure; together with another device the combined
  // text from the table is used.
  if (row == kCameraBit && !noDeviceAvailable && flags.cameraUnsupported) return "Selected camera is not supported";
  return noDeviceAvailable ? kWordings[row].none : kWordings[row].selected;
}

QString withoutDevice(const QString &message, eDeviceErrorType recovered) {
  const int row = rowOf(message);
  const int bit = bitOf(recovered);
  // Only the combined messages lose a device; a message of one device stays
  // until the flags say otherwise.
  if (row < 0 || !(row & bit) || (row & ~bit) == 0) return message;
  const bool none = message == kWordings[row].none;
  // Clearing the bits gives the row of what is still missing: with all three failed and both audio
  // devices back, 7 & ~6 = 1, the camera's row. The wording stays in the column the old message
  // came from.
  const Wording &rest = kWordings[row & ~bit];
  return none ? rest.none : rest.selected;
}

bool namesMicrophone(const QString &message) {
  const int row = rowOf(message);
  // The test for row > 0 is needed because -1 has all its bits set and would seem to name the
  // microphone.
  return row > 0 && (row & kMicrophoneBit);
}

bool namesSpeaker(const QString &message) {
  const int row = rowOf(message);
  return row > 0 && (row & kSpeakerBit);
}

// Any sound lights at least one step: level 1 gives 0 + 1 = 1, and 128 gives 6 + 1 = 7. Level 255
// would give 14, hence the cap.
int levelStep(unsigned level) { return level == 0 ? 0 : qMin(int(level) * 13 / 255 + 1, 13); }

}  // namespace DeviceMessages
