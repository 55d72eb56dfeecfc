#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <string>

#include "records/conferencecalldetails.h"
#include "records/enginemetatypes.h"
#include "session/meetinginterface.h"
#include "session/meetingpoll.h"
#include "session/operationrequest.h"
#include "session/sessioncodes.h"

class FileTransfers;
class HostRequest;
class PlixConference;
class QTimer;
class StatisticsUploads;

// The session controller's gateway to the meeting server: one request
// method, one running-request watcher and one completion slot per server
// operation, each result turned into a signal that reaches the controller.
// It keeps the account and meeting record last received (the current
// record, pConferenceInfo) and the engine bindings of the meeting.
//
// Created once by the controller and kept for the whole run. Everything
// runs on the GUI thread; the engine calls run on the bindings' pool, and
// the channel callbacks reach this object only through its signals.
//
// A request that cannot start (its binding is absent or the same operation
// is still running) writes "Function already in progress or MeetingInterface
// is nullptr" at level 4 and nothing else follows.
//
// Adding a server operation: its worker in MeetingInterface (the entry
// point is already in QV_SESSION_ENTRY_POINTS), then here, in the area's
// part, the request method, its ServerCall member next to the others and
// the completion OnComplete_<Operation>, which checks the answer with
// acceptServerResponse(response, __PRETTY_FUNCTION__) and emits the
// operation's signal. Protocols with their own state (HostRequest,
// MeetingPoll, StatisticsUploads) are classes owned by this one, reaching
// its signals through signal-to-signal connections.
class PlixConferenceOperations : public QObject {
  Q_OBJECT
 public:
  explicit PlixConferenceOperations(PlixConference *controller);
  ~PlixConferenceOperations() override;

  // The record of the last account or meeting details taken; null before.
  pConferenceInfo getPConferenceInfo() const { return m_currentInfo; }
  // The meeting-details requests asked so far, and the number of the one
  // that fetched the current record (0: the record came another way). A
  // record asked for before an event may predate it at the service.
  quint64 meetingDetailsAsked() const;
  quint64 meetingRecordRequest() const { return m_recordRequest; }
  int getSelfParticipantId() const { return m_selfParticipantId; }
  bool isListenStopped() const { return m_listenStopped; }

  // --- Handles, system information, proxy (plixconferenceoperations_handles.cpp)
  // Ensures the main REST binding and its engine handle (synchronously).
  void getRestAPIHandle();
  // The same for the viewer binding of the remote presenter.
  void getViewerRestAPIHandle();
  // The client description sent with the meeting start and join requests.
  System_Info getSystemInfo();
  // Hands the current proxy to every binding that exists.
  void changeProxySettings();
  // The proxy of NetworkInterface as the engine takes it. Any thread.
  static RestProxySetting currentProxySetting();

  // --- Server errors (plixconferenceoperations_errors.cpp)
  // Turns a failed response into sig_ServerConnectivityError or
  // sig_RestAPIError (nothing for the statuses 16 and 26).
  void checkServerResponseError(ServerResponse response);

  // --- Sign-in (plixconferenceoperations_signin.cpp)
  void getAccountDetails(QString userName, QString passwordHash, QString token);
  void getIDPInfo(QString email);
  void validateIDPToken(QString token, QString identityProvider);
  void recoverPasswordfromUsername(QString userName);
  void setSigningOut();
  bool isSigningOut() const { return m_signingOut; }

  // --- Meeting start and join (plixconferenceoperations_meeting.cpp)
  void startConferenceMeeting();
  void getConferenceMeetingDetails(bool started);
  void getVOIPConfiguration();
  void addUserToConference();
  void notifyMeetingStart();
  void notifyParticipantJoin();
  // The user's own leaving, and the end of the meeting for this user; false
  // when the request was refused. The leaving is done with any answer of the
  // server (sig_RemoveUserFromConference), and failed without one
  // (sig_RemoveUserFromConferenceFailed). During a sign-out a failed leaving
  // still ends the meeting, and an end refused for want of a binding still
  // reports the end (unsuccessful), so that a sign-out always finishes.
  // The leaving shares its running request with the removal of a participant.
  bool removeUserFromConference();
  bool endConferenceMeeting();
  // Ends the telephone conference for everybody; sig_EndConferenceComplete
  // follows every answer. False when the request was refused.
  bool endConference();

  // --- Sharing session (plixconferenceoperations_sharing.cpp)
  // Opens and closes the meeting's sharing session on the server; false
  // when the request was refused (no answer follows then).
  bool startSession(QString sessionId, QString participantId);
  bool endSession(QString sessionId);
  // None before any session, then started or ended by the last request.
  SharingSessionState sharingSessionState() const { return m_sharingSessionState; }

  // --- Meeting-details poll (plixconferenceoperations_poll.cpp)
  void getConferenceMeetingDetailsTimer(bool inMeeting);

  // --- Participant actions (plixconferenceoperations_participants.cpp)
  // Participant ids are decimal texts; the whole conference goes with id "0".
  void muteUnmute(QString participantId, bool mute, MuteUnmuteKind kind);
  void lowerAllHands();
  void lowerParticipantHand(QString participantId);
  void unmuteParticipantWithLowerHand(QString participantId);
  // False when the request was refused.
  bool hangUpParticipant(QString participantId);
  void removeUserFromConferenceParticipant(int participantId);
  void lockMeeting(bool lock);
  void lockConference(bool lock);
  // False while a lock request of the meeting or its conference runs, and
  // while the current record was asked for before the last of them was
  // answered: such a record may show one locked and the other not yet.
  bool isLockSettled() const;
  void setConferenceMode(bool lectureMode);
  void setMeetingTopic(QString topic);

  // --- Call-me, billing code and own video (plixconferenceoperations_ownconnection.cpp)
  void callMeHost(QString phoneNumber);
  // Keeps the code (also when the request is refused) and sends it;
  // sig_BillingCodeUpdated when the server took it, else the failure is
  // reported as a server error and sig_BillingCodeFailed follows.
  void updateBillingCode(QString code);
  void requestVideoAccess();
  void startVideo(QString participantId);
  void stopVideo(QString participantId);

  // --- Meeting settings (plixconferenceoperations_settings.cpp)
  // The kept custom information, conference settings and account setting,
  // refreshed from the meeting records by the windows.
  ConferenceCallDetails getMeetingCustomInfo() const { return m_meetingCustomInfo; }
  // Takes the custom information over from the current record (the record's
  // own copy is the one read); the password is deciphered.
  void setMeetingCustomInfo(MeetingCustomInfo_s info);
  ConferencePreference getConferenceSettings() const { return m_conferenceSettings; }
  // Keeps every byte but byte 13.
  void setConferenceSettings(ConferencePreference settings);
  AccountSetting getAccountSetting() const { return m_accountSetting; }
  // Keeps byte 7 only.
  void setAccountSetting(AccountSetting setting);
  // The two sends share one running request. A password that cannot be
  // enciphered is reported as a server error and nothing is sent.
  void sendMeetingConferenceSettings(ConferenceCallDetails details, ConferencePreference settings,
                                     AccountSetting setting);
  void sendMeetingCustomInformation();

  // --- Meeting information queries (plixconferenceoperations_queries.cpp)
  // Answers from the current record; neutral values (empty, 0, false) while
  // there is none.
  QStringList getConferenceCallInfo() const;
  QString getDefaultDialInNumber() const;
  QString getDialInNumbers(QString location) const;
  QString getDialInNumbersText(QString location) const;
  QStringList getMeetingInvitation() const;
  QStringList getMeetingInvitationLinks() const;
  QString getMeetingID() const;
  void getMeetingJoinDetails(QString &tollNumber, QString &tollFreeNumber) const;
  void getConferenceCallDetails(QString &hostCode, QString &conferenceCode) const;
  QString getParticipantName(QString participantId) const;
  QString getParticipantDisplayName(QString participantId) const;
  int getHostParticipant() const;
  bool getConferenceHostPresent() const;
  bool getMuteStatus(int participantId) const;
  bool isHandRaised(int participantId) const;
  // Asks for the meeting details at once; the answer tells whether a host is
  // present (sig_prevHostPresent).
  void getConferenceCallMeetingDetails();

  // --- Recording (plixconferenceoperations_recording.cpp)
  void startMeetingRecording();
  void stopMeetingRecording();

  // --- Interrupt channel (plixconferenceoperations_channels.cpp)
  void InitializeInterruptChannel();
  void listenNodeStart();
  // Stops the listener and releases every binding; sig_listenNodeStopped follows.
  void listenNodeStop();
  // Answers the host request last received: "Accept" or "Reject" to the
  // client that asked; sig_meetingRequestStatusNotified once its send has
  // completed, whether or not it went through.
  void meetingRequestStatus(bool accept);

  // --- Remote presenter (plixconferenceoperations_viewer.cpp)
  // The viewer the program presents for and the application naming its channel.
  void setRemotePresenterDetails(QString viewerId, QString applicationId);
  // The viewer's meeting details once; confirmed details emit sig_PresenterRoleInit.
  void getConferenceMeetingDetailsViewer(std::string sessionId);
  // Joins the meeting as the viewer's presenter; sig_AddUserToConferenceViewer
  // with the participant id the server gave.
  void addUserToConferenceViewer();
  // Leaves it again; sig_RemoveUserFromConferenceViewer whatever the answer.
  void removeUserFromConferenceViewer();
  // The viewer's details every period (timings) while the meeting runs;
  // one request at a time, answers in sig_GetMeetingDetailsViewer. A start
  // while the poll runs changes nothing; a stop drops the poll's timer.
  void startRemotePresenterMeetingTimer();
  void stopRemotePresenterMeetingTimer();

  // --- Presenter-role channel (plixconferenceoperations_channels.cpp)
  // Sets the channel named after the application up and starts its
  // listener; the viewer's messages arrive as sig_MessageReceivedFromViewer.
  void InitializePresenterRoleChannel(QString applicationId);
  // Sends one message to the viewer. A message sent while the previous one
  // is still under way waits for it: messages reach the engine in order and
  // none is dropped for being busy. Without a channel it is dropped.
  void sendPresenterRoleEvent(QString message, QString kind, QString to);

  // --- Presenter role and remote control (plixconferenceoperations_roles.cpp)
  // Each sends the state for the viewer (participant id text) on the main
  // binding; a confirmed answer emits sig_returnPresenterRole or
  // sig_returnRemoteControl with the state, anything else nothing.
  void presenterRoleReset(QString viewerId);
  void presenterRoleRequest(QString viewerId);
  void presenterRoleAccept(QString viewerId);
  void presenterRoleReject(QString viewerId);
  void presenterRoleStart(QString viewerId);
  void presenterRoleStop(QString viewerId);
  void remoteControlReset(QString viewerId);
  void remoteControlRequest(QString viewerId);
  void remoteControlAccept(QString viewerId);
  void remoteControlReject(QString viewerId);
  void remoteControlStart(QString viewerId);
  void remoteControlStop(QString viewerId);

  // --- Statistics uploads (plixconferenceoperations_statistics.cpp; see
  // StatisticsUploads)
  void getCommonStatistics(MeetingStatistics statistics);
  void uploadMeetingStatistics(MeetingStatistics statistics);
  void uploadAudioCallStatistics(AudioCallStatistics statistics);
  void uploadScreenShareStatistics(ScreenShareStatistics statistics, QString remotePresenter);
  void uploadVideoTransmitStatistics(ScreenShareStatistics statistics);
  void uploadVideoReceiveStatistics(ScreenViewerStatistics statistics, int viewerIndex, int viewerNumber);
  void uploadScreenShareViewerStats(ScreenViewerStatistics statistics);

  // --- Files and crash logs (plixconferenceoperations_files.cpp)
  // Downloads url into localPath; sig_FileDownloaded(HTTP status) follows.
  // False when the request was refused (nothing follows then).
  bool fileDownload(QString url, QString localPath);
  // Makes a running download return early; false without a main binding.
  bool fileDownloadAbort();
  // Uploads a zipped log package; sig_UploadCrashLog follows. False when
  // refused (no main binding yet, or an upload runs).
  bool uploadCrashLog(QString zipPath, QString description);

  // The channels' C callbacks (engine threads); userData is this object.
  static void interruptChannelCallback(void *userData, CtrlIntrptMessage *message);
  static void channelHttpErrorCallback(void *userData, int httpStatus, char *proxyCredentials);
  static void presenterRoleEventCallback(void *userData, PresenterRoleEvent *event);

 signals:
  // Errors
  void sig_ProxyRequired(QString userName, QString password);
  void sig_HTTPErrorReceived(int httpStatus);
  void sig_LoginApiError(QString errorText);
  void sig_RestAPIError(QString errorText);
  void sig_ServerConnectivityError(int httpStatus);
  // Interrupt channel
  void sig_CtrlIntrptMessageReceived(CtrlIntrptMessage ctrlIntrptMessage);
  void sig_MeetingAlreadyInProgress(bool waiting, bool admitted);
  void sig_MeetingRequestReceived();
  void sig_meetingRequestStatusNotified(bool accepted);
  void sig_listenNodeStopped();
  void sig_MeetingTimerStart(bool isAuthReq);
  void sig_MeetingTimerStop();
  // Presenter-role channel
  void sig_PresenterRoleEventReceived(PresenterRoleEvent presenterRoleEvent);
  void sig_MessageReceivedFromViewer(QString message, QString senderId);
  // Sign-in
  void sig_AccountDetailReceived(pConferenceInfo info);
  void sig_RecoverPasswordfromUsername(ServerResponse response);
  void sig_ValidateIDPToken(SSOUser user);
  void sig_IDPInfoReceived(IDPResponse response);
  // Meeting
  void sig_StartMeeting();
  void sig_NotifyMeetingStart();
  void sig_AddUserToConference();
  void sig_NotifyParticipantJoin();
  void sig_VOIPConfigurationComplete(VOIPConfig config);
  void sig_StartSession(bool success, QString token);
  void sig_EndSession(bool success);
  void sig_EndConferenceMeeting(bool success);
  void sig_EndConferenceComplete(ServerResponse response);
  // Meeting-details poll
  void sig_GetMeetingDetails(pConferenceInfo info);
  void sig_RemovedByServer();
  void sig_prevHostPresent(bool isPreviousHostPresent);
  // Participant actions
  void sig_RemoveUserFromConference();
  void sig_RemoveUserFromConferenceFailed();
  void sig_RemoveUserFromConferenceParticipant();
  void sig_MuteUnmuteComplete(ServerResponse response);
  void sig_LowerAllHandsComplete(ServerResponse response);
  void sig_LowerParticipantHandComplete(ServerResponse response);
  void sig_UnmuteParticipantWithLowerHandComplete(ServerResponse response);
  void sig_HangUpParticipantComplete(ServerResponse response);
  void sig_LockMeetingComplete();
  void sig_LockConferenceComplete();
  void sig_SetConferenceModeComplete();
  void sig_MeetingTopicUpdated();
  // Call-me, billing code and own video
  void sig_CallMeHostComplete(ServerResponse response);
  void sig_BillingCodeUpdated();
  void sig_BillingCodeFailed();
  void sig_RequestVideoAccess(ServerResponse response);
  void sig_StartVideo(bool success, QString token);
  void sig_StopVideo(bool success);
  // Meeting settings
  void sig_SendMeetingCustomInfo();
  // Presenter role and remote control
  void sig_returnPresenterRole(PresenterRoleState state);
  void sig_returnRemoteControl(RemoteControlState state);
  // Remote presenter
  void sig_GetMeetingDetailsViewer(pConferenceInfo info);
  void sig_AddUserToConferenceViewer(QString participantId);
  void sig_RemoveUserFromConferenceViewer();
  void sig_startScreenShareRemotePresenter();
  void sig_viewerNotAvailable();
  void sig_PresenterRoleInit();
  void sig_invalidMeeting();
  // Recording
  void sig_StartMeetingRecording(ServerResponse response);
  void sig_StopMeetingRecording(ServerResponse response);
  void sig_RecordingAPIFailed(ServerResponse response);
  // Statistics
  void sig_UploadMeetingStatistics();
  void sig_UploadAudioCallStatistics();
  void sig_UploadScreenShareStatistics();
  void sig_UploadVideoTransmitStatistics();
  void sig_UploadVideoReceiveStatistics();
  // Files and crash logs
  void sig_UploadCrashLog(ServerResponse response);
  void sig_FileDownloaded(int httpStatus);

 private slots:
  // Completions, reached from their watchers' finished() on the GUI thread.
  void OnComplete_GetAccountDetails(ConferenceInfo *result);
  void OnComplete_GetIDPInfo(IDPResponse *result);
  void OnComplete_ValidateIDPToken(SSOUser *result);
  void OnComplete_RecoverPasswordfromUsername(ServerResponse *result);
  void OnComplete_StartConferenceMeeting(ServerResponse *result);
  void OnComplete_GetConferenceMeetingDetails(ConferenceInfo *result);
  void OnComplete_GetVOIPConfiguration(VOIPConfig *result);
  void OnComplete_AddUserToConference(JoinResult result);
  void OnComplete_NotifyMeetingStart(ServerResponse *result);
  void OnComplete_NotifyParticipantJoin(ServerResponse *result);
  void OnComplete_RemoveUserFromConference(ServerResponse *result);
  void OnComplete_EndConferenceMeeting(ServerResponse *result);
  void OnComplete_MuteAndUnmute(ServerResponse *result);
  void OnComplete_LowerAllHands(ServerResponse *result);
  void OnComplete_LowerParticipantHand(ServerResponse *result);
  void OnComplete_UnmuteParticipantWithLowerHand(ServerResponse *result);
  void OnComplete_HangUpParticipant(ServerResponse *result);
  void OnComplete_LockMeeting(ServerResponse *result);
  void OnComplete_LockConference(ServerResponse *result);
  void OnComplete_SetConferenceMode(ServerResponse *result);
  void OnComplete_SetMeetingTopic(ServerResponse *result);
  void OnComplete_CallMeHost(ServerResponse *result);
  void OnComplete_UpdateBillingCode(ServerResponse *result);
  void OnComplete_RequestVideoAccess(ServerResponse *result);
  void OnComplete_StartVideo(SessionResult result);
  void OnComplete_StopVideo(ServerResponse *result);
  void OnComplete_SendMeetingConferenceSettings(ServerResponse *result);
  void OnComplete_SendMeetingCustomInformation(ServerResponse *result);
  void OnComplete_StartMeetingRecording(ServerResponse *result);
  void OnComplete_StopMeetingRecording(ServerResponse *result);
  void OnComplete_ListenInterruptNodeStart();
  void OnComplete_ListenInterruptNodeStop();
  void OnComplete_StartSession(SessionResult result);
  void OnComplete_EndSession(ServerResponse *result);
  void OnComplete_EndConference(ServerResponse *result);
  void OnComplete_GetConferenceMeetingDetailsViewer(ConferenceInfo *result);
  void OnComplete_AddUserToConferenceViewer(JoinResult result);
  void OnComplete_RemoveUserFromConferenceViewer(ServerResponse *result);
  void on_getConferenceMeetingDetailsViewerTimer();
  void OnComplete_GetConferenceMeetingDetailsViewerTimer(ConferenceInfo *result);
  void OnComplete_ListenPresenterRoleNodeStart();
  void OnComplete_SendPresenterRoleEvent(int httpStatus);
  void OnComplete_PresenterRoleReset(ServerResponse *result);
  void OnComplete_PresenterRoleRequest(ServerResponse *result);
  void OnComplete_PresenterRoleAccept(ServerResponse *result);
  void OnComplete_PresenterRoleReject(ServerResponse *result);
  void OnComplete_PresenterRoleStart(ServerResponse *result);
  void OnComplete_PresenterRoleStop(ServerResponse *result);
  void OnComplete_RemoteCtrlReset(ServerResponse *result);
  void OnComplete_RemoteCtrlRequest(ServerResponse *result);
  void OnComplete_RemoteCtrlAccept(ServerResponse *result);
  void OnComplete_RemoteCtrlReject(ServerResponse *result);
  void OnComplete_RemoteCtrlStart(ServerResponse *result);
  void OnComplete_RemoteCtrlStop(ServerResponse *result);

  // Errors
  void OnRestApiError(QString error);
  void on_HTTPErrorReceived(int httpStatus);
  // Channels
  void on_CtrlIntrptMessageReceived(CtrlIntrptMessage ctrlIntrptMessage);
  void on_PresenterRoleEventReceived(PresenterRoleEvent presenterRoleEvent);

 private:
  void connectToController();
  // The calls of the user's road that the server left unanswered within
  // their time (see ServerCall): a sign-in fails with the no-answer text, a
  // step into the meeting is reported as a server error with that text, and
  // the single sign-on and recovery answers reach their windows as answers
  // without HTTP status that carry it.
  void signInUnanswered();
  void meetingStepUnanswered();
  void meetingDetailsUnanswered();
  void identityProviderUnanswered();
  void tokenValidationUnanswered();
  void passwordRecoveryUnanswered();
  void billingCodeUnanswered();
  // The sharing session's opening or closing left unanswered as long: the
  // opening counts as failed and the closing as done, so that the share
  // ends either way and the next request of the session can go out.
  void sessionStartUnanswered();
  void sessionEndUnanswered();
  // A mute change in the meeting that the server left unanswered is
  // reported as a call without an answer (connectivity error 0), so the
  // window that waits for it can ask again.
  void meetingCallUnanswered();
  StatisticsUploads *newStatisticsUploads();
  // The viewer binding while there is a current record; null otherwise.
  MeetingInterface *viewerBinding() const { return m_currentInfo ? m_viewerApi : nullptr; }
  void OnServerTokensReceivedViewer();
  // A new binding whose errors and proxy requests reach this object and the
  // controller.
  MeetingInterface *newBinding();
  // Makes binding with its engine handle from a freshly filled config, unless it exists.
  void ensureBinding(MeetingInterface *&binding, RestHandleConfig &config);
  void releaseBindings();
  // Copies a returned meeting record into the current record.
  void takeRecord(const ConferenceInfo *record);
  // The main binding while there is a current record to take the meeting's
  // values from; null otherwise (the request guard refuses then).
  MeetingInterface *meetingBinding() const { return m_currentInfo ? m_restApi : nullptr; }
  MeetingInfo meetingInfo() const;
  void retryMeetingDetailsLater();
  bool hasMeetingParticipantInRole(const char *role) const;
  bool isSelfAmongMeetingParticipants() const;
  void storeProfileSettings();
  bool isSingleSignOnAnswer(const char *prettyFunction, const ServerResponse &response);
  bool isNotificationAccepted(const ServerResponse &response);
  // Meeting-details poll (plixconferenceoperations_poll.cpp).
  void connectPoll();
  // The details request of the current meeting, shared by the one-shot and
  // the poll form.
  MeetingPoll::DetailsRequest detailsRequest(bool started);
  void onPollDetails(const ConferenceInfo &record);
  // The check of a completion's ServerResponse. Given the completion's
  // __PRETTY_FUNCTION__, writes "<completion's name> HTTP_Response_Code
  // <HTTP status> <status>" at level 2 under that name (lineName, when
  // given, stands first in the line instead). Hands a failure to
  // checkServerResponseError unless the caller reports it. True when the
  // server accepted (HTTP 200 or 204, status 1).
  bool acceptServerResponse(const ServerResponse &response, const char *completion = nullptr,
                            bool reportFailure = true, const char *lineName = nullptr);
  // The engine's form of custom information, with the password and its key
  // RSA-enciphered under the server's key; false when that fails.
  bool toEngineCustomInfo(const ConferenceCallDetails &details, MeetingCustomInfo_s &info);
  void completeSettingsSend(const ServerResponse &response);
  void completeRecording(const ServerResponse &response,
                         void (PlixConferenceOperations::*success)(ServerResponse));
  // Interrupt channel (plixconferenceoperations_channels.cpp).
  void releaseInterruptChannel();
  void forgetChannelOperations();
  void connectHostRequest();
  void goAheadWithJoin();
  // Presenter role and remote control (plixconferenceoperations_roles.cpp).
  using RoleWorker = ServerResponse *(MeetingInterface::*)(std::string, std::string, std::string, CallbackInfo_s);
  void roleRequest(const char *requester, ServerCall<ServerResponse *> &call, RoleWorker worker, QString viewerId);
  void completeRole(ServerResponse *result, const char *completion, int state, bool remoteControl);
  // Remote presenter (plixconferenceoperations_viewer.cpp, _channels.cpp).
  void onViewerDetails();
  // A viewer's details poll request the server left unanswered: the next
  // tick asks again, and the loss counts as an answer without the server.
  void viewerDetailsUnanswered();
  void viewerDetailsWithoutServer(const ServerResponse &response);
  void releasePresenterRoleChannel();
  bool isViewerPresent() const;
  void sendNextPresenterRoleEvent();

  PlixConference *m_controller;
  MeetingInterface *m_restApi = nullptr;
  MeetingInterface *m_interruptApi = nullptr;
  MeetingInterface *m_viewerApi = nullptr;
  // The channel binding whose listener the running stop ends.
  QPointer<MeetingInterface> m_stoppingInterruptApi;

  ConferenceInfo m_conferenceInfo;
  pConferenceInfo m_currentInfo = nullptr;
  quint64 m_recordRequest = 0;
  // The meeting-details requests asked when the last lock request was answered.
  quint64 m_lockAnsweredAt = 0;
  RestHandleConfig m_restConfig;
  RestHandleConfig m_viewerRestConfig;
  // Remote presenter: the viewer, the application and the last session asked for.
  QString m_viewerId;
  QString m_applicationId;
  std::string m_viewerSessionId;
  // The viewer's channel and what waits to be sent on it (message, kind, to).
  MeetingInterface *m_presenterRoleApi = nullptr;
  std::deque<std::array<std::string, 3>> m_presenterRoleOutbox;
  // The next completed message ends the sharing session (an invalid meeting).
  bool m_endSessionOnNextMessage = false;

  bool m_listenStopped = false;
  bool m_joined = false;
  bool m_hostApprovalMode = false;
  bool m_signingOut = false;
  bool m_hostPresenceCheck = false;
  bool m_presenceCheck = false;
  bool m_presenceGrace = true;
  bool m_previousHostQuery = false;
  int m_selfParticipantId = 0;
  QString m_audioId = "-1";
  // Participant actions, call-me, billing code and meeting settings.
  bool m_removalTarget = false;
  QString m_billingCode = "-1";
  ConferenceCallDetails m_meetingCustomInfo;
  ConferencePreference m_conferenceSettings;
  AccountSetting m_accountSetting;
  std::string m_sharingSessionToken;
  SharingSessionState m_sharingSessionState = eSharingSessionNone;

  // The host request between two clients of the same user.
  HostRequest *m_hostRequest;

  // One-shot details that got no answer: consecutive count and back-off.
  int m_detailsRetryCount = 0;
  int m_detailsRetryDelayMs = 0;
  QTimer *m_detailsRetryTimer;

  MeetingPoll *m_poll;
  // The viewer's details poll (null while it does not run): ready for the
  // next tick, and when the last answer came (ms since the epoch, 0 before
  // the first).
  QTimer *m_viewerDetailsTimer = nullptr;
  bool m_viewerPollReady = true;
  qint64 m_lastViewerPollMs = 0;
  FileTransfers *m_fileTransfers;
  StatisticsUploads *m_statistics;

  // Server calls, one per operation; those of the user's road from the
  // sign-in into the meeting and the sharing session's wait for their
  // answer for a limited time.
  using Ops = PlixConferenceOperations;
  ServerCall<ConferenceInfo *> m_getAccountDetails{this, &Ops::OnComplete_GetAccountDetails, &Ops::signInUnanswered};
  ServerCall<IDPResponse *> m_getIDPInfo{this, &Ops::OnComplete_GetIDPInfo, &Ops::identityProviderUnanswered};
  ServerCall<SSOUser *> m_validateIDPToken{this, &Ops::OnComplete_ValidateIDPToken,
                                           &Ops::tokenValidationUnanswered};
  ServerCall<ServerResponse *> m_recoverPassword{this, &Ops::OnComplete_RecoverPasswordfromUsername,
                                                 &Ops::passwordRecoveryUnanswered};
  ServerCall<ServerResponse *> m_startConferenceMeeting{this, &Ops::OnComplete_StartConferenceMeeting,
                                                        &Ops::meetingStepUnanswered};
  ServerCall<ConferenceInfo *> m_getConferenceMeetingDetails{this, &Ops::OnComplete_GetConferenceMeetingDetails,
                                                             &Ops::meetingDetailsUnanswered};
  ServerCall<VOIPConfig *> m_getVOIPConfiguration{this, &Ops::OnComplete_GetVOIPConfiguration,
                                                  &Ops::meetingStepUnanswered};
  ServerCall<JoinResult> m_addUserToConference{this, &Ops::OnComplete_AddUserToConference,
                                               &Ops::meetingStepUnanswered};
  ServerCall<ServerResponse *> m_notifyMeetingStart{this, &PlixConferenceOperations::OnComplete_NotifyMeetingStart};
  ServerCall<ServerResponse *> m_notifyParticipantJoin{this,
                                                       &PlixConferenceOperations::OnComplete_NotifyParticipantJoin};
  ServerCall<ServerResponse *> m_removeUserFromConference{
      this, &PlixConferenceOperations::OnComplete_RemoveUserFromConference};
  ServerCall<ServerResponse *> m_endConferenceMeeting{this, &PlixConferenceOperations::OnComplete_EndConferenceMeeting};
  ServerCall<ServerResponse *> m_muteAndUnmute{this, &Ops::OnComplete_MuteAndUnmute, &Ops::meetingCallUnanswered};
  ServerCall<ServerResponse *> m_lowerAllHands{this, &PlixConferenceOperations::OnComplete_LowerAllHands};
  ServerCall<ServerResponse *> m_lowerParticipantHand{this, &PlixConferenceOperations::OnComplete_LowerParticipantHand};
  ServerCall<ServerResponse *> m_unmuteParticipantWithLowerHand{this, &Ops::OnComplete_UnmuteParticipantWithLowerHand,
                                                                &Ops::meetingCallUnanswered};
  ServerCall<ServerResponse *> m_hangUpParticipant{this, &PlixConferenceOperations::OnComplete_HangUpParticipant};
  ServerCall<ServerResponse *> m_lockMeeting{this, &PlixConferenceOperations::OnComplete_LockMeeting};
  ServerCall<ServerResponse *> m_lockConference{this, &PlixConferenceOperations::OnComplete_LockConference};
  ServerCall<ServerResponse *> m_setConferenceMode{this, &PlixConferenceOperations::OnComplete_SetConferenceMode};
  ServerCall<ServerResponse *> m_setMeetingTopic{this, &PlixConferenceOperations::OnComplete_SetMeetingTopic};
  ServerCall<ServerResponse *> m_callMeHost{this, &PlixConferenceOperations::OnComplete_CallMeHost};
  ServerCall<ServerResponse *> m_updateBillingCode{this, &Ops::OnComplete_UpdateBillingCode,
                                                   &Ops::billingCodeUnanswered};
  ServerCall<ServerResponse *> m_requestVideoAccess{this, &PlixConferenceOperations::OnComplete_RequestVideoAccess};
  ServerCall<SessionResult> m_startVideo{this, &PlixConferenceOperations::OnComplete_StartVideo};
  ServerCall<ServerResponse *> m_stopVideo{this, &PlixConferenceOperations::OnComplete_StopVideo};
  ServerCall<ServerResponse *> m_sendMeetingSettings{
      this, &PlixConferenceOperations::OnComplete_SendMeetingConferenceSettings};
  ServerCall<ServerResponse *> m_startMeetingRecording{this,
                                                       &PlixConferenceOperations::OnComplete_StartMeetingRecording};
  ServerCall<ServerResponse *> m_stopMeetingRecording{this, &PlixConferenceOperations::OnComplete_StopMeetingRecording};
  ServerCall<void> m_listenInterruptNodeStart{this, &PlixConferenceOperations::OnComplete_ListenInterruptNodeStart};
  ServerCall<void> m_listenInterruptNodeStop{this, &PlixConferenceOperations::OnComplete_ListenInterruptNodeStop};
  ServerCall<SessionResult> m_startSession{this, &Ops::OnComplete_StartSession, &Ops::sessionStartUnanswered};
  ServerCall<ServerResponse *> m_endSession{this, &Ops::OnComplete_EndSession, &Ops::sessionEndUnanswered};
  ServerCall<ServerResponse *> m_endConference{this, &PlixConferenceOperations::OnComplete_EndConference};
  ServerCall<ConferenceInfo *> m_getMeetingDetailsViewer{
      this, &PlixConferenceOperations::OnComplete_GetConferenceMeetingDetailsViewer};
  ServerCall<JoinResult> m_addUserToConferenceViewer{this,
                                                     &PlixConferenceOperations::OnComplete_AddUserToConferenceViewer};
  ServerCall<ServerResponse *> m_removeUserFromConferenceViewer{
      this, &PlixConferenceOperations::OnComplete_RemoveUserFromConferenceViewer};
  ServerCall<ConferenceInfo *> m_getMeetingDetailsViewerTimer{
      this, &PlixConferenceOperations::OnComplete_GetConferenceMeetingDetailsViewerTimer,
      &PlixConferenceOperations::viewerDetailsUnanswered};
  ServerCall<void> m_listenPresenterRoleNodeStart{this,
                                                  &PlixConferenceOperations::OnComplete_ListenPresenterRoleNodeStart};
  ServerCall<int> m_sendPresenterRoleEvent{this, &PlixConferenceOperations::OnComplete_SendPresenterRoleEvent};
  ServerCall<ServerResponse *> m_presenterRoleReset{this, &PlixConferenceOperations::OnComplete_PresenterRoleReset};
  ServerCall<ServerResponse *> m_presenterRoleRequest{this, &PlixConferenceOperations::OnComplete_PresenterRoleRequest};
  ServerCall<ServerResponse *> m_presenterRoleAccept{this, &PlixConferenceOperations::OnComplete_PresenterRoleAccept};
  ServerCall<ServerResponse *> m_presenterRoleReject{this, &PlixConferenceOperations::OnComplete_PresenterRoleReject};
  ServerCall<ServerResponse *> m_presenterRoleStart{this, &PlixConferenceOperations::OnComplete_PresenterRoleStart};
  ServerCall<ServerResponse *> m_presenterRoleStop{this, &PlixConferenceOperations::OnComplete_PresenterRoleStop};
  ServerCall<ServerResponse *> m_remoteCtrlReset{this, &PlixConferenceOperations::OnComplete_RemoteCtrlReset};
  ServerCall<ServerResponse *> m_remoteCtrlRequest{this, &PlixConferenceOperations::OnComplete_RemoteCtrlRequest};
  ServerCall<ServerResponse *> m_remoteCtrlAccept{this, &PlixConferenceOperations::OnComplete_RemoteCtrlAccept};
  ServerCall<ServerResponse *> m_remoteCtrlReject{this, &PlixConferenceOperations::OnComplete_RemoteCtrlReject};
  ServerCall<ServerResponse *> m_remoteCtrlStart{this, &PlixConferenceOperations::OnComplete_RemoteCtrlStart};
  ServerCall<ServerResponse *> m_remoteCtrlStop{this, &PlixConferenceOperations::OnComplete_RemoteCtrlStop};
};
