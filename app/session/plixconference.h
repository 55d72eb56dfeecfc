#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QSharedPointer>
#include <QString>

#include <list>
#include <string>

#include "audio/audiodeviceentry.h"
#include "audio/callstatisticssnapshot.h"
#include "audio/voipcallconfig.h"
#include "engine/quorvantis_remotecontrol.h"
#include "records/audioconferencing.h"
#include "records/chatrecords.h"
#include "records/conferencecalldetails.h"
#include "records/confmeetingparticipant.h"
#include "records/enginemetatypes.h"
#include "records/screensharemessage.h"
#include "records/videorecords.h"
#include "session/sessioncodes.h"
#include "shell/filedownloader.h"

class CameraCaptureOperations;
class ChatOperations;
class ComputerAudioArea;
class DownloadsArea;
class MeetingPollArea;
class ParticipantsArea;
class PresenterArea;
class PlixConferenceOperations;
class ProxyArea;
class RecordingArea;
class SettingsArea;
class SharingSessionArea;
class SignInArea;
class RemoteControlOperations;
class ScreenShareOperations;
class ScreenViewerOperations;
class StatisticsArea;
class VideoArea;

// The session controller: the one object through which every window reaches
// the meeting. A singleton created on the first getInstance() and never
// destroyed. It owns the operations objects of the meeting (REST operations,
// chat, screen share, remote control, camera, camera preview, screen-share
// viewer), starts the engine's trace log, turns every result into one of its
// own signals, and forwards the windows' requests.
//
// Threads: every method, slot and member belongs to the GUI thread. Results
// of other threads (engine callbacks, the SIP wrapper's protocol thread, the
// poll thread) arrive queued; proxy requests arrive blocking queued, so the
// asking thread waits until the prompt has been answered.
//
// Areas: the state and logic of an area of the meeting live in a class of
// its own in app/session, owned by the controller and testable alone (each
// with logic of its own has a test program in tests/session): ComputerAudioArea,
// DownloadsArea, MeetingPollArea, ParticipantsArea, ProxyArea, RecordingArea,
// PresenterArea, SettingsArea, SharingSessionArea, SignInArea, StatisticsArea and
// VideoArea
// so far. To add an area:
//  1. write <name>area.{h,cpp}: a QObject taking what it drives (the
//     operations objects, or functions for what it reads of other areas)
//     in its constructor, with methods named as the façade's and signals
//     named as the façade's signals they feed;
//  2. create it in createAreas() and connect each of its signals to the
//     façade's signal of the same name (a signal-to-signal connection);
//  3. let the façade's methods and slots forward to it in the area's
//     plixconference_<area>.cpp, and keep no state of the area here.
// A slot of the façade that only re-emits a result stays a connection.
//
// The rest of the implementation is split by area: plixconference.cpp
// (construction, areas and wiring), _signin, _meeting (start, join, poll,
// channel, leaving), _sharing (sharing session), _audio, _proxy, _files
// (downloads and the crash-log upload), _participants (actions on
// participants and on the own connection), _settings (meeting settings and
// information queries), _recording, _statistics, _presenter (presenter
// role, remote control and the remote presenter's messages; see
// PresenterArea), _hotkeys and _relays (signals re-emitted unchanged).
class PlixConference : public QObject, public FileDownloader {
  Q_OBJECT
 public:
  static PlixConference *getInstance();

  // --- Sign-in (plixconference_signin.cpp) ----------------------------------
  // Account sign-in with a user name and password hash, or a single sign-on
  // token; preferencesLogin picks the error signal.
  void login(QString userName, QString passwordHash, QString token, bool preferencesLogin);
  void loginWithIdentityProvider(QString identityProviderId);
  void getIDPInfo(QString email);
  void validateIDPToken(QString token, QString identityProvider);
  void recoverPasswordfromUsername(QString userName);
  // Leaves the meeting and ends it; sig_meetingEnded follows in every case.
  void logoutUser();
  // The signed-in account's video permissions.
  bool isVideoAllowed() const;
  bool isBackgroundReplacementEnabled() const;

  // --- Meeting (plixconference_meeting.cpp) ---------------------------------
  void getVOIPConfiguration();
  void notifyMeetingStart();
  void notifyParticipantJoin();
  // Ends the meeting for this user (sig_meetingEnded); false when refused.
  bool endConferenceMeeting();
  // Ends the telephone conference for everybody: sig_phoneAudioEndConferenceComplete
  // follows any answer of the server, sig_endConferenceFailed none; false
  // when refused.
  bool endConference();
  void listenNodeStart();
  void listenNodeStop();
  // Answers another client's host request (sig_meetingRequestReceived).
  void meetingRequestStatus(bool accept);
  // Resets the per-meeting state when the home window enters a meeting.
  void initMeetingState();
  // The current meeting record (owned by the operations object); null
  // before the first account or meeting details.
  pConferenceInfo getConferenceInfo() const;
  // The meeting-details requests asked so far; the current record is newer
  // than such a count when its own request was asked after it. A record
  // asked for before a message was confirmed may still show the service
  // as it was before that message.
  quint64 meetingDetailsAsked() const;
  bool isConferenceInfoAskedAfter(quint64 asked) const;
  bool getListenNodeStopped() const;
  // True from the completed sign-in into a meeting until it is left.
  bool isLoggedIn() const { return m_inMeeting; }
  void resetRequestInProgress() { m_requestInProgress = false; }
  bool isNetworkAvailable();
  // Emits sig_registerHotKey: true registers the Esc hot key, false
  // unregisters it; the other hot keys stay as they are.
  void registerHotKeyEscEvent(bool registerFlag);

  // --- Sharing session (plixconference_sharing.cpp) --------------------------
  // Open and close the meeting's sharing session on the server around the
  // screen capture; stopCapture: the session's end also stops the capture.
  void screenShareStart();
  void screenShareStartAgain();
  void screenShareStop(bool stopCapture);

  // --- Screen capture controls (plixconference_sharecontrols.cpp) -----------
  void screenSharePause();
  void screenShareResume();
  void generateScreenShareKeyFrame();
  // True while the shared monitor is still connected.
  bool isSharedScreenAvailable();
  // state 1 keeps the program's windows out of the shared picture; notify
  // also tells the windows (sig_unhideAllWindows(state)).
  void setAppHideState(int state, bool notify);
  void simulateLibraryCrash();
  void screenShareStartInVideo() { emit sig_screenShareStartInVideo(); }
  void screenShareStopInVideo() { emit sig_screenShareStopInVideo(); }
  void startSharingAndBorder() { emit sig_startSharingAndBorder(); }
  void stopSharingAndBorder() { emit sig_stopSharingAndBorder(); }

  // --- Remote presenter (plixconference_remotepresenter.cpp) ----------------
  // The launch's session token, viewer and application; makes the main and
  // the viewer binding when they are absent.
  void setRemotePresenterDetails(QString token, QString viewerId, QString applicationId);
  void getMeetingDetailsViewer(std::string sessionId);
  // Joining as the viewer's presenter ends in sig_addRemotePresenterDone with
  // the participant id; leaving in sig_removeUserFromConferenceViewer.
  void addUserToConferenceViewer();
  void removeUserFromConferenceViewer();
  // The viewer's meeting details every period until stopped.
  void startRemotePresenterMeetingTimer();
  void stopRemotePresenterMeetingTimer();
  void startRemotePresenterApp(int monitorId);
  // Messages to the viewer (plixconference_presenter.cpp).
  void sendApplicationLaunchMessage();
  void sendAddUserMessage(QString participantId);
  void sendScreenShareStartMessage();
  void sendScreenShareStopMessage();
  void sendHeaderFailureMessage();
  void sendScreenCaptureFailureMessage();
  void sendServerConnectionErrorMessage();
  void sendServerPermissionDeniedMessage();
  void sendUpdateStartMessage();
  void sendUpdateCompleteMessage();
  void sendUpdateFailedMessage();

  // --- Presenter role (plixconference_presenter.cpp; see PresenterArea) ------
  // Sends the state (0 reset, 1 request, 2 accept, 3 reject, 4 start, 5
  // stop) for the viewer (participant id text); a confirmed state arrives as
  // sig_presenterRolePassed. Other values send nothing.
  void changePresenterRoleState(int state, QString viewerId);
  // Ends remote control given as the controlling side, then
  // sig_updatePresenterRoleStateClosed.
  void endPresenterRole();
  void revokePresenterRole(bool screenShareStartOnceRevoked);
  void presenterRoleRevoke();
  void handlePresenterRoleOnVideo(QString text);
  void displayToastForSharePresenterRole();

  // --- Remote control (plixconference_presenter.cpp; see PresenterArea) ------
  // The signalling for the viewer; a confirmed state arrives as sig_remoteControlState.
  void remoteControlReset(QString viewerId);
  void remoteControlRequest(QString viewerId);
  void remoteControlAccept(QString viewerId);
  void remoteControlReject(QString viewerId);
  void remoteControlStart(QString viewerId);
  void remoteControlStop(QString viewerId);
  // The event channel as the controlled side (Recv) or the controlling side
  // (Send); every close asked for is confirmed once by sig_remoteCtrlUninitDone.
  void RemoteControlInitRecv();
  void RemoteControlInitSend();
  void RemoteUnInitRecv();
  void RemoteUnInitSend();
  // 0 idle, 1 active, 2 ending.
  int getRemoteControlState() const;
  // Whether this user sends remote-control input as the controlling side.
  bool isRemoteControlSending() const;
  void setRemoteControlSending(bool sending);
  void updateScreenSharingText(bool show);
  // The controlling side's key or button record, and pointer move, for the
  // controlled computer.
  void remoteControlSendKeyMousePressEvent(RemoteCtrlEvents event);
  void remoteControlSendMouseMoveEvent(RemoteCtrlEvents event);
  void endRemoteControl();
  void displayToastForRemoteControl();

  // --- Participant actions (plixconference_participants.cpp) ----------------
  // Participant ids are decimal texts; the whole conference goes with id "0".
  // Unmuting everybody also lowers every hand; unmuting one
  // participant whose hand is raised lowers it too.
  void muteUnmute(QString participantId, bool mute, MuteUnmuteKind kind);
  void lowerAllHands();
  void lowerParticipantHand(QString participantId);
  void hangUpParticipant(QString participantId);
  // The user leaves the meeting (sig_removedUser); false when refused.
  bool removeUser();
  void removeUserFromConferenceParticipant(int participantId);
  void lockMeeting(bool lock);
  void lockConference(bool lock);
  // False while the current record may show the lock of the meeting and of
  // its conference half-way through this program's own lock requests.
  bool isLockSettled() const;
  void setConferenceMode(bool lectureMode);
  void setMeetingTopic(QString topic);

  // --- Call-me, billing code and own video (plixconference_participants.cpp)
  void callMeHost(QString phoneNumber);
  void callMeOptionSelected();
  // Keeps the code and starts the meeting; the code is sent once the user
  // has joined.
  void updateBillingCode(QString code);
  void requestVideoAccess();
  void videoStart();
  void videoStop();
  bool isVideoActive() const { return m_ownVideoActive; }

  // --- Meeting settings and information (plixconference_settings.cpp) ------
  ConferenceCallDetails getMeetingCustomInfo();
  void setMeetingCustomInfo(MeetingCustomInfo_s info);
  ConferencePreference getConferenceSettings();
  void setConferenceSettings(ConferencePreference settings);
  AccountSetting getAccountSetting();
  void setAccountSetting(AccountSetting setting);
  void updateConferenceSettings(ConferenceCallDetails details, ConferencePreference settings, AccountSetting setting);
  // Sends the kept custom information while in a meeting.
  void updateCustomInformation();
  // The location texts of the dial-in numbers, each country once.
  QStringList getConferenceCallInfo();
  QString getDefaultDialInNumber();
  QString getDialInNumbers(QString location);
  QString getDialInNumbersText(QString location);
  QStringList getMeetingInvitation();
  QStringList getMeetingInvitationLinks();
  QString getMeetingID();
  void getMeetingJoinDetails(QString &tollNumber, QString &tollFreeNumber);
  void getConferenceCallDetails(QString &hostCode, QString &conferenceCode);
  // The participant's network address text; empty for an unknown id.
  QString getParticipantName(QString participantId);
  QString getParticipantDisplayName(QString participantId);
  // The id of the conference host still in the meeting, 0 when none is.
  int getHostParticipant();
  // The host's presence flag; false without a host.
  bool getConferenceHostPresent();
  // Whether the participant is muted; id 0 gives the user's own state.
  bool getMuteStatus(int participantId);
  int getSelfParticipantId();
  // Asks for the meeting details at once; sig_hostPresenceStatus follows.
  void getConferenceCallMeetingDetails();

  // --- Recording (plixconference_recording.cpp) ------------------------------
  void startMeetingRecording();
  void stopMeetingRecording();
  // True once the server confirmed a start, until it confirms a stop.
  bool isRecordingActive() const;

  // --- Computer audio (plixconference_audio.cpp) ----------------------------
  // Without a SIP wrapper (before sign-in, after the audio teardown) every
  // method returns its neutral value and does nothing else.
  void audioApplicationDestroy();
  void refreshAudioDevices();
  // Refreshes the device list and returns the number of devices.
  int getAudioDevCount();
  QList<AudioDeviceEntry> getAudioDevicesList(bool isInput);
  // The id of the named device, and the name of the device with an id.
  int getDevIDOfDevice(QString name, bool isInput);
  QString getDeviceNameFromID(int id, bool isInput);
  void getDefaultAudioDevice(int &captureId, int &playbackId);
  void setDefaultAudioDevice(int captureId, int playbackId, bool openNow);
  // The current microphone and speaker levels.
  unsigned getAudioInputLevel();
  unsigned getAudioOutputLevel();
  // Plays a wave file to the speaker; sig_playbackComplete follows. Returns
  // the wrapper's status (0 also without a wrapper).
  int playWaveFile(const char *path);
  void stopWavFilePlayback();
  void stopRecord();
  void displayDeviceInformation(int deviceId);
  void localMicrophoneMute(bool mute);
  // False when there is no SIP stack to call with.
  bool startAudioCall(int captureId, int playbackId);
  void hangupAudioCall();
  ComputerAudioState getComputerAudioState() const;
  // The home bar writes it from the meeting details.
  void setComputerAudioState(ComputerAudioState state);
  // Whether the meeting's audio conference runs with its host's line: in a
  // meeting, the current record's conference running and a conference host
  // listed in it (getHostParticipant).
  bool isMeetingStarted() const;
  // Whether the service offers to call the user's phone in this meeting.
  bool isCallMeEnabled() const;
  void changeAudioCallFailed();
  bool isAudioEnabled() const;
  bool isVoipEnabled() const;
  void setVoipEnabled(bool enabled);
  bool isInPhoneCall() const;
  bool isTollFreeEnabled() const;
  void displayComputerAudioSettingsDialog(bool audioCall, bool videoCall);
  void displayComputerAudioConnected(bool audioCall, bool videoCall);
  void displayHangUpCallOptions();
  void displayJoinByPhone();
  void dialInByPhone();
  void updateAudioIcon(AudioConferencing::eAudioConferencingIcon icon);

  // --- Statistics (plixconference_statistics.cpp; see StatisticsArea) ------
  // The audio call's statistics, refreshed from the SIP wrapper; and their
  // upload, which the hang-up makes.
  CallStatisticsSnapshot getCallStatistics();
  void uploadVOIPCallStatistics();

  // A value kept for the windows; the camera's stop sets it to eCallStateCameraStopped.
  CallState getCallState() const { return m_callState; }
  void setCallState(CallState state) { m_callState = state; }

  // --- Files and crash log (plixconference_files.cpp) ------------------------
  // Downloads url into localPath through the engine; the HTTP status arrives
  // as sig_latestSetupDownloaded while the setup-download flag is set, else
  // as sig_versionFileDownloaded. A refused download answers status 0.
  void fileDownload(QString url, QString localPath) override;
  // Whether the next downloads are the installer; kept until changed.
  void setSetupDownloadFlag(bool setupDownload) override;
  // Makes a running download end early; its completion follows as usual.
  void fileDownloadAbort() override;
  DownloadNotices *downloadNotifier() override { return &m_downloadNotices; }
  // Uploads a zipped log package (needs the main REST binding: after a
  // sign-in or a download); sig_crashLogSent follows, with HTTP status 0
  // when the upload was refused (no binding, or another upload runs).
  void uploadCrashLog(QString zipPath, QString description);
  // The chat panel's file transfers, handed to the chat operations, which
  // give the returned status.
  int chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath);
  int chatFileDownloadAbort(QString fileId);
  // True while a sign-in or a download runs.
  bool isRequestInProgress() const { return m_requestInProgress; }
  // True from the completed sign-in until the meeting is left.
  bool isInMeeting() const { return m_inMeeting; }

  // The last text typed into the call-me entry, for the next phone dialog.
  QString callMePhoneNumber;

  // --- Chat (plixconference_chat.cpp) ---------------------------------------
  // The chat panel's requests, handed to the chat operations; results and
  // failures arrive as the chat signals below.
  void chatInit();
  void chatUnInit();
  void chatReconnectCallbacks();
  void sendChatMessage(QString message, std::list<std::string> recipients);
  void setPresenceStatus(QString status, QString recipient);
  void getChatMessageHistory(int count);
  qint64 getChatCurrentTimestamp();
  int chatFileShare(QString fileId, QString filePath, std::list<std::string> &recipients);
  int chatFileShareAbort(QString fileId);
  void chatFileUnShare(QString fileId, QString fileName, std::list<std::string> &recipients);
  void displayChatBubble() { emit sig_chatBubble(true); }
  void hideChatDialog(bool hideFlag) { emit sig_hideChatDialog(hideFlag); }
  void closeChatDialog() { emit sig_closeChatDialog(); }
  // Whether the id is the user's own participant id (false before sign-in).
  bool isOwnParticipantId(int participantId);
  // True after a confirmed presenter-role start, until another confirmed
  // presenter-role state or a new meeting.
  bool isPresenterRolePassed() const;
  void setScreenSharingStatus(bool sharing) { emit sig_setScreenSharingStatus(sharing); }
  // The number of listed participants, written by the chat panel after each
  // meeting record; 0 until it has counted. The home and video windows read it.
  int participantCount = 0;

  // --- What dialog placement asks of the meeting -----------------------------
  // True from the start of a screen share until it ends.
  bool isScreenShareActive() const { return m_screenShareActive; }
  // The video window's flag and rectangle (global x1, y1, x2, y2), which the
  // home window stores when asked by notifyVideoCallingDimensions().
  bool isVideoCallActive() const { return m_videoCallActive; }
  void setVideoCallActive(bool active) { m_videoCallActive = active; }
  void notifyVideoCallingDimensions() { emit sig_setVideoCallingDimensions(); }
  void setVideoCallingDimensions(QRect rect) { m_videoCallingDimensions = rect; }
  QRect getVideoCallingDimensions() const { return m_videoCallingDimensions; }

  // --- Camera and stream viewing (plixconference_video.cpp) -----------------------------------
  // The meeting camera (sent to the meeting) and the preferences' preview
  // camera; mode is the send mode.
  void cameraCaptureInit(int mode);
  void cameraPreviewCaptureInit(int mode);
  void cameraCaptureStop(bool waitForStop);
  void cameraPreviewCaptureStop(bool waitForStop);
  void cameraDeviceChanged();
  void changeBackgroundReplacementSettings();
  // The engine's cameras; any thread.
  QList<CameraInfo> getCameraList();
  QString getCameraNameFromID(QString cameraId);
  QString getDefaultCameraName();
  int getCameraCount();
  void setStreamingCameraID(QString id);
  void localCameraConnectionFailed() { emit sig_cameraConnectionFailed(); }
  void localCameraConnectionConnected() { emit sig_cameraConnectionConnected(); }
  // The presenter's shared screen (the presenter-role channel starts and
  // stops it) and the participants' cameras (the video window's layouts).
  void initializeViewer(pConferenceInfo info, int participantId);
  void uninitViewer();
  bool initializeRemoteVideoViewer(int participantId, int streamParam);
  void uninitRemoteVideoViewer(int participantId);
  void uninitAllRemoteVideoViewer();
  void screenViewerReconnect();
  // The participant's oldest decoded frame for the video window's timer.
  bool fetchViewerFrame(int participantId, RGBFrame &frame);
  // The video window drew a frame of the participant (0: the shared screen).
  void frameDisplayed(int participant);
  VideoArea *videoArea() const { return m_video; }

  // --- Video window requests (plixconference_video.cpp) ----------------------
  // The participant list's and the tiles' requests, each re-emitted as the
  // signal of the same name for the video window (participants by meeting
  // participant id).
  void pinVideo(int participant);
  void unPinVideo(int participant) { emit sig_unPinVideo(participant); }
  void subscribeVideo(int participant);
  void unsubscribeVideo(int participant) { emit sig_unsubscribeVideo(participant); }
  void passPresenter(int participant) { emit sig_passPresenter(participant); }
  void removeParticipantFromVideo(int meetingParticipantId, int conferenceParticipantId, int participantType,
                                  QString participantName) {
    emit sig_removeParticipantFromVideo(meetingParticipantId, conferenceParticipantId, participantType,
                                        participantName);
  }
  void maximizeParticipantView(Conf_Meeting_Participant participant) {
    emit sig_ShowMaximizedParticipantView(participant);
  }
  void restoreMaximizedParticipantView(Conf_Meeting_Participant participant) {
    emit sig_RestoreMaximizedParticipantView(participant);
  }
  void minimizeMaximizeYouVideo(bool maximize) { emit sig_minimizeMaximizeYouVideo(maximize); }
  void notifyVideoCallStarted() { emit sig_videoCallStarted(); }

  // --- Proxy (plixconference_proxy.cpp) -------------------------------------
  // The proxy settings changed in the preferences: hands them to every
  // object that keeps its own copy.
  void changeProxySettings();

 signals:
  // Files, update and crash log
  void sig_versionFileDownloaded(int httpStatus);
  void sig_latestSetupDownloaded(int httpStatus);
  void sig_crashLogSent(ServerResponse response);
  // Sign-in
  void sig_getAccountsSuccess(QString signInName);
  void sig_getAccountsError(QString errorText);
  void sig_getAccountsErrorPref(QString errorText);
  void sig_BillingCodeRequired();
  void sig_passwordLinkcomplete(ServerResponse response);
  void sig_displayWebView(QString IdentityProviderID);
  void sig_validateIDPToken(SSOUser user);
  void sig_idpInfoReceived(IDPResponse response);
  // Meeting and server state
  void sig_loginComplete(QString signInName);
  void sig_updateMeetingDetails(pConferenceInfo info);
  void sig_addUserDone();
  void sig_meetingEnded();
  void sig_phoneAudioEndConferenceComplete();
  void sig_endConferenceFailed();
  void sig_meetingAlreadyInProgress(bool waiting, bool admitted);
  void sig_meetingRequestReceived();
  void sig_meetingRequestStatusNotified(bool accepted);
  void sig_listenNodeStopped();
  void sig_sessionStarted(bool started);
  void sig_sessionEnded(bool ended, bool notify);
  void sig_removedByServer();
  void sig_hostPresenceStatus(bool prevHost);
  void sig_restApiError(QString errorText);
  void sig_serverConnectivityError(int httpStatus);
  void sig_tokenFailed();
  void sig_invalidMeeting();
  void sig_quitMeeting();
  void sig_NetworkChanged(bool status, bool ipChanged);
  void sig_ProxyChanged();
  // Participants
  void sig_removedUser();
  // The user's own leaving got no answer from the server (not during a
  // sign-out, which ends the meeting all the same).
  void sig_removeUserFailed();
  void sig_BillingCodeUpdated();
  void sig_muteUnmuteComplete();
  void sig_hangupConfParticipantComplete();
  void sig_ParticipantRemoved();
  void sig_videoAccessComplete(ServerResponse response);
  void sig_callMeOptionSelected();
  // Computer audio
  void sig_displayComputerAudioSettingsDialog(bool audioCall, bool videoCall, bool third);
  void sig_displayComputerAudioConnected(bool audioCall, bool videoCall);
  void sig_displayHangUpCallOptions();
  void sig_displayJoinByPhone();
  void sig_dialInByPhone();
  void sig_updateAudioIcon(AudioConferencing::eAudioConferencingIcon icon);
  void sig_audioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode reason);
  void sig_audioCallReconnected();
  void sig_audioCallFailedInVideoCall();
  void sig_callCleanup();
  void sig_playbackComplete();
  // Camera and video
  void sig_cameraCaptureStartComplete(bool started);
  void sig_cameraCaptureStopComplete();
  void sig_cameraPreviewCaptureStopComplete();
  void sig_cameraCaptureError(QString errorText);
  void sig_invalidCameraFormat();
  void sig_invalidPreviewCameraFormat();
  void sig_displayLocalView(QSharedPointer<unsigned char> rgbFrame, QSharedPointer<unsigned char> rgbFrameWithoutBG,
                            int width, int height);
  void sig_displayPreviewLocalView(QSharedPointer<unsigned char> rgbFrame,
                                   QSharedPointer<unsigned char> rgbFrameWithoutBG, int width, int height);
  void sig_displayAlertVideoError();
  void sig_displayAnimation();
  void sig_cameraConnectionFailed();
  void sig_cameraConnectionConnected();
  void sig_videoCallStarted();
  void sig_setVideoCallingDimensions();
  void sig_displayRemoteView(int participant, QSharedPointer<unsigned char> frame, int width, int height,
                             int64 timestamp);
  void sig_displayViewerFrames(QSharedPointer<unsigned char> frame, int width, int height);
  void sig_displayMouse(MousePayload payload);
  void sig_pinVideo(pConferenceInfo pInfo, int participant);
  void sig_unPinVideo(int participant);
  void sig_subscribeVideo(pConferenceInfo pInfo, int participant);
  void sig_unsubscribeVideo(int participant);
  void sig_passPresenter(int participant);
  void sig_removeParticipantFromVideo(int meetingParticipantId, int conferenceParticipantId, int participantType,
                                      QString participantName);
  void sig_ShowMaximizedParticipantView(Conf_Meeting_Participant participantMax);
  void sig_RestoreMaximizedParticipantView(Conf_Meeting_Participant participantRest);
  void sig_minimizeMaximizeYouVideo(bool maximize);
  // Screen sharing
  void sig_screenShareInvalidConfig(QString invalidSettings);
  void sig_monitorDisconnected();
  void sig_RedrawBorder();
  void sig_displayAlertServerError();
  void sig_displayHeaderError();
  void sig_displayScreenCaptureError();
  void sig_setScreenSharingStatus(bool screenshareStatus);
  void sig_screenShareStartInVideo();
  void sig_screenShareStopInVideo();
  void sig_displayScreenSharingText(bool show);
  void sig_startSharingAndBorder();
  void sig_stopSharingAndBorder();
  void sig_unhideAllWindows(bool show);
  void sig_viewerDisconnected();
  // Chat
  void sig_chatInitCompleted();
  // The chat's start ended without chat: a step of its start failed.
  void sig_chatInitFailed();
  void sig_chatUnInitCompleted();
  void sig_displayHistory();
  void sig_displayHistoryChatMessages(pHistoryMessageList messages, bool isHistoryMessage);
  void sig_historyStatusListChange(pHistoryStatusList statusList);
  void sig_displayReceivedChatMessages(pReceivedMessage message);
  void sig_statusChangeReceived(pParticipantPresenceStatus status);
  void sig_chatFileUnShared(ChatAPIResponse response);
  void sig_chatFileStatusReceived(pFileShareStatus status);
  void sig_chatHTTPError(QString errorText);
  void sig_chatBubble(bool show);
  void sig_hideChatDialog(bool hideFlag);
  void sig_closeChatDialog();
  // Remote control, presenter role and remote presenter
  void sig_remoteControlState(RemoteControlState state);
  void sig_endRemoteControl();
  void sig_hotKeyEvent();
  void sig_remoteCtrlUninitDone();
  void sig_displayToastForRemoteControl();
  void sig_presenterRoleCommInit();
  void sig_presenterRolePassed(PresenterRoleState presenterRoleState);
  void sig_revokePresenterRole(bool screenShareStartOnceRevoked);
  void sig_presenterRoleRevoke();
  void sig_displayToastForSharePresenterRole();
  void sig_updatePresenterRoleStateClosed();
  void sig_handlePresenterRoleOnVideo(QString text);
  void sig_startRemotePresenterApp(int monitorId);
  void sig_addRemotePresenterDone(QString participantId);
  void sig_shareStopFromBrowser();
  void sig_removeUserFromConferenceViewer();
  void sig_displayRemoteControlProgress(QString title, QString text);
  void sig_destroyRemoteControlProgress();
  void sig_escapeKeyPressed();
  void sig_registerHotKey(bool registerFlag);
  // Recording
  void sig_StartRecordingComplete(ServerResponse response);
  void sig_StopRecordingComplete(ServerResponse response);
  void sig_StartMeetingRecordingComplete(ServerResponse response);
  void sig_StopMeetingRecordingComplete(ServerResponse response);
  void sig_RecordingAPIFailed(ServerResponse response);
  // Declared for the windows; nothing emits them.
  void sig_updateCustCompleted();
  void sig_uploadStatistics();
  void sig_MessageReceivedFromViewer(QString message, QString senderId);
  void sig_startDisplayingFrames();
  void sig_closeViewerDialog();
  void sig_conferenceStarted();
  void sig_mouseDragged();
  void sig_displayAudioMenuDialog();
  void sig_dialInByPhoneOptionSelected();
  void sig_cameraPreviewCaptureStartComplete(bool started);
  void sig_cameraPreviewCaptureError(QString errorText);
  void sig_closeVideoViewerDialog();

 public slots:
  // --- Errors, network and proxy --------------------------------------------
  void OnRestApiFailed(QString errorString);
  void OnServerConnectivityError(int httpStatus);
  void on_ProxyChanged();
  // A proxy refused the credentials given (REST workers give two empty
  // texts): asks the user once at a time, then spreads the new proxy.
  void on_ProxyError(QString userName, QString password);

  // --- Sign-in ----------------------------------------------------------------
  void OnComplete_GetAccountDetails(pConferenceInfo pInfo);
  void OnComplete_RecoverPasswordfromUsername(ServerResponse response);
  void OnComplete_ValidateIDPToken(SSOUser user);
  void OnComplete_IDPInfoReceived(IDPResponse response);
  void OnLoginFailed(QString errorString);

  // --- Meeting ------------------------------------------------------------------
  void OnComplete_NotifyMeetingStart();
  void OnComplete_AddUserToConference();
  void OnComplete_NotifyParticipantJoin();
  void OnComplete_GetVOIPConfiguration(VOIPConfig config);
  void OnComplete_StartSession(bool success, QString token);
  void OnComplete_EndSession(bool success);
  void OnComplete_EndConferenceMeeting(bool success);
  void OnComplete_EndConference(ServerResponse response);
  void OnComplete_GetConferenceMeetingDetailsTimer(pConferenceInfo pInfo);
  void startMeetingTimer(bool isAuthReq);
  void stopMeetingTimer();
  void OnComplete_listenNodeStopped();

  // --- Participants -------------------------------------------------------------
  void OnComplete_MuteUnmute(ServerResponse response);
  void OnComplete_LowerAllHands(ServerResponse response);
  void OnComplete_LowerParticipantHand(ServerResponse response);
  void OnComplete_UnmuteParticipantWithLowerHand(ServerResponse response);
  void OnComplete_HangUpParticipant(ServerResponse response);
  void OnComplete_CallMeHost(ServerResponse response);
  void OnComplete_RemoveUserFromConference();
  void OnComplete_RequestVideoAccess(ServerResponse response);
  void OnComplete_UpdateBillingCode();
  // The code was refused or not answered: the road into the meeting ends.
  void OnBillingCodeFailed();
  void OnComplete_StartVideo(bool success, QString token);
  void OnComplete_StopVideo(bool success);
  void on_LockMeetingComplete();
  void on_LockConferenceComplete();
  void on_SetConferenceModeComplete();

  // --- Files and crash log --------------------------------------------------------
  void OnComplete_FileDownload(int httpResponse);
  void OnComplete_UploadCrashLog(ServerResponse response);

  // --- Statistics -------------------------------------------------------------------
  void on_ScreenShareStats(ScreenShareStatistics statistics);
  void on_VideoTransmitStats(ScreenShareStatistics statistics);
  void on_MeetingStats(MeetingStatistics statistics);
  void on_uploadViewerStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                 VPXDecoderStatsData vpxDecStatData);
  void on_uploadVideoReceiveStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                       VPXDecoderStatsData vpxDecStatData, int participantID, int videoSharingID);

  // --- Recording ----------------------------------------------------------------------
  void OnComplete_StartRecording(ServerResponse response);
  void OnComplete_StopRecording(ServerResponse response);
  void OnComplete_StartMeetingRecording(ServerResponse response);
  void OnComplete_StopMeetingRecording(ServerResponse response);
  void OnRecordingAPIFailed(ServerResponse response);

  // --- Presenter role, remote control and remote presenter ------------------------------
  void on_returnPresenterRole(PresenterRoleState state);
  void on_PresenterRoleInit();
  void on_returnRemoteControl(RemoteControlState state);
  void on_remoteCtrlUninitDone();
  // The remote-control channel's statistics arrive here and are not read:
  // the program uploads none of them.
  void on_RemoteStats(RemoteCtrlStatistics stats);
  // The Esc hot key of the normal launch and of the remote-presenter launch.
  void on_hotKeyPressed();
  void on_hotKeyForRemotePresenter();
  void OnComplete_GetConferenceMeetingDetailsViewerTimer(pConferenceInfo pInfo);
  void on_MessageReceivedFromViewer(QString message, QString senderId);
  void on_AddRemotePresenterToConference(QString participantId);
  void on_RemoveUserFromConferenceViewer();
  void on_startRemotePresenterScreenShare();

  // --- Computer audio (the SIP wrapper's signals) -------------------------------------------
  void on_callConnecting();
  void on_callConnected();
  void on_callDisConnected();
  void on_callFailed(VOIPCALL::eAudioCallFailedErrorCode reason);
  void on_voipCallHangup(bool hungUp);
  void on_initStatus(bool started);
  void on_uninitComplete();

  // --- Screen sharing -----------------------------------------------------------------------
  void on_screenShareStartComplete();
  void on_screenShareEndComplete();
  void on_screenShareEvents(ScreenShareMessage message);

  // --- Camera ---------------------------------------------------------------------------------
  void on_cameraCaptureStopComplete();

  // --- Chat -------------------------------------------------------------------------------------
  void on_displayMessageHistory(pHistoryMessageList chatHistoryMessageList, bool isHistoryMessage);

  // --- Completions without effect ---------------------------------------------------------------
  void OnComplete_StartConferenceMeeting();
  void OnComplete_SetMeetingTopic();
  void OnComplete_SendMeetingCustomInformation();
  void OnComplete_UploadMeetingStatistics();
  void OnComplete_UploadAudioCallStatistics();
  void OnComplete_UploadScreenShareStatistics();
  void OnComplete_UploadVideoTransmitStatistics();
  void OnComplete_UploadVideoReceiveStatistics();

 private:
  PlixConference();

  void createAreas();
  // A post routine: the meeting poll's thread ends before the application
  // object does (see plixconference.cpp).
  static void stopPollAtApplicationEnd();
  void createPresenterArea();
  void connectNetworkInterface();
  void connectChatOperations();
  void connectScreenShareOperations();
  using CameraFrameTarget = void (PlixConference::*)(QSharedPointer<unsigned char>, QSharedPointer<unsigned char>, int,
                                                     int);
  void connectCamera(CameraCaptureOperations *camera, void (PlixConference::*started)(bool),
                     void (PlixConference::*stopped)(), CameraFrameTarget frame,
                     void (PlixConference::*invalidFormat)());
  void connectOperations();
  StatisticsArea *newStatisticsArea();
  void connectMainViewer();
  void createVideoArea();
  void connectRemoteControlOperations();
  // The sign-out after the user's removal (or a refused one): ends the meeting.
  void endMeetingForSignOut();
  void spreadProxySettings();

  PlixConferenceOperations *m_operations;
  // The areas (see the class comment).
  ComputerAudioArea *m_audio;
  DownloadsArea *m_downloads;
  DownloadNotices m_downloadNotices;
  MeetingPollArea *m_poll;
  ParticipantsArea *m_participants;
  PresenterArea *m_presenter;
  ProxyArea *m_proxy;
  RecordingArea *m_recording;
  SettingsArea *m_settings;
  SharingSessionArea *m_sharing;
  SignInArea *m_signIn;
  StatisticsArea *m_statistics;
  ChatOperations *m_chatOperations;
  ScreenShareOperations *m_screenShareOperations;
  RemoteControlOperations *m_remoteControlOperations;
  // The cameras and stream viewers (the operations objects below are its own).
  VideoArea *m_video;
  CameraCaptureOperations *m_cameraOperations;
  CameraCaptureOperations *m_previewCameraOperations;
  ScreenViewerOperations *m_mainViewer;

  bool m_inMeeting = false;
  bool m_requestInProgress = false;
  bool m_awaitingFirstDetails = false;
  bool m_signingOut = false;
  QString m_billingCode;
  bool m_ownVideoActive = false;
  QString m_videoSessionId;
  // Channel name to token, handed to the camera and the screen share;
  // nothing adds entries.
  QMap<QString, QString> m_channelTokens;
  bool m_screenShareActive = false;
  CallState m_callState = eCallStateNone;
  bool m_videoCallActive = false;
  QRect m_videoCallingDimensions;
};
