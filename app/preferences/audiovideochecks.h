#pragma once

#include <QSize>
#include <QString>

// What the audio and video setup page shows, and what the settings store
// and the last Save hold, for its pending-change checks. Names and
// identifiers are compared whole and case-sensitively.
struct AudioVideoPage {
  QString microphone;     // text of the microphone button
  QString speaker;        // text of the speaker button
  QString cameraId;       // the chosen camera's identifier
  QString cameraName;     // text of the camera button
  bool remember = false;  // "Remember this setting"
  QString backgroundType;
  QString backgroundImage;
};

struct AudioVideoStored {
  QString micDevName;
  QString spkDevName;
  QString cameraId;
  QString cameraName;  // the name the camera list gives for cameraId
  bool rememberAudio = false;
  bool rememberVideo = false;
  QString backgroundType;   // of the last Save
  QString backgroundImage;  // of the last Save
};

namespace AudioVideoChecks {

// Whether the audio part differs from the store: either device, the chosen
// camera, or the remember box.
bool audioChanged(const AudioVideoPage &page, const AudioVideoStored &stored);
// Whether the video part differs: the camera name, the remember box or the
// background; forced always counts as a change.
bool videoChanged(const AudioVideoPage &page, const AudioVideoStored &stored, bool forced);

// The preview box for frames of that size: 160 x 90 for exactly 16:9
// frames, else 144 x 108.
QSize previewBox(QSize frame);
// The size a frame is drawn at inside its box, aspect kept.
QSize previewImageSize(QSize frame);

}  // namespace AudioVideoChecks
