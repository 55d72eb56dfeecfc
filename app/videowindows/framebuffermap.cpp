/*
 * Ties a shared frame buffer to the images made over it: wrap() raises the count of the buffer's
 * entry, and the cleanup of each image lowers it and drops the entry, with its reference, at zero.
 */
#include "videowindows/framebuffermap.h"

QSharedPointer<QImage> FrameBufferMap::wrap(const QSharedPointer<unsigned char> &buffer, int width, int height) {
  if (!buffer || width <= 0 || height <= 0) return {};
  Entry &entry = m_entries[buffer.data()];
  entry.buffer = buffer;
  ++entry.images;
  // Rows are packed at 4 bytes a pixel, so a 640 pixel row spans 2560 bytes.
  return QSharedPointer<QImage>::create(buffer.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
                                        &FrameBufferMap::releaseFrameBuffer,
                                        new Release{this, buffer.data()});
}

// The cleanup of an image made by wrap(): runs when its last copy goes.
void FrameBufferMap::releaseFrameBuffer(void *info) {
  const Release *release = static_cast<Release *>(info);
  auto it = release->map->m_entries.find(release->buffer);
  if (it != release->map->m_entries.end() && --it->images <= 0) release->map->m_entries.erase(it);
  delete release;
}
