#include "preferences/audiovideochecks.h"

#include <algorithm>

namespace AudioVideoChecks {

bool audioChanged(const AudioVideoPage &page, const AudioVideoStored &stored) {
  return page.microphone != stored.micDevName || page.speaker != stored.spkDevName ||
         page.cameraId != stored.cameraId || page.remember != (stored.rememberVideo || stored.rememberAudio);
}

bool videoChanged(const AudioVideoPage &page, const AudioVideoStored &stored, bool forced) {
  return forced || page.cameraName != stored.cameraName ||
         page.remember != (stored.rememberVideo || stored.rememberAudio) ||
         page.backgroundType != stored.backgroundType || page.backgroundImage != stored.backgroundImage;
}

QSize previewBox(QSize frame) {
  return frame.width() * 9 == frame.height() * 16 ? QSize(160, 90) : QSize(144, 108);
}

QSize previewImageSize(QSize frame) {
  if (frame.isEmpty()) return QSize();
  const QSize box = previewBox(frame);
  const float scale = std::min(float(box.width()) / frame.width(), float(box.height()) / frame.height());
  return QSize(int(frame.width() * scale), int(frame.height() * scale));
}

}  // namespace AudioVideoChecks
