#pragma once

#include <QImage>
#include <QString>

// Background pictures for the camera: the shipped ones and the one the user
// takes. Only PNG and JPEG pictures are taken, known by their content, not
// their file name. A small file can describe a picture that takes seconds
// and gigabytes to decode or to scale, so a picture's size is read from its
// header before it is decoded, and preparing it for a frame scales only
// the part the frame shows.
namespace BackgroundPicture {

// The widest and highest picture, in pixels.
constexpr int kSideLimit = 8192;

enum class Check { Picture, TooManyPixels, NotAPicture };

// Looks at the file's header only: a PNG or JPEG picture within the limit.
Check inspect(const QString &file);

// The picture scaled to size, its proportions ignored, from one decode of
// the file; null when the file is not a picture that inspect() takes or is
// not whole. Decoding the largest pictures takes seconds and hundreds of
// megabytes: call it off the GUI thread. Any thread.
QImage thumbnail(const QString &file, const QSize &size, Qt::TransformationMode mode);

// The picture scaled by the larger of width / its width and height / its
// height and cut to width x height around its centre. Null when the file
// is not a picture that inspect() takes or the size is not within the
// limit. Any thread.
QImage coverFrame(const QString &file, int width, int height);

// Writes the picture as PNG to target, replacing the file only once the
// new one is whole: a reader of the file finds the old or the new picture.
bool save(const QImage &picture, const QString &target);

}  // namespace BackgroundPicture
