#pragma once

#include <QString>

// The device the settings dialogs' device messages are about; the
// preferences dialog uses 1 to 3 in the same sense.
enum eDeviceErrorType {
  eMicrophoneDevice = 1,
  eSpeakerDevice = 2,
  eCameraDevice = 3,
  eMicrophoneSpeakerDevice = 4,  // both audio devices at once
  ePictureFile = 8,              // the background picture file
};

// Which devices of the computer-audio settings dialog are unavailable.
struct DeviceErrorFlags {
  bool microphone = false;
  bool speaker = false;
  bool camera = false;
  bool cameraUnsupported = false;  // the camera delivered frames the dialog cannot use
  bool imageSizeWarning = false;    // a background image was refused for its size
  bool imagePixelsWarning = false;  // a background image was refused for its width or height
  bool imageUnreadable = false;     // a background image was refused as no picture

  bool anyDevice() const { return microphone || speaker || camera; }
  bool pictureRefused() const { return imageSizeWarning || imagePixelsWarning || imageUnreadable; }
};

// The texts of the settings dialog's error banner.
namespace DeviceMessages {

// The message for the failed devices: "No ..." when no device of the kind
// exists at all (noDeviceAvailable), else "Selected ... is not available".
// With no device failing, the image-size, image-pixels or unreadable-picture
// warning, or an empty text.
QString compose(const DeviceErrorFlags &flags, bool noDeviceAvailable);

// The current message with one device that is available again taken out;
// a message that does not name the device comes back unchanged.
QString withoutDevice(const QString &message, eDeviceErrorType recovered);

// Whether a message names the microphone or the speaker.
bool namesMicrophone(const QString &message);
bool namesSpeaker(const QString &message);

// The step (0 to 13) of a 14-step level bar for a level of 0 to 255.
int levelStep(unsigned level);

}  // namespace DeviceMessages
