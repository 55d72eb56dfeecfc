/*
 * Turns device error flags into one message and later edits that message as devices come back.
 * Both directions share a three-bit index into two tables, one for no device at all and one for a
 * selected device that is missing. No state is kept: the current text is looked up again to
 * recover the flags, so each table text must stay unique.
 */
#include "preferences/audiovideoerrors.h"

#include <QHash>

namespace {

// Index: microphone 4 + speaker 2 + camera 1.
const char *const kNoDeviceTexts[8] = {
    nullptr,
    "No camera is available",
    "No Speaker is available",
    "No Speaker and camera is available",
    "No Microphone is available",
    "No Microphone and camera is available",
    "No microphone and speaker is available",
    "No microphone,speaker and camera is available",
};
const char *const kSelectedTexts[8] = {
    nullptr,
    "Selected camera is not available",
    "Selected Speaker is not available",
    "Selected Speaker and camera is not available",
    "Selected Microphone is not available",
    "Selected Microphone and camera is not available",
    "Selected microphone and speaker is not available",
    "Selected microphone,speaker and camera is not available",
};
const char kUnsupportedCamera[] = "Selected camera is not supported";
const char kImageTooLarge[] = "Maximum limit [10 MB] on Image size exceeded";

constexpr int bitOf(eDeviceErrorType device) {
  return device == eMicrophoneDevice ? 4 : device == eSpeakerDevice ? 2 : device == eCameraDevice ? 1 : 0;
}

// The index of a text in either table, and which table; -1 when it is none.
int indexOf(const QString &text, bool *noForm) {
  // Entry 0 is null and stands for no device error, so the search starts at 1.
  for (int i = 1; i < 8; ++i) {
    if (text == kNoDeviceTexts[i]) {
      *noForm = true;
      return i;
    }
    if (text == kSelectedTexts[i]) {
      *noForm = false;
      return i;
    }
  }
  return -1;
}

}  // namespace

QString AudioVideoErrorText::forFlags(const AudioVideoErrors &errors, bool noDeviceAvailable, const QString &current) {
  const int index = (errors.microphone ? 4 : 0) + (errors.speaker ? 2 : 0) + (errors.camera ? 1 : 0);
  // The image size is reported only when no device flag is set; with nothing wrong the current
  // text stays.
  if (index == 0) return errors.imageSize ? QString(kImageTooLarge) : current;
  if (noDeviceAvailable) return kNoDeviceTexts[index];
  // The format text needs the camera flag alone; together with another device the table text is
  // used.
  if (index == 1 && errors.cameraFormat) return kUnsupportedCamera;
  return kSelectedTexts[index];
}

QString AudioVideoErrorText::afterReturn(eDeviceErrorType device, const QString &current) {
  bool noForm = false;
  const int index = indexOf(current, &noForm);
  const int bit = bitOf(device);
  // Only a text that names the device together with another one changes.
  if (index < 0 || !bit || !(index & bit) || index == bit) return current;
  // Clears the returned device's bit: index 6 with the speaker (2) leaves 4, the microphone text
  // of the same table.
  return (noForm ? kNoDeviceTexts : kSelectedTexts)[index & ~bit];
}
