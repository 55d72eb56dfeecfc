#pragma once

#include <QMetaType>
#include <QSharedPointer>

#include <cstdint>

#include "engine/quorvantis_media.h"

// Records of the camera and the stream viewers that travel through the
// session controller's signals.

// The 64-bit time stamps of frames, as the signal signatures name them.
typedef qint64 int64;

// A decoded frame of a stream viewer's queue: 32-bit pixels, rows back to back.
struct RGBFrame {
  QSharedPointer<unsigned char> pixels;
  int width = 0;
  int height = 0;
  int64 timestamp = 0;
};

Q_DECLARE_METATYPE(MousePayload)
Q_DECLARE_METATYPE(VPXPacketStatsData)
Q_DECLARE_METATYPE(MouseStatsData)
Q_DECLARE_METATYPE(VPXDecoderStatsData)
Q_DECLARE_METATYPE(CameraInfo)
Q_DECLARE_METATYPE(QSharedPointer<unsigned char>)
