#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/sessionevents.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "sharingwindows/screensharedialog.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/launchwindows.h"
#include "shell/versioncontroller.h"

class PlixConference;
class SharingBorder;
class Utilities;

// The top-level object of the remote-presenter mode: a viewer watching a
// meeting in a browser asked this computer to present to them. The window
// itself stays hidden (or minimised); the user sees the share picker, which
// names the viewer and starts nothing until the user confirms, the sharing
// bar, the border around what is shared, the tray icon and alerts. Each step
// is reported to the viewer through the session controller. The session
// ends through quitRemotePresenterMeeting, which takes this computer out of
// the viewer's conference and quits the application. On its way to the
// first share each server answer is awaited for a limited time: an error,
// a refusal or no answer of the viewer's details, the join or the share's
// start tells the viewer and the user and ends the session; a refused or
// unanswered start after a pause leaves the bar showing the share paused,
// ready to start it again.
//
// Power and session events (logind): suspend, lock and a switch away from
// the session stop the share; a switch back asks for the viewer's details
// again. Before the picker opens, a newer release is downloaded into the
// user's private folder and run only when its digest is the one the version
// file gave. GUI thread.
class MainWindow : public QMainWindow, public RemotePresenterLaunchWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  // --- RemotePresenterLaunchWindow -----------------------------------------
  void startRemotePresenter(QString sessionId, QString meetingId, QString viewerId, QString applicationId,
                            QString authToken) override;
  void setAppHideState(bool hide) override;
  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return m_controller; }
  void escapeHotKeyPressed() override;

  // Opens the share picker for the first share.
  void startMeeting();
  // Ends the session: stops the share, leaves the viewer's conference, quits.
  void quitRemotePresenterMeeting();

  void drawSharingBorder();
  void removeSharingBorder();
  void displayApplicationIconInSystemTray();
  void downloadSetupFile(QString link);

  // What tests look at.
  SharingOptionsDialog *sharePicker() const { return m_picker; }
  ScreenShareDialog *sharingBar() const { return m_bar; }
  QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
  SharingBorder *sharingBorder() const { return m_border; }
  RemoteSharingProgressDialog *remoteControlBanner() const { return m_banner; }
  bool isQuitting() const { return m_quitting; }

 public slots:
  void on_viewerNotPresent();
  void on_startRemotePresenterApp(int monitorId);
  void on_sessionStarted(bool started);
  void on_sessionEnded(bool ended, bool notify);
  void on_borderUpdateTimer();
  void on_systemTrayQuit();
  void on_shareStopFromBrowser();
  void on_VersionCheck(QString latestVersionLink, bool isUpdateMandatory);
  void on_VersionCheckFailed(int httpStatus);
  void on_ApplicationVersionUpdateComplete(int status);
  void on_displayAlertServerError();
  void on_screenShareHeaderFailure();
  void on_screenShareCaptureFailure();
  void on_tokenExpiry();
  void on_handleLockScreen();
  void on_handleSwitchUserDisconnect();
  void on_handleSwitchUserConnect();
  void on_handleSleepMode();
  void on_handleWakeupMode();
  void on_addRemotePresenterDone(QString participantID);
  void on_presenterRoleCommInit();
  void on_invalidMeeting();
  void on_monitorDisconnected();
  void on_displayRemoteControlProgress(QString address, QString name);
  void on_destroyRemoteControlProgress();
  void on_screenSharingExit();
  void on_revokePresenterRole();
  void on_startScreenSharingAgain();
  void on_shareScreenOrApp(int windowId, QString type);
  void on_shareScreenOrAppAfterPause(int windowId, QString type);
  void on_closeSharingOptionsDialog();
  void on_mouseMoved();
  void on_remoteCtrlUninitDone();
  void on_removeUserFromConferenceViewer();
  void on_serverConnectivityError(int httpError);
  void on_restApiError(QString error);
  void on_networkChanged(bool status, bool ipChanged);
  void on_MonitorResized(int reSizevalue);
  void on_RedrawBorder();

 private slots:
  void on_serverAnswerOverdue();

 protected:
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  // Ends the application's event loop.
  virtual void quitApplication();

 private:
  // The server answer the session waits for on its way to a share, and,
  // while it quits, on its way out of the viewer's conference.
  enum class AwaitedAnswer {
    None,
    ViewerDetails,
    VersionCheck,
    Join,
    ShareStart,
    ShareRestart,
    ShareEnd,
    Removal
  };

  // Hides a window or the tray icon and deletes it later.
  template <class Shown>
  static void dismiss(QPointer<Shown> &shown) {
    if (!shown) return;
    shown->hide();
    shown->deleteLater();
    shown.clear();
  }

  void connectController();
  void connectSessionEvents();
  void migrateAfterUpdate();
  // The picker, made when none is open; its choice goes to onChoice.
  void openPicker(void (MainWindow::*onChoice)(int, QString));
  void storeChoice(int windowId, const QString &type);
  void replaceBar();
  // While quitting: stops the meeting timer and asks, once, for this
  // computer's removal from the viewer's conference.
  void leaveViewerConference();
  // Stops the share for a power or session event and tells the viewer.
  void stopShareForSystemEvent();
  // Sets quitting and runs the quit sequence, once logged why.
  void endSession(const char *reason);
  // Keeps the launch for the next start and runs the downloaded installer;
  // false (nothing kept) when it could not be started.
  bool startInstaller();
  void updateFailed();
  // Waits for answer within the time limit (None: for nothing).
  void awaitAnswer(AwaitedAnswer answer);
  // The awaited answer failed (why, logged): ends the session, with an alert
  // of alertText when it is not empty, or, for a restart, shows the share
  // paused. False when no answer was awaited.
  bool giveUpAwaitedAnswer(const QString &why, const QString &alertTitle, const QString &alertText);
  // The meeting server did not answer: the alert (modal while the session
  // goes on) at most once a minute, and automatic proxy detection in place
  // of a configured proxy.
  void reportServerUnreachable(bool modal);
  // A non-modal alert when modal is false; the alert deletes itself.
  void showAlert(const QString &title, const QString &description, bool modal);

  PlixConference *m_controller;
  Utilities *m_utilities;
  QString m_viewerId;
  QString m_sessionId;
  QString m_meetingId;
  QString m_applicationId;
  QString m_authToken;
  bool m_quitting = false;
  bool m_viewerRemovalAsked = false;
  QPointer<VersionController> m_versionChecker;
  QString m_installerDigest;
  QString m_installerPath;
  SharingBorder *m_border;
  QPointer<QSystemTrayIcon> m_trayIcon;
  QPointer<RemoteSharingProgressDialog> m_banner;
  QPointer<ScreenShareDialog> m_bar;
  QPointer<SharingOptionsDialog> m_picker;
  Platform::SessionEvents m_systemEvents;
  bool m_sleepWaitsForShareEnd = false;
  bool m_downloadInProgress = false;
  bool m_updateMandatory = false;
  bool m_timeLimitAlertShown = false;
  bool m_networkLost = false;
  qint64 m_lastServerAlertMs = 0;
  AwaitedAnswer m_awaited = AwaitedAnswer::None;
  QTimer *m_answerTimer;
};
