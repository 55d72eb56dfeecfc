#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <memory>
#include <string>

#include "audio/audiodeviceentry.h"
#include "audio/callstatisticssnapshot.h"
#include "audio/sipcorethread.h"
#include "audio/voipcallconfig.h"

class PjsipWrapper;
class MicrophoneLevelMeter;
class QTimer;
typedef struct _LinphoneCore LinphoneCore;
typedef struct _LinphoneCall LinphoneCall;
typedef struct _LinphoneCallStats LinphoneCallStats;
typedef struct _LinphoneAudioDevice LinphoneAudioDevice;
typedef struct _LinphonePlayer LinphonePlayer;
typedef struct _LinphoneCoreCbs LinphoneCoreCbs;

// One sound device as the stack lists it.
struct SoundDevice {
  AudioDeviceEntry entry;
  QString driver;
  QString stackId;  // the stack's own id of the device
};

// The SIP stack (liblinphone) behind PjsipWrapper. Owns the protocol thread
// and everything of liblinphone; apart from the thread control, every
// method runs on the protocol thread (the wrapper posts to it).
class SipStack {
 public:
  explicit SipStack(PjsipWrapper *owner);
  ~SipStack();

  // GUI thread.
  bool startThread();
  void stopThread();
  SipCoreThread &thread() { return *m_thread; }

  // Start of the stack, in the order the wrapper runs the steps.
  int createCore(const VOIPCallConfig &config);
  int makeTransports(const VOIPCallConfig &config);
  int addTurnAccount(const VOIPCallConfig &config);  // with a TURN server only
  int startCore();
  void destroyCore();  // also after a failed start: leaves nothing behind
  bool hasCore() const { return m_core != nullptr; }

  // The call to the bridge host of the configuration (the media address
  // and the stack's address family follow it, see MediaRoute).
  int placeCall(const std::string &bridgeHost, const std::string &uri, const std::string &header);
  int terminateCall();
  int setMicrophoneMuted(bool muted);
  // A call that has not ended.
  bool hasCall() const;

  // Devices.
  int reloadDevices();
  const QVector<SoundDevice> &devices() const { return m_deviceInfo; }
  // The selected devices as indices of the current table; -1 and -2 for
  // the default devices (also when a selected device has gone).
  void currentDevices(int &captureId, int &playbackId) const;
  int selectDevices(int captureId, int playbackId);
  void logDeviceInformation(int id);

  // Levels and the speaker test.
  int microphoneLevel(bool *failed);
  void stopMicrophoneLevel();
  bool hasLevelMeter() const { return m_levelMeter != nullptr; }
  int playWave(const QString &path);
  int stopWave();
  bool hasPlayer() const { return m_player != nullptr; }
  unsigned playerLevel();
  void setVolumes(float micLevel, float speakerLevel);
  float micLevel() const { return m_micLevel; }
  float speakerLevel() const { return m_speakerLevel; }

  CallStatisticsSnapshot statistics();

  // Callbacks of liblinphone (protocol thread).
  void handleCallState(LinphoneCall *call, int state);
  void handleEncryption(LinphoneCall *call, bool on);
  void handleStatsUpdated(LinphoneCall *call, const LinphoneCallStats *stats);
  void handleNetworkReachable(bool reachable);
  void handlePlayerEnd(LinphonePlayer *player);

 private:
  struct RunningStats {
    float rttMax = 0, rttSum = 0;
    float sendJitterMax = 0, sendJitterSum = 0;
    float receiveJitterMax = 0, receiveJitterSum = 0;
    int samples = 0;
  };

  // Thread: iterates the stack; returns busy().
  bool iterate();
  // Thread: whether the stack needs the fast period.
  bool busy() const;
  void configureCore(const VOIPCallConfig &config);
  void configureNatPolicy(const VOIPCallConfig &config);
  void followBridgeFamily();
  void setPrimaryContact(const std::string &pin);
  void applyDevices();
  LinphoneAudioDevice *deviceAt(int id) const;
  int indexOf(const QString &stackId) const;
  QString dataFolder() const;
  void makeDtlsIdentity() const;
  void protectDtlsIdentity() const;
  // The call while it has not ended; null before, between and after calls.
  // Every operation on the call goes through it.
  LinphoneCall *liveCall() const;
  void releaseCall();
  void releaseDevices();
  void resendEarlyHandshake();
  void makeEncryptionWatch();
  void startEncryptionWatch();
  void stopEncryptionWatch();

  PjsipWrapper *m_owner;
  std::unique_ptr<SipCoreThread> m_thread;
  LinphoneCore *m_core = nullptr;
  LinphoneCoreCbs *m_cbs = nullptr;
  LinphoneCall *m_call = nullptr;
  int m_inviteState = 0;  // of the call, as last logged
  bool m_callConnected = false;
  bool m_callEncrypted = false;
  std::unique_ptr<QTimer> m_encryptionWatch;  // with the core; protocol thread
  RunningStats m_stats;

  QList<LinphoneAudioDevice *> m_devices;
  QVector<SoundDevice> m_deviceInfo;
  // The selected devices by the stack's id, which stays valid when the
  // table is rebuilt; empty for the default device.
  QString m_captureDevice;
  QString m_playbackDevice;

  std::unique_ptr<MicrophoneLevelMeter> m_levelMeter;
  LinphonePlayer *m_player = nullptr;
  QVector<unsigned char> m_playerLevels;  // one level per 20 ms of the WAV
  float m_micLevel = 1.0f;
  float m_speakerLevel = 1.0f;
};
