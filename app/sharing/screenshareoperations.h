#pragma once

#include <QFutureWatcher>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "records/enginemetatypes.h"
#include "records/screensharemessage.h"
#include "video/capturechanges.h"

class Monitor;
class ScreenShare;
struct MonitorDetails;

// Sharing a monitor or a window through the engine, as the session
// controller drives it: builds the capture configuration from the meeting
// record, the settings and the configuration file, runs initialise then
// start, pause, resume, reconfigure and stop one at a time per kind, relays
// the engine's events, statistics and proxy prompts, and watches the
// monitors while a share runs.
//
// Threads: every method and slot on the GUI thread. The engine's callbacks
// emit sig_EventReceived, sig_StatsReceived and sig_ProxyRequired on engine
// threads (the controller takes the last one blocking-queued).
class ScreenShareOperations : public QObject {
  Q_OBJECT
 public:
  // Whether the program's own windows are hidden from the shared picture.
  enum AppHideState { eAppWindowsShown = 0, eAppWindowsHidden = 1 };
  // The parts a reconfiguration renews; combined as flags.
  enum ConfigurationPart { eConfigKeyFrame = 1, eConfigProxy = 2, eConfigTokens = 4 };

  explicit ScreenShareOperations(QObject *controller);
  ~ScreenShareOperations() override;

  void ScreenShareLoggingStart(int severity, QString logFilePath);
  // Starts the share of the monitor "MonitorID" or the window "WindowID" of
  // the settings; sessionToken: the server's sharing session number. Ends in
  // sig_screenShareStarted (after sig_screenShareInvalidConfig when keys of
  // the configuration file were out of range). Asked for while a stop is
  // under way, the start follows the stop's sig_screenShareStopped.
  void ScreenShareInit(pConferenceInfo info, QMap<QString, QString> tokens, QString sessionToken);
  // Ends the share in sig_screenShareStopped. During a start the stop
  // follows the engine's start, and the start reports nothing; a start kept
  // for after a running stop is dropped.
  void ScreenShareStop();
  void ScreenSharePause();
  void ScreenShareResume();
  // Reconfigures the running share for the parts named by the flags (a
  // combination of ConfigurationPart values); while the engine still
  // applies an earlier change, this one follows when it is done.
  void ScreenShareConfiguration(int flags, pConferenceInfo info, QMap<QString, QString> tokens);
  void ScreenShareSetAppHideState(AppHideState state);
  // True when the shared monitor is still among the monitors.
  bool isSharedMonitorConnected();
  void SimulateLibraryCrash();

  // True when the configuration value passes its key's range; a value out of
  // range appends "key," to the invalid keys. Unknown keys give false.
  bool validateConfigValue(const QString &key, int value);

  // The records as last built (tests and the binding).
  const ScreenShareConfig &configuration() const { return *m_config; }
  const ScreenShareRuntimeConfig &runtimeConfiguration() const { return *m_runtime; }
  QString invalidKeys() const { return m_invalidKeys; }
  QString sharedMonitorKey() const { return m_sharedMonitorKey; }

 public slots:
  void OnComplete_ScreenShareInit();
  void OnComplete_ScreenShareStart();
  void OnComplete_ScreenSharePause();
  void OnComplete_ScreenShareResume();
  void OnComplete_ScreenShareStop();
  void OnComplete_ScreenShareConfigure();

  void primaryScreenChanged();
  void screenResized(int screen);
  void screenCountChanged(int newCount);

 signals:
  void sig_screenShareStarted();
  void sig_screenShareStopped();
  void sig_screenSharePaused();
  void sig_screenShareResumed();
  void sig_screenShareConfigured();
  void sig_screenShareInvalidConfig(QString invalidSettings);
  void sig_monitorDisconnected();
  // Engine thread, proxy authentication: the refused user name and password.
  void sig_ProxyRequired(QString userName, QString password);
  void sig_StatsReceived(ScreenShareStatistics statistics);
  void sig_EventReceived(ScreenShareMessage message);
  void sig_redrawBorder();

 private:
  void fillConfiguration(const ConferenceInfo &meeting, const QString &sessionToken);
  void fillChannel(const ConferenceInfo &meeting);
  void fillMonitor();
  void fillEncoder(const VideoQualityProfile &profile);
  void fillConfigurationKeys();
  void fillProxy(bool &enabled, int &count, char **&hosts, char *&user, char *&password);
  void fillRuntimeTokens(const ConferenceInfo &meeting, const QMap<QString, QString> &tokens);
  int configValue(const char *key) const;
  int checkedValue(const char *key, int value, int fallback);
  int checkedConfigValue(const char *key, int fallback);
  // A frame or bit rate: its number when above 0 and in range, else -1
  // (the engine chooses); out of range it is reported as invalid.
  int checkedRate(const char *key, const QString &text);
  void connectMonitorNotices(bool connectThem);
  // Releases every text and text list of the records; the records stay.
  void cleanUp();
  void releaseRuntime(int flags);
  void finish(QFutureWatcher<void> *&watcher);
  // The stop asked for while the share started.
  void runStopAfterStart();

  ScreenShare *m_binding;
  std::unique_ptr<Monitor> m_monitor;
  QFutureWatcher<void> *m_initWatcher = nullptr;
  QFutureWatcher<void> *m_configureWatcher = nullptr;
  // Changes asked for while the engine applies one.
  CaptureChanges m_changes;
  QFutureWatcher<void> *m_startWatcher = nullptr;
  QFutureWatcher<void> *m_pauseWatcher = nullptr;
  QFutureWatcher<void> *m_resumeWatcher = nullptr;
  QFutureWatcher<void> *m_stopWatcher = nullptr;
  // A stop came while the share was set up or started.
  bool m_stopAfterStart = false;
  // A start asked for while a stop was under way, made once it is done.
  struct KeptStart {
    pConferenceInfo info = nullptr;
    QMap<QString, QString> tokens;
    QString sessionToken;
  };
  std::optional<KeptStart> m_startAfterStop;
  std::unique_ptr<ScreenShareConfig> m_config;
  std::unique_ptr<ScreenShareRuntimeConfig> m_runtime;
  QString m_invalidKeys;
  QString m_sharedMonitorKey;
};
