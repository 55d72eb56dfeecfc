#pragma once

#include <QHash>
#include <QImage>
#include <QSharedPointer>

// Paints decoded frames without copying their pixels: wrap() builds an image
// over the frame's buffer and keeps the buffer alive, through an entry of
// this map, for as long as any image made over it lives. An entry counts
// the images over its buffer and is erased when the last of them goes, so a
// buffer address that the allocator hands out again starts a fresh entry.
// GUI thread only (images are made, painted and destroyed there).
class FrameBufferMap {
 public:
  FrameBufferMap() = default;
  FrameBufferMap(const FrameBufferMap &) = delete;
  FrameBufferMap &operator=(const FrameBufferMap &) = delete;

  // An image of width x height 32-bit pixels (premultiplied alpha) over the
  // buffer; null for an empty buffer or size.
  QSharedPointer<QImage> wrap(const QSharedPointer<unsigned char> &buffer, int width, int height);

  // Buffers held for live images.
  int size() const { return m_entries.size(); }
  bool holds(const void *buffer) const { return m_entries.contains(buffer); }

 private:
  struct Entry {
    QSharedPointer<unsigned char> buffer;
    int images = 0;
  };
  struct Release {
    FrameBufferMap *map;
    const void *buffer;
  };
  static void releaseFrameBuffer(void *info);

  QHash<const void *, Entry> m_entries;
};
