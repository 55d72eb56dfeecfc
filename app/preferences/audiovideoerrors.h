#pragma once

#include <QString>

// Device kinds of the audio and video setup's error texts.
enum eDeviceErrorType {
  eMicrophoneDevice = 1,
  eSpeakerDevice = 2,
  eCameraDevice = 3,
  eAudioDevice = 4,  // microphone and speaker together
  eBackgroundImage = 8,
};

// The error flags of the audio and video setup page.
struct AudioVideoErrors {
  bool microphone = false;
  bool speaker = false;
  bool camera = false;
  bool imageSize = false;      // the chosen own picture is over 10 MB
  bool cameraFormat = false;   // the camera's format is not supported

  bool any() const { return microphone || speaker || camera || imageSize; }
};

namespace AudioVideoErrorText {

// The banner text for the flags: the "No ..." form when no device of the
// kinds exists, else the "Selected ..." form. With no device flag: the
// picture text when its flag is set, else current.
QString forFlags(const AudioVideoErrors &errors, bool noDeviceAvailable, const QString &current);

// The text once the device came back: a text naming it together with
// others loses it; any other text stays.
QString afterReturn(eDeviceErrorType device, const QString &current);

}  // namespace AudioVideoErrorText
