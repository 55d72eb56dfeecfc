#pragma once

#include <QFuture>
#include <QSize>
#include <QString>
#include <memory>

class BackgroundReplacer;

// The background replacement of the preferences' camera preview: one
// segmentation object for the chosen background and the size of the frames
// it serves. Every frame passes through process(); the object is built at
// the first frame that needs it, and again after a new choice or when the
// frames change size. The segmentation stack is loaded with the first
// object. A picture background waits for its picture, which is cut for the
// frame size on a worker thread: until it is ready, frames show as they
// came. GUI thread only.
class BackgroundPreview {
 public:
  BackgroundPreview();
  ~BackgroundPreview();
  BackgroundPreview(const BackgroundPreview &) = delete;
  BackgroundPreview &operator=(const BackgroundPreview &) = delete;

  // type: "None", "Blur" or "Image"; picture: the picture file for "Image".
  // The object is rebuilt at the next frame.
  void choose(const QString &type, const QString &picture);

  // One frame of width x height BGRA pixels. Returns the pixels to show:
  // the object's composite (owned by the object, valid until the next
  // frame), or the frame itself when nothing replaces its background (yet).
  unsigned char *process(unsigned char *frame, int width, int height);

  // Whether an object exists, and the frame size it serves.
  bool hasObject() const { return static_cast<bool>(m_object); }
  QSize objectSize() const { return m_objectSize; }

 private:
  void build(int width, int height);
  // Whether the chosen picture is cut for frames of that size; starts the
  // cut when it is not and none runs.
  bool pictureReady(const QSize &size);

  std::unique_ptr<BackgroundReplacer> m_object;
  QSize m_objectSize;
  QString m_type;
  QString m_picture;
  QFuture<QString> m_pictureCut;
  QSize m_pictureCutSize;  // the frame size of the last cut started; empty after a new choice
  bool m_rebuild = false;
  bool m_modelHeightReported = false;
  bool m_frameErrorReported = false;
};

// Cuts the picture to cover width x height: scaled by the larger of the two
// ratios and cut around its centre. Writes the result as PNG to target and
// returns target; a picture that cannot be read writes nothing.
QString preparePreviewBackground(const QString &imagePath, int width, int height, const QString &target);

// Where the preview's prepared picture is written: a per-user file.
QString previewBackgroundFile();
