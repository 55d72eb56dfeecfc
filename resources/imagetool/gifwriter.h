#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QVector>

// Writes an endlessly looping animated GIF from frames of one size. A pixel
// that is fully transparent stays transparent; every other pixel is laid
// over the matte colour (the colour the animation is shown on), since a GIF
// has no partial transparency. The palette holds the colours of all frames,
// with precision dropped until at most 255 remain.
class GifWriter {
 public:
  GifWriter(QColor matte, int delayMs);
  // The file's bytes; empty when there are no frames or their sizes differ.
  QByteArray encode(const QVector<QImage> &frames) const;

 private:
  QColor matte;
  int delayMs;
};
