#include "shell/backgroundpicture.h"

#include <QImageReader>
#include <QSaveFile>

#include <cmath>

namespace BackgroundPicture {

namespace {

// A picture whose scaled size is at most this many times the frame is
// scaled whole and then cut; one of an odd shape (a strip of a few pixels)
// would scale to gigabytes, so only the part the frame shows is scaled.
constexpr double kWholeScaleFactor = 4.0;

bool withinLimit(const QSize &size) {
  return size.width() > 0 && size.height() > 0 && size.width() <= kSideLimit && size.height() <= kSideLimit;
}

// The reader decides the format by the content; "png" or "jpeg" only.
Check inspect(QImageReader &reader) {
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  if (format != "png" && format != "jpeg") return Check::NotAPicture;
  const QSize size = reader.size();
  if (!size.isValid()) return Check::NotAPicture;
  return withinLimit(size) ? Check::Picture : Check::TooManyPixels;
}

}  // namespace

Check inspect(const QString &file) {
  QImageReader reader(file);
  return inspect(reader);
}

QImage thumbnail(const QString &file, const QSize &size, Qt::TransformationMode mode) {
  if (size.isEmpty()) return QImage();
  QImageReader reader(file);
  if (inspect(reader) != Check::Picture) return QImage();
  // A JPEG decodes straight at about the size asked for; a PNG only whole.
  if (reader.format() == "jpeg") reader.setScaledSize(size);
  QImage picture;
  if (!reader.read(&picture) || picture.isNull()) return QImage();
  return picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, mode);
}

QImage coverFrame(const QString &file, int width, int height) {
  if (!withinLimit(QSize(width, height))) return QImage();
  QImageReader reader(file);
  if (inspect(reader) != Check::Picture) return QImage();
  const QSize size = reader.size();
  const float scale = std::max(float(width) / float(size.width()), float(height) / float(size.height()));
  const float scaledWidth = scale * float(size.width());
  const float scaledHeight = scale * float(size.height());
  if (double(scaledWidth) * double(scaledHeight) <= kWholeScaleFactor * width * height) {
    QImage picture;
    if (!reader.read(&picture)) return QImage();
    const int left = int((scaledWidth - float(width)) * 0.5f);
    const int top = int((scaledHeight - float(height)) * 0.5f);
    return picture.scaled(int(scaledWidth), int(scaledHeight), Qt::KeepAspectRatio, Qt::FastTransformation)
        .copy(left, top, width, height);
  }
  // The part of the picture the frame shows, at least a pixel each way.
  const double shownWidth = std::max(1.0, width / double(scale));
  const double shownHeight = std::max(1.0, height / double(scale));
  const int left = int(std::floor((size.width() - shownWidth) / 2));
  const int top = int(std::floor((size.height() - shownHeight) / 2));
  reader.setClipRect(QRect(left, top, int(std::ceil(shownWidth)), int(std::ceil(shownHeight)))
                         .intersected(QRect(QPoint(0, 0), size)));
  QImage shown;
  if (!reader.read(&shown) || shown.isNull()) return QImage();
  return shown.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool save(const QImage &picture, const QString &target) {
  QSaveFile file(target);
  return file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
}

}  // namespace BackgroundPicture
