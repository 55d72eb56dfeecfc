#pragma once

#include <QFont>

// Arial at a size in pixels, as the windows draw their captions and buttons.
// GUI thread.
inline QFont arialFont(int pixels, bool italic = false) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setItalic(italic);
  return font;
}
