#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "audio/audiodeviceentry.h"
#include "audio/callstatisticssnapshot.h"
#include "audio/voipcallconfig.h"
#include "records/audioconferencing.h"
#include "records/enginemetatypes.h"
#include "session/sessioncodes.h"

class PjsipWrapper;
class PlixConferenceOperations;

// The user's computer-audio call over the SIP wrapper: the devices, the
// call's state (ComputerAudioState) and the start of the SIP stack with its
// retries. Without a wrapper (before sign-in, after the audio teardown)
// every method returns its neutral value and does nothing else. GUI thread;
// the wrapper's signals arrive queued.
class ComputerAudioArea : public QObject {
  Q_OBJECT
 public:
  // operations: where the statistics of an ended call go (may be null);
  // ownVideoActive: whether the user's own video runs.
  ComputerAudioArea(PlixConferenceOperations *operations, std::function<bool()> ownVideoActive, QObject *parent);

  // Takes the wrapper of a signed-in account (null: none) and fills the
  // call configuration from the account; selfParticipantId is the own id.
  void attachWrapper(PjsipWrapper *wrapper, const ConferenceInfo &account, int selfParticipantId);
  // The meeting's VOIP configuration: handed to the wrapper, which starts
  // its stack when VOIP is enabled and tears it down otherwise.
  void applyVoipConfiguration(const VOIPConfig &config);
  // The billing code the call carries.
  void setBillingCode(const QString &code);

  void audioApplicationDestroy();
  void refreshAudioDevices();
  int getAudioDevCount();
  QList<AudioDeviceEntry> getAudioDevicesList(bool isInput);
  int getDevIDOfDevice(QString name, bool isInput);
  QString getDeviceNameFromID(int id, bool isInput);
  void getDefaultAudioDevice(int &captureId, int &playbackId);
  void setDefaultAudioDevice(int captureId, int playbackId, bool openNow);
  unsigned getAudioInputLevel();
  unsigned getAudioOutputLevel();
  int playWaveFile(const char *path);
  void stopWavFilePlayback();
  void stopRecord();
  void displayDeviceInformation(int deviceId);
  void localMicrophoneMute(bool mute);
  // Asks the SIP stack for the call; false without a stack.
  bool startAudioCall(int captureId, int playbackId);
  // Ends the call; its statistics are the controller's to take first.
  void hangupAudioCall();
  void changeAudioCallFailed();
  // The attached wrapper; null without one.
  PjsipWrapper *wrapper() const { return m_sipWrapper; }
  ComputerAudioState getComputerAudioState() const { return m_state; }
  void setComputerAudioState(ComputerAudioState state) { m_state = state; }
  // Whether the last VOIP configuration enabled computer audio.
  bool isAudioEnabled() const { return m_audioEnabled; }
  bool isVoipEnabled() const { return m_voipEnabled; }
  void setVoipEnabled(bool enabled) { m_voipEnabled = enabled; }

  // The wrapper's reports.
  void on_callConnecting();
  void on_callConnected();
  void on_callDisConnected();
  void on_callFailed(VOIPCALL::eAudioCallFailedErrorCode reason);
  void on_voipCallHangup(bool hungUp);
  // A failed start is retried twice; the third failure leaves the meeting.
  void on_initStatus(bool started);
  // The stack is gone: the wrapper is released.
  void on_uninitComplete();

 signals:
  void sig_updateAudioIcon(AudioConferencing::eAudioConferencingIcon icon);
  void sig_audioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode reason);
  void sig_audioCallReconnected();
  void sig_audioCallFailedInVideoCall();
  void sig_callCleanup();
  void sig_playbackComplete();
  void sig_quitMeeting();

 private:
  void connectWrapper();
  void handVoipConfigurationToWrapper(const VOIPConfig &config);

  PlixConferenceOperations *m_operations;
  std::function<bool()> m_ownVideoActive;
  PjsipWrapper *m_sipWrapper = nullptr;
  ComputerAudioState m_state = eComputerAudioNoCall;
  int m_initRetries = 0;
  bool m_audioEnabled = false;
  bool m_voipEnabled = false;
  QElapsedTimer m_deviceRelist;  // since the sound devices were last listed
};
