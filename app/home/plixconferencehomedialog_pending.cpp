// Slots and steps of the home bar whose areas are not built yet (leaving;
// system, network and server events; the single sign-on page and its
// polling; call selection, meeting details, controls, audio and admission;
// sharing, recording, lock, presence, video and the small dialogs): each
// logs its entry.

#include <QLabel>

#include "home/plixconferencehomedialog.h"
#include "home/preloaderdialog.h"
#include "shell/pendingfeature.h"

#define PENDING_CLASS PlixConferenceHomeDialog

// Until the call selection exists no busy indicator waits for it.
void PlixConferenceHomeDialog::displayCallSelectionDialog() {
  logPendingFeature("PlixConferenceHomeDialog::displayCallSelectionDialog");
  preloader->hide();
}

PENDING(displayCustomConfInfoDialog(), "displayCustomConfInfoDialog")

// The meeting ID in groups: the first three digits, the middle ones and the
// last three (123-45-678); short IDs as they are.
QString PlixConferenceHomeDialog::formatMeetingId(const QString &meetingId) {
  if (meetingId.size() < 7) return meetingId;
  return meetingId.left(3) + "-" + meetingId.mid(3, meetingId.size() - 6) + "-" + meetingId.right(3);
}

// The meeting details show the meeting ID; the rest of their update comes
// with the meeting controls.
void PlixConferenceHomeDialog::on_UpdateMeetingDetails(pConferenceInfo info) {
  if (!info) return;
  ui.meetingId->setText(formatMeetingId(QString::fromStdString(info->meetingId)));
  static const bool logged = (logPendingFeature("PlixConferenceHomeDialog::on_UpdateMeetingDetails"), true);
  Q_UNUSED(logged);
}

// Leaving
PENDING(on_CloseButton_clicked(), "on_CloseButton_clicked")
PENDING(onQuitApp(), "onQuitApp")
PENDING(on_closeVideoCallingScreen(), "on_closeVideoCallingScreen")
PENDING(on_AlertDialogOKButtonPressed(), "on_AlertDialogOKButtonPressed")
PENDING(on_AlertDialogCancelButtonPressed(), "on_AlertDialogCancelButtonPressed")
PENDING(on_endConfLogout(), "on_endConfLogout")
PENDING(on_endMeetingConfDlgOKBtnPressed(), "on_endMeetingConfDlgOKBtnPressed")
PENDING(on_endMeetingConfDlgCancelBtnPressed(), "on_endMeetingConfDlgCancelBtnPressed")
PENDING(on_EndConferenceOKButtonPressed(), "on_EndConferenceOKButtonPressed")
PENDING(on_EndConferenceCancelButtonPressed(), "on_EndConferenceCancelButtonPressed")
PENDING(on_quitMeeting(), "on_quitMeeting")
PENDING(on_ListenNodeStopped(), "on_ListenNodeStopped")
PENDING(on_preferenceLogout(), "on_preferenceLogout")
PENDING(on_logoutComplete(), "on_logoutComplete")
PENDING(on_showLoginAfterAlert(), "on_showLoginAfterAlert")
PENDING(on_RemovedUser(), "on_RemovedUser")
PENDING(on_removedByServer(), "on_removedByServer")

// System, network and server events
PENDING(on_networkChanged(bool, bool), "on_networkChanged")
PENDING(on_networkDialogClose(), "on_networkDialogClose")
PENDING(on_checkNetworkConnection(), "on_checkNetworkConnection")
PENDING(on_handleSleepMode(), "on_handleSleepMode")
PENDING(on_handleWakeupMode(), "on_handleWakeupMode")
PENDING(on_handleLockScreen(), "on_handleLockScreen")
PENDING(on_screenShareStopInVideo(), "on_screenShareStopInVideo")
PENDING(on_handleSwitchUserDisconnect(), "on_handleSwitchUserDisconnect")
PENDING(on_handleSwitchUserConnect(), "on_handleSwitchUserConnect")
PENDING(on_serverConnectivityError(int), "on_serverConnectivityError")
PENDING(on_acceptError(), "on_acceptError")
PENDING(on_tokenExpiry(), "on_tokenExpiry")
PENDING(on_RestApiError(QString), "on_RestApiError")
PENDING(on_closeNetworkDialog(), "on_closeNetworkDialog")
PENDING(on_closeNetworkFailedError(), "on_closeNetworkFailedError")

// The single sign-on page and its polling
PENDING(on_displayWebView(QString), "on_displayWebView")
PENDING(on_ssoLoginCheckTimerExpired(), "on_ssoLoginCheckTimerExpired")

// Call selection, meeting details, controls, audio and admission
PENDING(on_ConferenceServiceInfoButton_clicked(), "on_ConferenceServiceInfoButton_clicked")
PENDING(on_EndMeeting(), "on_EndMeeting")
PENDING(on_destroyToast(), "on_destroyToast")
PENDING(on_MeetingAlreadyInProgress(bool, bool), "on_MeetingAlreadyInProgress")
PENDING(on_MeetingRequestReceived(), "on_MeetingRequestReceived")
PENDING(on_BillingCodeRequired(), "on_BillingCodeRequired")
PENDING(on_BillingCodeUpdated(), "on_BillingCodeUpdated")
PENDING(on_BillingCodeCancelled(), "on_BillingCodeCancelled")
PENDING(on_meetingRequestStatusNotified(bool), "on_meetingRequestStatusNotified")
PENDING(on_activeMeetingDetectedTimerExpired(), "on_activeMeetingDetectedTimerExpired")
PENDING(on_destroyCustomConfInfoDialog(), "on_destroyCustomConfInfoDialog")
PENDING(on_chatInitCompleted(), "on_chatInitCompleted")
PENDING(on_chatUnInitCompleted(), "on_chatUnInitCompleted")
PENDING(on_chatHistoryFetchCompleted(), "on_chatHistoryFetchCompleted")
PENDING(on_destroyMeetingInvite(), "on_destroyMeetingInvite")
PENDING(on_addUserDone(), "on_addUserDone")
PENDING(on_hostPresenceStatus(bool), "on_hostPresenceStatus")
PENDING(on_chatHTTPError(QString), "on_chatHTTPError")
PENDING(on_chatBubble(bool), "on_chatBubble")
PENDING(on_conferenceStarted(), "on_conferenceStarted")
PENDING(on_hideChatDialog(bool), "on_hideChatDialog")
PENDING(on_closeChatDialog(), "on_closeChatDialog")
PENDING(on_closeCallConnectionDialog(), "on_closeCallConnectionDialog")
PENDING(on_displayComputerAudioSettings(bool, bool, bool), "on_displayComputerAudioSettings")
PENDING(on_closeComputerAudioSettingsDialog(), "on_closeComputerAudioSettingsDialog")
PENDING(on_displayAudioMenuDialog(), "on_displayAudioMenuDialog")
PENDING(on_closeAudioMenuDialog(), "on_closeAudioMenuDialog")
PENDING(on_displayComputerAudioConnected(bool, bool), "on_displayComputerAudioConnected")
PENDING(on_closeAudioDialog(), "on_closeAudioDialog")
PENDING(on_displayHangUpCallOptions(), "on_displayHangUpCallOptions")
PENDING(on_closeHangupCall(), "on_closeHangupCall")
PENDING(on_updateAudioIcon(AudioConferencing::eAudioConferencingIcon), "on_updateAudioIcon")
PENDING(on_callMeOptionSelected(), "on_callMeOptionSelected")
PENDING(on_destroyConferenceCallInfo(), "on_destroyConferenceCallInfo")
PENDING(on_conferenceCallInfoJoinMeeting(), "on_conferenceCallInfoJoinMeeting")
PENDING(on_audioDeviceFailed(), "on_audioDeviceFailed")
PENDING(on_audioVideoDeviceFailed(), "on_audioVideoDeviceFailed")
PENDING(on_audioVideoDeviceClosed(), "on_audioVideoDeviceClosed")
PENDING(on_audioCallRetryConnection(), "on_audioCallRetryConnection")
PENDING(on_audioCallCancelConnection(), "on_audioCallCancelConnection")
PENDING(on_networkSwitchPhone(), "on_networkSwitchPhone")
PENDING(on_networkSwitchAudio(), "on_networkSwitchAudio")
PENDING(on_clickedonGIF(), "on_clickedonGIF")
PENDING(on_dialInByPhoneOptionSelected(), "on_dialInByPhoneOptionSelected")
PENDING(on_endCall(), "on_endCall")
PENDING(on_displayJoinByPhone(), "on_displayJoinByPhone")
PENDING(on_AudioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode), "on_AudioCallNetworkError")
PENDING(on_phoneAudioEndConferenceComplete(), "on_phoneAudioEndConferenceComplete")
PENDING(on_closeAudioSettingsStartCall(eConnectAction, bool, bool), "on_closeAudioSettingsStartCall")
PENDING(on_callCleanup(), "on_callCleanup")
PENDING(on_ParticipantList_clicked(), "on_ParticipantList_clicked")
PENDING(on_ChatButton_clicked(), "on_ChatButton_clicked")
PENDING(on_audioConferenceButtonClickFromVideoDialog(), "on_audioConferenceButtonClickFromVideoDialog")
PENDING(on_audioConferencePopupDialogCloseFromVideoDialog(), "on_audioConferencePopupDialogCloseFromVideoDialog")
PENDING(on_inviteParticipantButtonClickFromVideoDialog(), "on_inviteParticipantButtonClickFromVideoDialog")
PENDING(on_preferencesButtonClickFromVideoDialog(), "on_preferencesButtonClickFromVideoDialog")
PENDING(on_meetingLockButtonClickFromVideoDialog(), "on_meetingLockButtonClickFromVideoDialog")
PENDING(on_videoCallCancelConnection(), "on_videoCallCancelConnection")
PENDING(on_cameraCaptureError(QString), "on_cameraCaptureError")
PENDING(on_audioVideoCallRetryConnection(), "on_audioVideoCallRetryConnection")
PENDING(on_audioVideoCallCancelConnection(), "on_audioVideoCallCancelConnection")
PENDING(on_chatButtonOnVideoCallScreen(), "on_chatButtonOnVideoCallScreen")

// Sharing, recording, lock, presence, video and the small dialogs
PENDING(on_PlayButton_clicked(), "on_PlayButton_clicked")
PENDING(on_RecordMeetingButton_clicked(), "on_RecordMeetingButton_clicked")
PENDING(on_sessionStarted(bool), "on_sessionStarted")
PENDING(on_sessionEnded(bool, bool), "on_sessionEnded")
PENDING(on_displayAlertServerError(), "on_displayAlertServerError")
PENDING(on_screenShareStop(), "on_screenShareStop")
PENDING(on_screenShareHeaderFailure(), "on_screenShareHeaderFailure")
PENDING(on_screenShareCaptureFailure(), "on_screenShareCaptureFailure")
PENDING(on_screenShareInvalidConfig(QString), "on_screenShareInvalidConfig")
PENDING(on_monitorDisconnected(), "on_monitorDisconnected")
PENDING(on_unhideAllWindows(bool), "on_unhideAllWindows")
PENDING(onBorderUpdateTimer(), "onBorderUpdateTimer")
PENDING(on_StartRecordingComplete(ServerResponse), "on_StartRecordingComplete")
PENDING(on_StopRecordingComplete(ServerResponse), "on_StopRecordingComplete")
PENDING(on_StartMeetingRecordingComplete(ServerResponse), "on_StartMeetingRecordingComplete")
PENDING(on_StopMeetingRecordingComplete(ServerResponse), "on_StopMeetingRecordingComplete")
PENDING(on_RecordingAPIFailed(ServerResponse), "on_RecordingAPIFailed")
PENDING(on_displayToastForSharePresenterRole(), "on_displayToastForSharePresenterRole")
PENDING(on_screenShareStopDialog(), "on_screenShareStopDialog")
PENDING(on_screenShareDonotStop(), "on_screenShareDonotStop")
PENDING(on_screenScreenShareCanStart(), "on_screenScreenShareCanStart")
PENDING(on_displayToastForRemoteControl(), "on_displayToastForRemoteControl")
PENDING(on_PresenceStatus_clicked(), "on_PresenceStatus_clicked")
PENDING(on_LockMenu_clicked(), "on_LockMenu_clicked")
PENDING(on_screenSharingEnd(), "on_screenSharingEnd")
PENDING(on_shareScreenOrApp(int, QString), "on_shareScreenOrApp")
PENDING(on_closeSharingOptionsDialog(), "on_closeSharingOptionsDialog")
PENDING(on_AcceptButtonClicked(), "on_AcceptButtonClicked")
PENDING(on_RejectButtonClicked(), "on_RejectButtonClicked")
PENDING(on_RecordContinueButtonClicked(), "on_RecordContinueButtonClicked")
PENDING(on_RecordStopButtonClicked(), "on_RecordStopButtonClicked")
PENDING(on_CloseInvalidMeetingAlert(), "on_CloseInvalidMeetingAlert")
PENDING(on_mouseMoved(), "on_mouseMoved")
PENDING(on_restoreChatButton(), "on_restoreChatButton")
PENDING(on_MonitorResized(int), "on_MonitorResized")
PENDING(on_applicationSharingStop(), "on_applicationSharingStop")
PENDING(on_RedrawBorder(), "on_RedrawBorder")
PENDING(on_videoDeviceFailed(), "on_videoDeviceFailed")
PENDING(on_stopVideoCall(), "on_stopVideoCall")
PENDING(on_videoCallScreenMoved(), "on_videoCallScreenMoved")
PENDING(on_VideoButton_clicked(), "on_VideoButton_clicked")
PENDING(on_videoCallStarted(), "on_videoCallStarted")
PENDING(on_setVideoCallingDimensions(), "on_setVideoCallingDimensions")
PENDING(on_screenShareStartInVideo(), "on_screenShareStartInVideo")
PENDING(onCameraCheckTimerExpired(), "onCameraCheckTimerExpired")
PENDING(OnComplete_GetCameraDeviceList(), "OnComplete_GetCameraDeviceList")
PENDING(on_conferenceRecordButtonClickFromVideoDialog(), "on_conferenceRecordButtonClickFromVideoDialog")
PENDING(on_remoteVideoInitlaunchVideoDialog(), "on_remoteVideoInitlaunchVideoDialog")
PENDING(on_videoCallRetryConnection(), "on_videoCallRetryConnection")
PENDING(on_videoCallStart(), "on_videoCallStart")
PENDING(on_displayPresenterRoleStopping(), "on_displayPresenterRoleStopping")
PENDING(on_closePresenterRoleStopping(), "on_closePresenterRoleStopping")
PENDING(on_presenterRoleRevoked(), "on_presenterRoleRevoked")
PENDING(on_displayAlertVideoError(), "on_displayAlertVideoError")
PENDING(on_closeVideoError(), "on_closeVideoError")
PENDING(on_destroyVideoCallingScreen(), "on_destroyVideoCallingScreen")
PENDING(on_closeVideoPresenterRole(), "on_closeVideoPresenterRole")
PENDING(on_videoAccessRequest(), "on_videoAccessRequest")
PENDING(on_videoAccessCancel(), "on_videoAccessCancel")
PENDING(on_videoAccessComplete(ServerResponse), "on_videoAccessComplete")
