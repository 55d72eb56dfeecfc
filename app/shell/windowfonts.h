#pragma once

#include <QFont>
#include <QString>

namespace WindowFonts {

// A font of the family at a size in pixels, as the windows draw their
// captions and buttons. GUI thread.
inline QFont pixelFont(const QString &family, int pixels, bool italic = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setItalic(italic);
  return font;
}

}  // namespace WindowFonts
