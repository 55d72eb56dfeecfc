/*
 * Pure calculations on the values passed in: which rows to show, whether the page differs from
 * what is stored, and how large to draw a preview. Nothing is kept between calls, so the caller
 * passes the full state each time.
 */
#include "preferences/audiovideochecks.h"

#include <algorithm>

// A field added to the struct must be added here too, or a difference in it goes unnoticed.
bool AudioVideoRows::operator==(const AudioVideoRows &o) const {
  return pageShown == o.pageShown && audioShown == o.audioShown && audioEnabled == o.audioEnabled &&
         playEnabled == o.playEnabled && cameraShown == o.cameraShown && cameraEnabled == o.cameraEnabled &&
         backgroundShown == o.backgroundShown && rememberShown == o.rememberShown && cameraFirst == o.cameraFirst;
}

namespace AudioVideoChecks {

AudioVideoRows rows(const AudioVideoRowsState &state) {
  AudioVideoRows rows;
  const bool voip = state.inMeeting && state.voipEnabled;
  const bool video = state.inMeeting && state.videoAllowed;
  rows.pageShown = voip || video;
  rows.audioShown = voip;
  rows.audioEnabled = voip && state.audioEditable;
  rows.playEnabled = rows.audioEnabled && !state.speakerError;
  rows.cameraShown = video;
  rows.cameraEnabled = video && state.videoEditable;
  rows.backgroundShown = video && state.backgroundAvailable;
  rows.rememberShown = voip || video;
  // Needs video without computer audio: the audio rows are then hidden and leave their place free.
  rows.cameraFirst = video && !voip;
  return rows;
}

bool audioChanged(const AudioVideoPage &page, const AudioVideoStored &stored) {
  // The single remember box stands for both stored flags, so either one being set counts as
  // ticked.
  return page.microphone != stored.micDevName || page.speaker != stored.spkDevName ||
         page.cameraId != stored.cameraId || page.remember != (stored.rememberVideo || stored.rememberAudio);
}

bool videoChanged(const AudioVideoPage &page, const AudioVideoStored &stored, bool forced) {
  return forced || page.cameraName != stored.cameraName ||
         page.remember != (stored.rememberVideo || stored.rememberAudio) ||
         page.backgroundType != stored.backgroundType || page.backgroundImage != stored.backgroundImage;
}

QSize previewBox(QSize frame) {
  // Cross-multiplied to avoid rounding: 1280 x 720 gives 11520 on both sides.
  return frame.width() * 9 == frame.height() * 16 ? QSize(160, 90) : QSize(144, 108);
}

QSize previewImageSize(QSize frame) {
  if (frame.isEmpty()) return QSize();
  const QSize box = previewBox(frame);
  // The smaller ratio makes both sides fit: 576 x 288 in 144 x 108 gives min(0.25, 0.375), so 144
  // x 72.
  const float scale = std::min(float(box.width()) / frame.width(), float(box.height()) / frame.height());
  return QSize(int(frame.width() * scale), int(frame.height() * scale));
}

}  // namespace AudioVideoChecks
