#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>
#include <memory>
#include <string>

#include "audio/audiodeviceentry.h"
#include "audio/callstatisticssnapshot.h"
#include "audio/voipcallconfig.h"

class SipStack;
struct SoundDevice;

// The SIP user agent of the computer-audio leg of a meeting: it starts and
// stops the SIP stack, places and ends the one call to the audio bridge
// (SIP over TLS, SRTP keyed by DTLS-SRTP, ICE with STUN and TURN), and offers
// the sound-device, level, WAV and statistics services.
//
// Threads: the session controller calls every method on the GUI thread. The
// stack lives on one long-lived protocol thread named "pjsipWrapper", which
// iterates the stack and runs the network commands (start, call, hang-up)
// posted to it; the start and the call first resolve the bridge's address
// on a thread of their own. The questions of the synchronous services
// (devices, levels, readiness) are answered from the state the protocol
// thread keeps, without waiting for it; settings (devices, mute, volumes)
// are posted to it. Only the speaker test's start and stop, the statistics
// and a device re-scan (at most Timings::sipDeviceRescanWaitMs) wait for the
// thread, which never waits for the GUI thread, so they cannot deadlock.
// Signals other than sig_uninitComplete are emitted on the protocol thread
// and reach the controller queued.
class PjsipWrapper : public QObject {
  Q_OBJECT
 public:
  // PJSIPState values; the numbers appear in log lines.
  enum State {
    eStartRequested = 1,
    eStackInitialized = 2,
    eStartFailed = 3,
    eStarting = 4,
    eCreateFailed = 8,
    eCreated = 9,
    eMakingTransports = 10,
    eStarted = 11,
    eNoCallAfterFailure = 12,
    eCallRequested = 13,
    eCallInProgress = 14,
    ePlacingCall = 15,
    eHangupRequested = 16,
    eCallEnded = 17,
    eHangingUp = 18,
    eHangupFailed = 19,
    eDestroying = 20,
    eDestroyed = 21,
  };

  // The instance, made on the first call (GUI thread).
  static PjsipWrapper *getInstance();
  ~PjsipWrapper() override;

  // Written by the controller before the start or the call that reads them.
  VOIPCallConfig voipCallConfig;
  bool voipEnabled = false;  // copied in by the controller; not read here

  // The cipher of the "info" part of the conference header (the program's
  // string cipher: Base64 of the cipher text). Set once by the controller
  // before the first call; a call is refused while none is set, so the codes
  // never leave in clear.
  using ConferenceInfoCipher = std::string (*)(std::string key, std::string text);
  static void setConferenceInfoCipher(ConferenceInfoCipher cipher);

  // Calls without sound devices: the stack plays this WAV file to the bridge
  // and drops what it receives. Empty (the default) uses the sound devices.
  static void setFileSoundSource(const QString &wavFile);

  int pjsipState() const { return m_state.load(); }

  // Stack lifecycle.
  void createPJSIP();
  int audioApplicationInit();
  void audioApplicationDestroy();

  // The call.
  void audioCallStart();
  void endAudioCall();
  int muteMicrophone();
  int unmuteMicrophone();

  // Sound devices. Ids are indices of the device table that
  // refreshAudioDevices rebuilds; -1 default capture, -2 default playback,
  // -3 none (or keep the current one in setDefaultAudioDevice).
  int refreshAudioDevices();
  int getAudioDevCount();
  QList<AudioDeviceEntry> getAudioDevicesList(bool isInput);
  int getDevIDOfDevice(QString name, bool isInput);
  QString getDeviceNameFromID(int id, bool isInput);
  int getDefaultAudioDevice(int &captureId, int &playbackId);
  int setDefaultAudioDevice(int captureId, int playbackId, bool openNow);
  void displayDeviceInformation(int id);

  // Levels 0 to 255, the speaker test and volumes.
  unsigned getAudioInputLevel();
  unsigned getAudioOutputLevel();
  int playWaveFile(const char *path);
  int stopWavFilePlayback();
  void stopRecord();
  void setConferenceVolume(float micLevel, float speakerLevel);

  // Statistics of the running call.
  CallStatisticsSnapshot callStatistics();

 signals:
  void sig_initStatus(bool started);
  void sig_callConnecting();
  void sig_callConnected();
  void sig_callDisConnected();
  void sig_callFailed(VOIPCALL::eAudioCallFailedErrorCode reason);
  void sig_playbackComplete();
  void sig_callHangup(bool hungUp);
  void sig_uninitComplete();

 private:
  friend class SipStack;
  PjsipWrapper();
  // Run by the application's destructor.
  static void destroyAtApplicationEnd();

  // Any thread: runs the requested command on the protocol thread once the
  // bridge's address is known.
  void runCommandAtBridge();
  // Protocol thread.
  void runCommand();
  int audioInit();
  int completeAudioInit();
  void failStart(int status);
  int startAudioCall();
  void hangupAudioCall();
  void placePendingCall();

  // Events from the stack (protocol thread).
  void onCallConnected();
  void onCallEnded(bool networkLost);
  void onCallMediaActive();
  void onCallMediaLost(const char *what);
  void onNetworkFailure(bool transportShutDown);
  void onEncryptionTimeout();
  void onPlaybackEnd();

  void takeConfiguration();
  VOIPCallConfig requestedConfiguration() const;
  // The caller is named by its __PRETTY_FUNCTION__ in the log line written
  // when the stack is not started.
  bool deviceTable(QVector<SoundDevice> &devices, const char *caller, const char *notReadyText,
                   int severity = 1);
  bool isStackReady(const char *caller, const char *notReadyText, int severity = 1);
  void setState(State state);

  std::atomic<int> m_state{eDestroyed};
  std::atomic<bool> m_callPending{false};
  std::atomic<int> m_srtpKeyNotReadyCount{0};
  // The configuration as it was when the last start or call was requested.
  mutable QMutex m_configMutex;
  VOIPCallConfig m_requestedConfig;
  std::unique_ptr<SipStack> m_stack;
};
