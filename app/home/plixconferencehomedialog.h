#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QString>

#include "home/computeraudio.h"
#include "home/meetingleave.h"
#include "shell/framelessdrag.h"
#include "platform/sessionevents.h"
#include "records/audioconferencing.h"
#include "records/enginemetatypes.h"
#include "records/videorecords.h"
#include "sharing/wallpaper.h"
#include "shell/launchwindows.h"

class AlertDialog;
class AudioSettingsMenu;
class BillingCodeDialog;
class ChatDialog;
class CustomizeConfCall;
class ClickableLabel;
class ComputerAudioConnected;
class ConferenceCallInfoDialog;
class GenericToastDialog;
class HangupCall;
class Loginscreen;
class MeetingInvite;
class PlixConference;
class PreferencesWindow;
class PreloaderDialog;
class QFrame;
class QLabel;
class QMovie;
class QPushButton;
class QSettings;
class QTimer;
class QuickTourDialog;
class ScreenShareDialog;
class SharingOptionsDialog;
class SharingBorder;
class Utilities;
class VersionController;
class VersionUpdateDialog;
class VideoDialog;
class WebViewSSOWin;
class VoiceConnection;

// The home bar: the first window of a normal launch and the one window that
// lives for the whole process. A small frameless strip (261 x 88) kept above
// all other windows, with the logo and the preferences, minimise and close
// buttons, the meeting ID, participant count, presence and lock status, and
// the five meeting buttons. It owns every pop-up of a meeting, follows the
// session controller's signals, runs the start-up and sign-in sequence, and
// reacts to system, network and server events.
//
// Pop-ups are kept in QPointer members, null while not shown; to dismiss one
// is to hide it, schedule its deletion and forget it (dismissPopup).
//
// The implementation is split by area: plixconferencehomedialog.cpp
// (construction, wiring, timers, dragging, keys, preferences),
// _form.cpp (the form), _startup.cpp (update result, configuration and
// version checks, sign-in, first screen), _sso.cpp (single sign-on),
// _leaving.cpp (leaving, logout, quitting), _events.cpp (sleep, wake-up,
// session, network and server events), _audio.cpp (call selection, call
// start and end, the audio button, call failures), _meetingdetails.cpp
// (the meeting-details update), _controls.cpp (the audio button's
// drop-downs and the phone dialog), _meetingcontrols.cpp (hang-up options,
// invitation, custom conference-call text, notice toast), _admission.cpp
// (meeting admission, billing code, meeting start and end), _recording.cpp
// (recording, and the recording the meeting details report). GUI thread only.
class PlixConferenceHomeDialog : public QDialog, public HomeLaunchWindow {
  Q_OBJECT
 public:
  explicit PlixConferenceHomeDialog(QWidget *parent = nullptr);
  ~PlixConferenceHomeDialog() override;

  // HomeLaunchWindow: the shell's start of a launch.
  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return conference; }
  void escapeHotKeyPressed() override;
  // The launch URL's single sign-on values (the token as Base64 text); all
  // empty in an ordinary start.
  void setSSOLoginCredentials(QString idpToken, QString userEmail, QString idpId) override;
  // Ctrl+Shift+S: keep the program's windows out of a shared picture.
  void setHideAllWindows(bool hide) override;

  // --- Start-up and sign-in (_startup.cpp) ----------------------------------
  bool isConfigFilePresent();
  // Signs in (skipVersionCheck) or runs the version check first.
  void startUp(bool skipVersionCheck);
  // Shows the sign-in dialog (created once) with the last sign-in error.
  void displayLoginDialog();

  // --- Leaving (_leaving.cpp) ---------------------------------------------------
  // Leaves the meeting: local teardown, the chat's end, then the server
  // calls chosen by the reason (MeetingLeave::Reason: 0 none, 1 and 5 remove
  // the user, 2 end the meeting, 3 log out, 4 end the conference); the
  // sequence ends with the listener's stop. Each step waits for its answer
  // at most the leave's time limit. A request while one runs changes nothing
  // but a leave for sleep, which it takes over.
  void quitMeeting(int reason, bool showLoginAfter);
  // The same teardown without any server call.
  void cleanUpPlixConferenceWhenNoNetwork();
  // The server calls of the leave for the reason.
  void restAPICleanup(int logoutMethod);

  // --- Joining with audio (_audio.cpp) ------------------------------------------
  // Restores the remembered devices and asks how to join ("Ready to join?").
  void displayCallSelectionDialog();
  // Starts the SIP call and/or the own video with the devices in the settings.
  void startVOIPAudioCall(bool audio, bool video);
  // Ends the user's computer or phone audio leg, as the audio button shows it.
  void endAudioCall();
  // Tells the service once per meeting that the meeting started and the user joined.
  void sendJoinNotifications();

  // --- Meeting controls (_meetingcontrols.cpp) -----------------------------------
  // The meeting's custom conference-call text, when it has one (created once).
  void displayCustomConfInfoDialog();
  // Builds the invitation and opens it anew.
  void displayMeetingInviteDialog();
  // The invitation text: the meeting link (with the password when there is
  // one), then the custom conference-call text or the dial-in details.
  QString meetingInvitation();
  // The bar's one notice toast (over the video window while it exists),
  // replacing the one showing.
  void showGenericToast(const QString &title, const QString &information);

  // --- Later areas (_pending.cpp) ---------------------------------------------
  // The meeting ID in groups (123-45-678); short IDs as they are.
  static QString formatMeetingId(const QString &meetingId);

  // --- The audio button (_audio.cpp) ----------------------------------------------
  // What the audio button shows: the state of the user's audio as the bar
  // keeps it. The button's style is made from it; the connecting animation
  // runs over the button while the animation label shows.
  enum class AudioLook {
    PhoneAudio,            // no audio joined yet
    PhoneConnected,
    PhoneMuted,
    ComputerAudio,         // computer audio connecting
    ComputerConnected,
    ComputerDisconnected,  // the last computer call failed
    ComputerMuted,
  };
  Q_ENUM(AudioLook)
  AudioLook audioButtonLook() const { return audioLook; }
  bool audioAnimationShown() const;

 public slots:
  // --- The bar itself -----------------------------------------------------------
  void onSetZOrder();
  void onDisableSleepTimerExpired();
  void showContextMenu(const QPoint &pos);
  void copyMeetingID();
  void on_MinimizeButton_clicked();
  void on_PreferencesButton_clicked();
  void on_destroyPreferenceDialog();
  void on_updateCustomizeData();
  void on_updateConnectionSettings();
  void on_updateCustCompleted();
  void on_hotKeyEvent();

  // --- Start-up and sign-in (_startup.cpp) --------------------------------------
  void showLoginDialog();
  void on_VersionCheck(QString updateUrl, bool mandatory);
  void on_VersionCheckFailed(int httpStatus);
  void on_ApplicationVersionUpdateCancel(bool mandatory);
  void on_ApplicationVersionUpdateComplete(int httpStatus);
  void on_getAccountsAPISuccess(QString signInName);
  void on_LoginCompleted(QString signInName);
  void on_LoginError(QString errorText);
  void on_destroyLoginWindow();
  void on_closeQuickTourDialog();

  // --- Leaving (_leaving.cpp) ----------------------------------------------------
  void on_CloseButton_clicked();
  void onQuitApp() override;
  void on_closeVideoCallingScreen();
  void on_AlertDialogOKButtonPressed();
  void on_AlertDialogCancelButtonPressed();
  void on_endConfLogout();
  void on_endMeetingConfDlgOKBtnPressed();
  void on_endMeetingConfDlgCancelBtnPressed();
  void on_EndConferenceOKButtonPressed();
  void on_EndConferenceCancelButtonPressed();
  void on_quitMeeting();
  void on_ListenNodeStopped();
  void on_preferenceLogout();
  void on_logoutComplete();
  void on_showLoginAfterAlert();
  void on_RemovedUser();
  void on_removedByServer();
  void on_EndMeeting();
  void on_chatInitCompleted();
  void on_chatInitFailed();
  void on_chatUnInitCompleted();
  void on_phoneAudioEndConferenceComplete();
  void on_endConferenceFailed();
  void on_removeUserFailed();
  // A step of the leave got no answer within its time limit.
  void on_leaveStepTimedOut(MeetingLeave::Step step);

  // --- System, network and server events (_events.cpp) ----------------------------
  void on_networkChanged(bool available, bool addressChanged);
  void on_networkDialogClose();
  void on_checkNetworkConnection();
  // The computer announces sleep (logind), and is back.
  void on_handleSleepMode();
  void on_handleWakeupMode();
  void on_handleLockScreen();
  void on_screenShareStopInVideo();
  void on_handleSwitchUserDisconnect();
  void on_handleSwitchUserConnect();
  void on_serverConnectivityError(int httpStatus);
  void on_acceptError();
  void on_tokenExpiry();
  void on_RestApiError(QString errorText);
  void on_closeNetworkFailedError();
  void on_CloseInvalidMeetingAlert();

  // --- Single sign-on (_sso.cpp) ------------------------------------------------------
  // Opens the provider's page with a fresh token and polls the token.
  void on_displayWebView(QString identityProviderId);
  void on_ssoLoginCheckTimerExpired();
  // Ends the provider's page and its polling.
  void on_webViewClose();
  // The service's answer to a token validation: a user name signs in with
  // the token's credential; otherwise back to the sign-in window, unless
  // polling goes on.
  void on_validateIDPToken(SSOUser user);

  // --- Call selection, meeting details, controls, audio, admission (_pending.cpp)
  void on_ConferenceServiceInfoButton_clicked();
  void on_UpdateMeetingDetails(pConferenceInfo info);
  void on_destroyToast();
  void on_MeetingAlreadyInProgress(bool waiting, bool admitted);
  void on_MeetingRequestReceived();
  void on_BillingCodeRequired();
  void on_BillingCodeUpdated();
  void on_meetingRequestStatusNotified(bool accepted);
  void on_activeMeetingDetectedTimerExpired();
  void on_destroyCustomConfInfoDialog(int result);
  void on_chatHistoryFetchCompleted();
  void on_destroyMeetingInvite();
  void on_addUserDone();
  void on_hostPresenceStatus(bool previousHost);
  void on_chatHTTPError(QString errorText);
  void on_chatBubble(bool showBubble);
  void on_conferenceStarted();
  void on_hideChatDialog(bool hide);
  void on_closeChatDialog();
  void on_closeCallConnectionDialog();
  void on_displayComputerAudioSettings(bool audioCall, bool videoCall, bool third);
  void on_closeComputerAudioSettingsDialog();
  void on_displayAudioMenuDialog();
  void on_closeAudioMenuDialog();
  void on_displayComputerAudioConnected(bool audioCall, bool videoCall);
  void on_closeAudioDialog();
  void on_displayHangUpCallOptions();
  void on_closeHangupCall();
  void on_updateAudioIcon(AudioConferencing::eAudioConferencingIcon icon);
  void on_callMeOptionSelected();
  void on_destroyConferenceCallInfo();
  void on_conferenceCallInfoJoinMeeting();
  void on_audioDeviceFailed();
  void on_audioVideoDeviceFailed();
  void on_audioVideoDeviceClosed();
  void on_audioCallRetryConnection();
  void on_audioCallCancelConnection();
  void on_networkSwitchPhone();
  void on_networkSwitchAudio();
  void on_clickedonGIF();
  void on_dialInByPhoneOptionSelected();
  void on_endCall();
  void on_displayJoinByPhone();
  void on_AudioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode reason);
  void on_closeAudioSettingsStartCall(eConnectAction action, bool audio, bool video);
  void on_callCleanup();
  void on_ParticipantList_clicked();
  void on_ChatButton_clicked();
  void on_videoCallCancelConnection();
  void on_cameraCaptureError(QString errorText);
  void on_audioVideoCallRetryConnection();
  void on_audioVideoCallCancelConnection();

  // --- Video call and the video window's forwarders (_video.cpp)
  void on_videoDeviceFailed();
  void on_stopVideoCall();
  void on_VideoButton_clicked();
  void on_videoCallStarted();
  void on_setVideoCallingDimensions();
  void onCameraCheckTimerExpired();
  void OnComplete_GetCameraDeviceList();
  void on_conferenceRecordButtonClickFromVideoDialog();
  void on_remoteVideoInitlaunchVideoDialog();
  void on_videoCallRetryConnection();
  void on_videoCallStart();
  void on_displayAlertVideoError();
  void on_closeVideoError();
  void on_destroyVideoCallingScreen();
  void on_closeVideoPresenterRole();
  void on_videoAccessComplete(ServerResponse response);
  void on_audioConferenceButtonClickFromVideoDialog();
  void on_audioConferencePopupDialogCloseFromVideoDialog();
  void on_inviteParticipantButtonClickFromVideoDialog();
  void on_preferencesButtonClickFromVideoDialog();
  void on_meetingLockButtonClickFromVideoDialog();
  void on_chatButtonOnVideoCallScreen();

  // --- Sharing, recording, lock, presence, small dialogs (_pending.cpp)
  void on_PlayButton_clicked();
  void on_RecordMeetingButton_clicked();
  void on_sessionStarted(bool started);
  void on_sessionEnded(bool ended, bool notify);
  void on_displayAlertServerError();
  void on_screenShareHeaderFailure();
  void on_screenShareCaptureFailure();
  void on_screenShareInvalidConfig(QString invalidSettings);
  void on_monitorDisconnected();
  void on_unhideAllWindows(bool hide);
  void onBorderUpdateTimer();
  void on_StartRecordingComplete(ServerResponse response);
  void on_StopRecordingComplete(ServerResponse response);
  void on_StartMeetingRecordingComplete(ServerResponse response);
  void on_StopMeetingRecordingComplete(ServerResponse response);
  void on_RecordingAPIFailed(ServerResponse response);
  void on_displayToastForSharePresenterRole();
  void on_screenScreenShareCanStart();
  void on_displayToastForRemoteControl();
  void on_PresenceStatus_clicked();
  void on_LockMenu_clicked();
  void on_screenSharingEnd();
  void on_shareScreenOrApp(int id, QString type);
  void on_closeSharingOptionsDialog();
  void on_AcceptButtonClicked();
  void on_RejectButtonClicked();
  void on_RecordContinueButtonClicked();
  void on_RecordStopButtonClicked();
  void on_mouseMoved();
  void on_restoreChatButton();
  void on_MonitorResized(int monitor);
  void on_applicationSharingStop();
  void on_RedrawBorder();
  void on_screenShareStartInVideo();
  void on_displayPresenterRoleStopping();
  void on_closePresenterRoleStopping();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;

  // Ends the process; tests replace it.
  virtual void quitApplication();

  // Copies of the last meeting details, refreshed by every update, for the
  // recording and sharing controls.
  bool sharingFlagFromMeeting = false;
  bool conferenceRunning = false;
  bool autoRecordFlag = false;
  bool conferenceLockFlag = false;
  QString meetingInviteText;  // the join link
  // Recording: the request's state, and the continue prompt's state (0 none,
  // 1 recording with sound or a share, 2 the user chose to go on, 3 ask).
  int recordingState = 0;
  int recordingPromptState = 0;
  QPointer<AlertDialog> recordingContinueAlert;

 private:
  // The widgets of the form (_form.cpp).
  struct Form {
    QLabel *titleBackground, *appLogo, *meetingIdBackground, *meetingIdLabel, *meetingId, *participantCount;
    QPushButton *preferencesButton, *minimizeButton, *closeButton, *presenceStatus, *participantList;
    QPushButton *lockMenu, *playButton, *conferenceServiceInfoButton, *videoButton, *recordMeetingButton;
    QPushButton *chatButton;
    QFrame *lockFrame;
    ClickableLabel *audioConferencingLabel;
  };
  void buildForm();
  void applyButtonLooks();
  void connectController();
  void connectButtons();
  void keepAbove();
  // Where pop-ups go: over the video window while it exists.
  QWidget *popupParent();
  void showPreloaderBelowBar();
  // A modal single-button alert; runs it and schedules its deletion.
  void runAlert(QWidget *parent, const QString &title, AlertImageType image, const QString &text, bool defaultSize);
  void showConfigFileMissingAlert(QWidget *parent);
  void startVersionCheck();
  void signInWithoutDialog();
  void startSignIn(const QString &userName, const QString &credential, const QString &token);
  // The sign-in credential of the identity provider's token ("0:" and the
  // token, in Base64).
  QString singleSignOnCredential() const;
  // Asks the user whether to sign in as the account a launch's token names.
  bool confirmSingleSignOnAccount(const QString &userName);
  void validateLaunchToken();
  // A server error while a launch's validation is on its way ends it at
  // the sign-in window.
  void endLaunchValidation(int httpStatus);
  void showUpdateResult(const QString &outcome);
  void startDownloadedInstaller(const QString &installer);
  void continueAfterQuickTourChoice();
  // Leaving (_leaving.cpp): the steps of the leave, each moving it on to
  // the next (moveLeaveOn: as if the awaited answer had failed).
  void showLeavingPreloader();
  AlertDialog *createEndMeetingQuestion();
  void closeMeetingDropDowns();
  void stopOwnCamera();
  void endChatForLeave();
  void chatStartEnded();
  void finishAtServer(bool withNetwork);
  void removalEnded(bool removed);
  void conferenceEnded(bool ended);
  void endMeetingForLeave();
  void stopListenerForLeave();
  void moveLeaveOn(MeetingLeave::Step step);
  // The end of every leaving sequence: the sign-in dialog, the logout's
  // end or quitting the program. timedOut: the listener's stop did not
  // answer, so none is waited for any more.
  void finishLeaving(bool timedOut);
  // Meeting controls (_meetingcontrols.cpp).
  bool meetingControlsUsable(const char *leavingText);
  void showOfflinePresence();
  void leaveComputerAudio(bool withoutNetwork);
  void leaveMeetingWindows();
  void stopRecordingForLeave();
  void leaveChat(bool withNetwork);
  void destroyChatDialog();
  void closeMeetingPopups();
  // Keeping the computer awake, the one way for a call, a share and video:
  // need takes its part of the keep-awake request (renewed every keep-awake
  // period while any need holds) and gives it back; the request ends with
  // the last need, or with the meeting (stopKeepingAwake).
  void keepAwakeFor(WallPaper::AwakeNeed need);
  void stopKeepingAwakeFor(WallPaper::AwakeNeed need);
  void stopKeepingAwake();
  // Events (_events.cpp).
  void connectSystemEvents();
  // The meeting is joined again after a wake-up; the re-join's end (either
  // way) stops following it; a failed one leaves the meeting for good.
  void rejoinAfterSleep();
  void stopFollowingRejoin();
  bool failRejoinAfterSleep(const QString &errorText);
  static QString serverUnreachableText();
  void showServerWarning(const QString &errorText);
  bool isSharing() const;
  // A share runs, starts or waits for the end of the last one: what a lock
  // or a leave stops.
  bool isShareWanted() const;
  QTimer *startCheckTimer(int periodMs, void (PlixConferenceHomeDialog::*check)());
  static void stopCheckTimer(QPointer<QTimer> &timer);
  void endForTimeLimit(bool activate);
  // Admission (_admission.cpp).
  bool takeActiveMeetingDecision();
  void showBillingPreloader();
  // Sharing and recording from the bar (_sharing.cpp, _recording.cpp).
  void screenShareStop(bool notify);
  void screenSharePause();
  void screenShareResume();
  void screenShareStart();
  void toggleScreenShare();
  void refreshShareButton();
  void showPresenterSharingWarning();
  void showSharingOptions(int mode);
  void showFloatingShareControl();
  // The border around the shared area, made at its first use.
  SharingBorder *shareBorder();
  QWidget *alertParent() const;
  void showPreloaderOverWindow();
  void showShareErrorAlert(const QString &title, const QString &text);
  void setRecordButtonLook(bool recording, const char *pressed);
  // Whether the meeting brings its own conference-call text.
  bool hasCustomConferenceText() const;
  void createChatDialog();
  // The chat button's look: lit for an unread message, else plain.
  void setChatButtonLook(bool active);
  void refreshChatButton();
  void resetChatButton();

  // Joining with audio (_audio.cpp, _meetingdetails.cpp, _controls.cpp).
  void setAudioLook(AudioLook look);
  bool audioLookIsComputer() const;
  bool audioLookIsPhone() const;
  // Whether the SIP call's failures concern the user's computer call.
  bool computerCallAttempted() const;
  void startAudioAnimation(const char *gif);
  bool selectRememberedAudioDevices(QSettings &store, bool forgetRememberingWhenMissing);
  void selectDefaultAudioDevices(QSettings &store);
  void restoreCameraAndBackground(QSettings &store);
  bool selectRememberedCamera(QSettings &store);
  void selectFirstCamera(QSettings &store);
  void resetMissingBackgroundImage(QSettings &store);
  void openVoiceConnection();
  void showChoiceDialog(QDialog *dialog);
  bool userHasJoined() const;
  void openComputerAudioDialog(eConnectAction action, bool audio, bool video, QWidget *parent);
  void closeComputerAudioDialogs();
  void reselectSavedDevicesOnCall();
  void showDeviceAlert(bool audio, bool video, void (PlixConferenceHomeDialog::*onAccept)());
  void audioDeviceConnFailed();
  void showRetryAlert(QPointer<AlertDialog> &alert, int &count, bool video,
                      void (PlixConferenceHomeDialog::*onRetry)(), void (PlixConferenceHomeDialog::*onCancel)());
  void audioCallConnFailed();
  void audioVideoCallConnFailed();
  void answerRetryAlert(QPointer<AlertDialog> &alert, int &count, bool retry, bool video);
  void resetVideoButtonLook();
  // Video call (_video.cpp).
  void connectVideoWindow();
  void toggleChatPanel();
  void videoCallConnFailed();
  void videoDisconnectError(bool markDisconnected, bool openSettings);
 public:
  // The name of the camera with the id in the last camera list (ignoring
  // case); "CAMERA_NOT_AVAILABLE" when it is not there.
  QString cameraNameFromList(const QString &cameraId) const;

 private:
  // The device alert goes and the settings open for the failed devices.
  void openDeviceChange(bool audio, bool video);
  void displayNetworkIssueAlert();
  void openConferenceCallInfo(bool callMeTab);
  bool callMeOffered();
  void showAudioMeetingState();
  void followConferenceMute();
  bool checkDevicesOfConnectedCall();
  bool ownCameraLost() const;
  void logAudioCallStatistics();
  void keepMeetingCopies(const ConferenceInfo &info);
  // Recording from the meeting details: the continue prompt, its state,
  // automatic recording and the server's recording status.
  void followMeetingRecording(const ConferenceInfo &info);
  void askToContinueRecording();
  void showLockState(const ConferenceInfo &info);
  void startMeetingTimeLimit(const ConferenceInfo &info);
  void displayMemCPUStatistics();
  static QString presenceStyle(const char *image);

  // The video window's video-call state after the own video failed.
  static constexpr int kVideoStateDisconnected = 3;

  Form ui{};
  PlixConference *conference;
  PreloaderDialog *preloader;
  Utilities *utilities;
  QFrame *backgroundFrame = nullptr;
  QTimer *zOrderTimer = nullptr;
  QTimer *disableSleepTimer = nullptr;
  WallPaper wallPaper;
  FramelessDrag drag;

  VersionController *versionController = nullptr;
  QPointer<VersionUpdateDialog> versionUpdateDialog;
  QString installerDigest;
  QPointer<Loginscreen> loginScreen;
  QPointer<QuickTourDialog> quickTourDialog;
  QPointer<PreferencesWindow> preferencesDialog;
  QPointer<ChatDialog> chatDialog;
  QPointer<ScreenShareDialog> screenShareDialog;
  QPointer<VideoDialog> videoDialog;
  QPointer<AlertDialog> endMeetingAlert, serverErrorAlert, meetingInProgressAlert, removedByServerAlert,
      invalidMeetingAlert, endMeetingConfirmAlert, endConferenceAlert, networkLostAlert, audioNetworkAlert;
  QPointer<MeetingInvite> meetingInviteDialog;
  QPointer<CustomizeConfCall> customConfInfoDialog;
  QPointer<HangupCall> hangupCallDialog;
  QPointer<GenericToastDialog> genericToast;
  QPointer<BillingCodeDialog> billingCodeDialog;
  // Meeting admission: the "unable to start" notice, the question whether to
  // give the meeting up to another location and its time limit; exactly one
  // of the answer and the time limit acts (activeMeetingHandled).
  QPointer<AlertDialog> meetingInProgressAlert2, meetingRequestAlert;
  QPointer<QTimer> activeMeetingTimer;
  QMutex activeMeetingMutex;
  bool activeMeetingHandled = false;
  Platform::SessionEvents systemEvents{this};

  bool networkConnected = false;
  bool networkLost = false;
  // Leaving: the leave (its reason, step and time limit, the sleep it
  // serves or holds), and what follows its end (sign-in, logout, quitting
  // the program).
  MeetingLeave leave{this};
  bool showLoginAfterQuit = false;
  bool logoutRequested = false;
  bool quitApplicationOnLeave = true;
  bool removeUserInitiate = false;
  // The wake-up's re-checks of a leave for sleep that has not ended.
  int sleepHandlerRetryCount = 0;
  QPointer<QTimer> wakeupCheckTimer, networkCheckTimer, meetingDurationTimer;
  bool serverErrorShown = false;
  qint64 lastServerErrorTime = 0;
  int audioCallRetryCount = 0;
  // The meeting's state as the bar shows it.
  int meetingLockState = -1;
  int meetingRecordingStatus = 0;
  bool recordingRequestPending = false;
  bool screenShareInitiated = false;
  bool screenShareSessionActive = false;
  // The bar's stop waits for the session's end; a start asked for meanwhile
  // is made once that end is in.
  bool screenShareStopPending = false;
  bool screenShareStartAfterStop = false;
  bool screenShareStatusSleepMode = false;
  bool quickTourPending = true;
  bool updateCancelled = false;
  QString cancelledInstaller;  // the part of an installer download the user cancelled
  // The chat panel's start, from the sign-in until it ended either way.
  enum class ChatStart { None, Pending, Up, Failed };
  ChatStart chatStart = ChatStart::None;
  bool chatInitState = false;  // the chat's first history arrived
  bool timeLimitAlertShown = false;
  bool shareErrorAlertShown = false;
  // Sharing: the picker, the alerts and the border around the shared area.
  QPointer<SharingOptionsDialog> sharingOptionsDialog;
  QPointer<AlertDialog> presenterRoleAlert, shareCaptureFailureAlert, presenterRoleStoppingAlert, screenShareStopAlert;
  SharingBorder *sharingBorder = nullptr;
  // Recording: the user asked to stop.
  bool recordingStopRequested = false;
  QString loginErrorText;
  QString ssoIdpToken, ssoUserEmail, ssoIdpId;
  QTimer *ssoLoginCheckTimer = nullptr;  // runs while the provider's page is polled
  QPointer<WebViewSSOWin> ssoWebView;
  bool ssoLaunchStartedHere = false;  // the token is one this client opened the page with
  // The token's answers belong to the provider's page opened in this run
  // (polled, or closed by the user), not to a launch's one validation.
  bool ssoTokenOfPage = false;
  bool ssoLaunchValidating = false;  // the launch's one validation is on its way

  // Joining with audio.
  QPointer<VoiceConnection> voiceConnectionDialog;
  QPointer<ComputerAudio> computerAudioDialog;
  QPointer<ComputerAudioConnected> computerAudioConnectedDialog;
  QPointer<AudioSettingsMenu> audioSettingsMenu;
  QPointer<ConferenceCallInfoDialog> conferenceCallInfoDialog;
  QPointer<AlertDialog> audioCallRetryAlert, audioVideoCallRetryAlert, videoCallRetryAlert, audioDeviceAlert;
  // Failed attempts since the count last reached its limit.
  int audioVideoCallRetryCount = 0, videoCallRetryCount = 0;
  AudioLook audioLook = AudioLook::PhoneAudio;
  QMovie *audioIconMovie = nullptr;
  bool audioIconAnimated = false;
  bool isAudioCallAttempted = false, isVideoCallAttempted = false;
  bool computerAudioSeenConnected = false;
  bool conferenceAudioMuted = false;
  bool joinByPhoneSelected = false;
  bool voipAllowedByMeeting = false;
  // Video call: the camera list refreshed while the video window is open.
  QPointer<QTimer> cameraCheckTimer;
  QList<CameraInfo> cameraList;
  QFutureWatcher<QList<CameraInfo>> *cameraListWatcher = nullptr;
  QPointer<AlertDialog> videoErrorAlert, videoAccessAlert;
  bool chatVisibleBeforeVideo = false;
  bool chatUnread = false;  // the chat button is lit
  int audioStatisticsTickCount = 0;
  int statisticsTickCount = 0;
};
