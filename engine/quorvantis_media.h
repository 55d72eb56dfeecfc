#pragma once

// Records and callbacks of the engine's camera and stream-viewer entry
// points. Unlike the session core's records these carry 8-bit text in
// buffers that the program allocates and owns (NUL-terminated, 1024 bytes
// where a field says so): the engine copies what it needs during each call
// and never keeps a pointer into them after the call has returned.
//
// Field order and types are the interface. Fields that the program always
// fills with the same value are named after that value.

#include <cstdint>

#include "engine/quorvantis_abi.h"

// ---------------------------------------------------------------------------
// Common.

// Pixel formats of delivered frames; 6 is 4 bytes per pixel (B, G, R, A),
// rows of width x 4 bytes back to back.
enum eColorFormat : int {
  eColorFormatRGB24 = 5,
  eColorFormatRGBA32 = 6,
};

enum : int { kEngineTextBufferSize = 1024 };

// Two words handed with the camera calls; always {0, 0}.
struct ScreenShareCallbackInfo_s {
  void *callback = nullptr;
  void *context = nullptr;
};

// The event record of the camera and the screen share. errorText belongs to
// the engine and is valid only during the callback.
struct ScreenShareMessage {
  int reserved = 0;
  int eventCode = 0;
  const char *errorText = nullptr;
  char proxyUser[512] = {};      // event PROXY_AUTH_INFO
  char proxyPassword[512] = {};  // event PROXY_AUTH_INFO
};

// ---------------------------------------------------------------------------
// Camera.

// One camera of the device list: name, then the identifier that the settings
// "StreamingCameraID" and "PreviewCameraID" hold.
struct CameraInfo {
  char name[128] = {};
  char id[256] = {};
};
static_assert(sizeof(CameraInfo) == 384, "CameraInfo layout");

// Handed by pointer to the camera's proxy callback. status 1 asks for
// credentials: the program writes the stored user name and password back
// (NUL-terminated, at most 511 bytes each) before it returns.
struct ProxyCredentialRequest {
  int32_t status = 0;
  char userName[512] = {};
  char password[512] = {};
};

typedef void (*CameraCaptureEventCallback)(void *userData, const ScreenShareMessage *message);
typedef void (*CameraCaptureProxyCallback)(void *userData, ProxyCredentialRequest *request);
typedef void (*CameraCaptureStatsCallback)(void *userData, ScreenShareStatistics statistics);
// Two frames of width x height in format: with the background applied and
// without it.
typedef void (*CameraCaptureFrameCallback)(void *userData, const unsigned char *frame,
                                           const unsigned char *frameWithoutBackground, int width, int height,
                                           eColorFormat format);

// Codec values of ScreenShareConfig::codec.
enum : int { kCodecVP8 = 1, kCodecVP9 = 2 };
// Background values of ScreenShareConfig::backgroundType.
enum : int { kBackgroundNone = 0, kBackgroundImage = 2, kBackgroundBlur = 3 };

// The capture configuration (camera variant). Text fields point to 1024-byte
// buffers; the per-channel arrays hold channelCount such buffers.
struct ScreenShareConfig {
  int meetingNumber = 0;
  int memberID = 0;
  int participantId = 0;
  int streamId = 0;
  int profileId = 0;
  int meetingWords[4] = {};
  int fixedOne = 0;  // 1
  int fixedTwo = 0;  // the capture source: 2 camera, 1 screen
  uint64_t sharedWindow = 0;  // screen share: the shared window, 0 for a monitor
  char *cameraIdentifier = nullptr;  // screen share: the shared monitor's device key
  int width = 0;
  int height = 0;
  int frameRate = 0;  // -1: the engine chooses
  bool fixedFalse64 = false;
  int cursorCaptureRate = 0;
  int bitRate = 0;  // kbit/s, -1: the engine chooses
  int videoOption = 0;
  int keyFrameIntervalLong = 0;
  int keyFrameIntervalShort = 0;
  int keyFrameWindowDuration = 0;
  bool streamMode = false;
  bool enableWebMDump = false;
  char *dumpPath = nullptr;
  int imageScalePercentage = 0;
  bool fixedFalse104 = false;
  int codec = 0;
  int fixedOne112 = 0;  // 1
  int videoCpuUsed = 0;
  int clusterCurlHandles = 0;
  int mouseCurlHandles = 0;
  char *caFilePath = nullptr;  // the certificate bundle the service is checked against
  int jsonPayloadSize = 0;
  int jitterTime = 0;
  int packetQueueSizeSec = 0;
  bool enablePipeline = false;
  int pipelineLength = 0;
  bool proxyEnabled = false;
  int proxyCount = 0;
  char **proxyHosts = nullptr;
  char *proxyUser = nullptr;
  char *proxyPassword = nullptr;
  int channelCount = 0;
  char **publishUrls = nullptr;
  char **secondaryPublishUrls = nullptr;
  char **channelTexts8 = nullptr;
  char **channelTexts9 = nullptr;
  char **channelTexts9Copy = nullptr;
  void *userData = nullptr;
  int backgroundType = 0;
  bool gpuDisabled = false;
  char *backgroundModelPath = nullptr;
  char *backgroundImagePath = nullptr;
  int modelWidth = 0;
  int modelHeight = 0;
  int zero228 = 0;
  int skipRate = 0;
  int zero232 = 0;
  CameraCaptureEventCallback eventCallback = nullptr;
  CameraCaptureProxyCallback proxyCallback = nullptr;
  CameraCaptureStatsCallback statisticsCallback = nullptr;
  CameraCaptureFrameCallback frameCallback = nullptr;
};

// Parts of ScreenShareRuntimeConfig selected by its flags word.
enum ScreenShareRuntimePart : int {
  kRuntimeKeyFrame = 1,
  kRuntimeProxy = 2,
  kRuntimeTokens = 4,
  kRuntimeCamera = 8,
  kRuntimeStreamId = 32,
  kRuntimeBackground = 64,
};

// A change of the running capture; only the parts named by flags are read.
struct ScreenShareRuntimeConfig {
  int flags = 0;
  bool keyFrameRequested = false;
  bool reservedFlag5 = false;
  bool reservedFlag6 = false;
  char *reservedText8 = nullptr;
  bool proxyEnabled = false;
  int proxyCount = 0;
  char **proxyHosts = nullptr;
  char *proxyUser = nullptr;
  char *proxyPassword = nullptr;
  int channelCount = 0;
  char **tokens1 = nullptr;
  char **tokens2 = nullptr;
  char **tokens3 = nullptr;
  char *cameraIdentifier = nullptr;
  int streamId = 0;
  int backgroundType = 0;
  bool gpuDisabled = false;
  char *backgroundImagePath = nullptr;
  int zero72 = 0;
};

// ---------------------------------------------------------------------------
// Stream viewer.

struct ViewerProxySetting {
  char *proxyAddress = nullptr;  // 1024 bytes: host:port
  char *userName = nullptr;      // 1024 bytes
  char *password = nullptr;      // 1024 bytes
  bool useProxy = false;
};

// The presenter's pointer on the shared screen.
struct MousePayload {
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t screenTag = 0;
  int32_t screenWidth = 0;
  int64_t sequenceNumber = 0;  // grows with every payload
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

// The HTTP-error callback's credential area: user name at 0, password at 512.
typedef void (*ViewerHttpErrorCallback)(void *userData, int *httpStatus, char *credentials1024);
typedef void (*ViewerFrameCallback)(void *userData, const unsigned char *pixels, int width, int height,
                                    int64_t timestamp, int unused1, int unused2, int unused3);
typedef void (*ViewerWebMPacketCallback)(void *userData, int, int, int, int, int, int);
typedef void (*ViewerMouseCallback)(void *userData, const MousePayload *payload);
typedef void (*ViewerStatisticsCallback)(void *userData, int unused, const VPXPacketStatsData *packet,
                                         const MouseStatsData *mouse, const VPXDecoderStatsData *decoder,
                                         int unused2);

enum : int { kViewerChannelTextArrays = 8 };

// One received stream. Texts are NUL-terminated; the channel arrays hold
// channelCount texts each (an entry may be null).
struct ScreenViewerConfig {
  char *reservedText1 = nullptr;
  char *viewerIndexText = nullptr;
  char *meetingId = nullptr;
  char *idText = nullptr;
  char *reservedText2 = nullptr;
  int channelCount = 0;
  int primaryChannelIndex = 0;
  char **channelTextArrays[kViewerChannelTextArrays] = {};
  char *webConferenceUrl = nullptr;
  char *resourcePath = nullptr;  // 1024 bytes: the certificate bundle
  void *userData = nullptr;
  int videoViewerMode = 0;  // 1 participant video, 0 shared screen
  bool enableFlag = false;
  int outputFormat = 0;     // eColorFormatRGBA32
  bool isVideoViewer = false;
  bool reservedFlags[3] = {};
  char *reservedText3 = nullptr;
  ViewerHttpErrorCallback errorCallback = nullptr;
  ViewerFrameCallback rgbFrameCallback = nullptr;
  ViewerWebMPacketCallback webmPacketCallback = nullptr;
  ViewerMouseCallback mouseCallback = nullptr;
  ViewerStatisticsCallback statisticsCallback = nullptr;
  void *reservedCallback = nullptr;
};

struct ViewerAuthTokens {
  int channelCount = 0;
  char **primaryTokens = nullptr;    // entries null or 1024-byte buffers
  char **secondaryTokens = nullptr;  // entries null or 1024-byte buffers
};
