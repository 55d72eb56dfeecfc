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

// What decides the rows of the audio and video setup page.
struct AudioVideoRowsState {
  bool inMeeting = false;
  bool voipEnabled = false;          // the account may use computer audio
  bool videoAllowed = false;         // the account may send video
  bool backgroundAvailable = false;  // background replacement can run
  bool audioEditable = true;
  bool videoEditable = true;
  bool speakerError = false;  // the chosen speaker is missing, or none is chosen
};

// Which rows of the page are shown and which can be used.
struct AudioVideoRows {
  bool pageShown = false;        // the tab and its page
  bool audioShown = false;       // the microphone and speaker rows
  bool audioEnabled = false;     // their boxes and arrows
  bool playEnabled = false;      // the speaker test
  bool cameraShown = false;      // the camera row and the preview
  bool cameraEnabled = false;    // the camera box, its arrow and the background strip
  bool backgroundShown = false;  // the background strip and its label
  bool rememberShown = false;    // "Remember this setting"
  bool cameraFirst = false;      // the camera rows take the audio rows' place

  bool operator==(const AudioVideoRows &other) const;
};

namespace AudioVideoChecks {

AudioVideoRows rows(const AudioVideoRowsState &state);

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
