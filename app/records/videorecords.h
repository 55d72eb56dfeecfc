#pragma once

#include <QMetaType>
#include <QSharedPointer>

#include <cstdint>

// Records of the camera and the stream viewers that travel through the
// session controller's signals.

// The 64-bit time stamps of frames, as the signal signatures name them.
typedef qint64 int64;

// The presenter's pointer on the shared screen.
struct MousePayload {
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t screenTag = 0;
  int32_t screenWidth = 0;
  int64_t sequenceNumber = 0;
};
static_assert(sizeof(MousePayload) == 32, "MousePayload layout");

// The viewer's statistics, passed through as blocks.
struct VPXPacketStatsData {
  alignas(8) unsigned char bytes[128] = {};
};
struct MouseStatsData {
  alignas(8) unsigned char bytes[32] = {};
};
struct VPXDecoderStatsData {
  alignas(8) unsigned char bytes[24] = {};
};
static_assert(sizeof(VPXPacketStatsData) + sizeof(MouseStatsData) + sizeof(VPXDecoderStatsData) == 184,
              "viewer statistics layout");

// One camera of the engine's device list: name, then identifier.
struct CameraInfo {
  char name[128] = {};
  char id[256] = {};
};
static_assert(sizeof(CameraInfo) == 384, "CameraInfo layout");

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
