#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "records/enginemetatypes.h"
#include "records/screensharemessage.h"

// Sharing a monitor or a window through the engine, as the session
// controller drives it. Not built yet: every operation only logs its entry.
// GUI thread.
class ScreenShareOperations : public QObject {
  Q_OBJECT
 public:
  // Whether the program's own windows are hidden from the shared picture.
  enum AppHideState { eAppWindowsShown = 0, eAppWindowsHidden = 1 };
  // The parts a reconfiguration renews; combined as flags.
  enum ConfigurationPart { eConfigKeyFrame = 1, eConfigProxy = 2, eConfigTokens = 4 };

  explicit ScreenShareOperations(QObject *controller);

  void ScreenShareInit(pConferenceInfo info, QMap<QString, QString> tokens, QString sessionToken);
  void ScreenShareStop();
  void ScreenSharePause();
  void ScreenShareResume();
  // Reconfigures the running share for the parts named by the flags (a
  // combination of ConfigurationPart values).
  void ScreenShareConfiguration(int flags, pConferenceInfo info, QMap<QString, QString> tokens);
  void ScreenShareSetAppHideState(AppHideState state);
  bool isSharedMonitorConnected();
  void SimulateLibraryCrash();

 signals:
  void sig_screenShareStarted();
  void sig_screenShareStopped();
  void sig_screenShareInvalidConfig(QString invalidSettings);
  void sig_monitorDisconnected();
  void sig_redrawBorder();
  void sig_StatsReceived(ScreenShareStatistics statistics);
  void sig_EventReceived(ScreenShareMessage message);
  // Engine thread, HTTP 407: the refused proxy user name and password.
  void sig_ProxyRequired(QString userName, QString password);
};
