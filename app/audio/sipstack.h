#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "audio/audiodeviceentry.h"
#include "audio/callstatisticssnapshot.h"
#include "audio/mediaroute.h"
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
  int type = 0;     // the stack's device type (microphone, speaker, headset ...)
};

// The SIP stack (liblinphone) behind PjsipWrapper. Owns the protocol thread
// and everything of liblinphone. Methods marked "any thread" answer from
// the state the protocol thread keeps here (the device table, the selected
// devices, the level meter, the player's level) and never wait for that
// thread, so the callers' questions are answered at once whatever the
// thread is busy with; every other method runs on the protocol thread (the
// wrapper posts to it).
class SipStack {
 public:
  explicit SipStack(PjsipWrapper *owner);
  ~SipStack();

  // GUI thread.
  bool startThread();
  void stopThread();
  SipCoreThread &thread() { return *m_thread; }

  // Any thread: resolves the bridge host of hostPort on a thread of its own (the resolver may take seconds), then
  // posts work with the result to the protocol thread. Work that is still
  // resolving when the thread stops is dropped.
  void resolveBridgeThen(const std::string &hostPort, std::function<void(const MediaRoute::BridgeTarget &)> work);
  // The bridge address the media and the stack's address family follow
  // (see MediaRoute); the next call or the core made next uses it.
  void setBridgeTarget(const MediaRoute::BridgeTarget &target);

  // Start of the stack, in the order the wrapper runs the steps.
  int createCore(const VOIPCallConfig &config);
  int makeTransports(const VOIPCallConfig &config);
  int addTurnAccount(const VOIPCallConfig &config);  // with a TURN server only
  int startCore();
  void destroyCore();  // also after a failed start: leaves nothing behind
  bool hasCore() const { return m_core != nullptr; }
  // Any thread: the core exists, its sound devices listed (from its
  // creation early in the start until it is destroyed).
  bool isReady() const;

  // The call to the bridge target set last.
  int placeCall(const std::string &uri, const std::string &header);
  int terminateCall();
  int setMicrophoneMuted(bool muted);
  // A call that has not ended.
  bool hasCall() const;

  // Devices.
  int reloadDevices();
  // Any thread: the device table of the last reload, and whether the core
  // is ready (the table is empty otherwise).
  bool deviceTable(QVector<SoundDevice> &devices) const;
  // Any thread: the selected devices as indices of the current table; -1
  // and -2 for the default devices (also when a selected device has gone).
  void currentDevices(int &captureId, int &playbackId) const;
  // Any thread: selects the devices of the next call and of the running
  // one (indices of the current table; others select the default device).
  // The selection holds at once; the stack follows on its thread.
  void selectDevices(int captureId, int playbackId);
  // Any thread: writes what the table knows of device id to the trace log.
  void logDeviceInformation(int id) const;

  // Levels and the speaker test.
  // Any thread: the microphone level 0 to 255 from the running level
  // meter; kNoLevelMeter while none runs, -1 when the meter's level cannot
  // be read.
  static constexpr int kNoLevelMeter = -2;
  int microphoneLevel() const;
  // Any thread: starts the level meter on the selected capture device
  // (once, however often asked while it starts); its failures are logged.
  void startMicrophoneLevel();
  // Any thread: stops the level meter, or the start under way.
  void stopMicrophoneLevel();
  int playWave(const QString &path);
  int stopWave();
  bool hasPlayer() const { return m_player != nullptr; }
  // Any thread: the level of the WAV being played, 0 without one.
  unsigned playerLevelNow() const { return m_playerLevelNow.load(); }
  void setVolumes(float micLevel, float speakerLevel);
  float micLevel() const { return m_micLevel; }
  float speakerLevel() const { return m_speakerLevel; }
  bool hasLevelMeter() const;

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
  // The protocol thread for the resolver threads, until it stops.
  struct ResolveGate {
    std::mutex mutex;
    SipCoreThread *thread = nullptr;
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
  // Index of the device with the stack's id in the table; -1 when none.
  // The caller holds m_stateMutex.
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
  // Thread: makes the level meter asked for in the given round of starts.
  void makeMicrophoneLevel(unsigned round);
  // Thread: the level of the WAV at the player's position.
  unsigned playerLevel();

  PjsipWrapper *m_owner;
  std::unique_ptr<SipCoreThread> m_thread;
  std::shared_ptr<ResolveGate> m_resolveGate;
  LinphoneCore *m_core = nullptr;
  bool m_coreRunning = false;  // started: iterated
  LinphoneCoreCbs *m_cbs = nullptr;
  LinphoneCall *m_call = nullptr;
  int m_inviteState = 0;  // of the call, as last logged
  bool m_callConnected = false;
  bool m_callEncrypted = false;
  std::unique_ptr<QTimer> m_encryptionWatch;  // with the core; protocol thread
  RunningStats m_stats;

  QList<LinphoneAudioDevice *> m_devices;  // protocol thread; as m_deviceInfo
  // The state the callers' questions are answered from.
  mutable QMutex m_stateMutex;
  bool m_ready = false;               // guarded by m_stateMutex
  QVector<SoundDevice> m_deviceInfo;  // guarded by m_stateMutex
  // The selected devices by the stack's id, which stays valid when the
  // table is rebuilt; empty for the default device (guarded by m_stateMutex).
  QString m_captureDevice;
  QString m_playbackDevice;
  // The level meter, made and destroyed on the protocol thread and read on
  // any (guarded by m_stateMutex). Each stop begins a new round, so a start
  // still under way from an earlier round makes nothing.
  std::unique_ptr<MicrophoneLevelMeter> m_levelMeter;
  bool m_levelMeterStarting = false;
  unsigned m_levelMeterRound = 0;

  LinphonePlayer *m_player = nullptr;
  QVector<unsigned char> m_playerLevels;  // one level per 20 ms of the WAV
  std::atomic<unsigned> m_playerLevelNow{0};  // published at each iteration
  float m_micLevel = 1.0f;
  float m_speakerLevel = 1.0f;
};
