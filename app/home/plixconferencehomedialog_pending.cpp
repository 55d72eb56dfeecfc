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
  logPendingFeature(TRACE_FUNCTION);
  preloader->hide();
}

PENDING(displayCustomConfInfoDialog())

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
  static const bool logged = (logPendingFeature(TRACE_FUNCTION), true);
  Q_UNUSED(logged);
}

// Leaving
PENDING(on_CloseButton_clicked())
PENDING(onQuitApp())
PENDING(on_closeVideoCallingScreen())
PENDING(on_AlertDialogOKButtonPressed())
PENDING(on_AlertDialogCancelButtonPressed())
PENDING(on_endConfLogout())
PENDING(on_endMeetingConfDlgOKBtnPressed())
PENDING(on_endMeetingConfDlgCancelBtnPressed())
PENDING(on_EndConferenceOKButtonPressed())
PENDING(on_EndConferenceCancelButtonPressed())
PENDING(on_quitMeeting())
PENDING(on_ListenNodeStopped())
PENDING(on_preferenceLogout())
PENDING(on_logoutComplete())
PENDING(on_showLoginAfterAlert())
PENDING(on_RemovedUser())
PENDING(on_removedByServer())

// System, network and server events
PENDING(on_networkChanged(bool, bool))
PENDING(on_networkDialogClose())
PENDING(on_checkNetworkConnection())
PENDING(on_handleSleepMode())
PENDING(on_handleWakeupMode())
PENDING(on_handleLockScreen())
PENDING(on_screenShareStopInVideo())
PENDING(on_handleSwitchUserDisconnect())
PENDING(on_handleSwitchUserConnect())
PENDING(on_serverConnectivityError(int))
PENDING(on_acceptError())
PENDING(on_tokenExpiry())
PENDING(on_RestApiError(QString))
PENDING(on_closeNetworkDialog())
PENDING(on_closeNetworkFailedError())

// The single sign-on page and its polling
PENDING(on_displayWebView(QString))
PENDING(on_ssoLoginCheckTimerExpired())

// Call selection, meeting details, controls, audio and admission
PENDING(on_ConferenceServiceInfoButton_clicked())
PENDING(on_EndMeeting())
PENDING(on_destroyToast())
PENDING(on_MeetingAlreadyInProgress(bool, bool))
PENDING(on_MeetingRequestReceived())
PENDING(on_BillingCodeRequired())
PENDING(on_BillingCodeUpdated())
PENDING(on_BillingCodeCancelled())
PENDING(on_meetingRequestStatusNotified(bool))
PENDING(on_activeMeetingDetectedTimerExpired())
PENDING(on_destroyCustomConfInfoDialog())
PENDING(on_chatUnInitCompleted())
PENDING(on_destroyMeetingInvite())
PENDING(on_addUserDone())
PENDING(on_hostPresenceStatus(bool))
PENDING(on_conferenceStarted())
PENDING(on_hideChatDialog(bool))
PENDING(on_closeCallConnectionDialog())
PENDING(on_displayComputerAudioSettings(bool, bool, bool))
PENDING(on_closeComputerAudioSettingsDialog())
PENDING(on_displayAudioMenuDialog())
PENDING(on_closeAudioMenuDialog())
PENDING(on_displayComputerAudioConnected(bool, bool))
PENDING(on_closeAudioDialog())
PENDING(on_displayHangUpCallOptions())
PENDING(on_closeHangupCall())
PENDING(on_updateAudioIcon(AudioConferencing::eAudioConferencingIcon))
PENDING(on_callMeOptionSelected())
PENDING(on_destroyConferenceCallInfo())
PENDING(on_conferenceCallInfoJoinMeeting())
PENDING(on_audioDeviceFailed())
PENDING(on_audioVideoDeviceFailed())
PENDING(on_audioVideoDeviceClosed())
PENDING(on_audioCallRetryConnection())
PENDING(on_audioCallCancelConnection())
PENDING(on_networkSwitchPhone())
PENDING(on_networkSwitchAudio())
PENDING(on_clickedonGIF())
PENDING(on_dialInByPhoneOptionSelected())
PENDING(on_endCall())
PENDING(on_displayJoinByPhone())
PENDING(on_AudioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode))
PENDING(on_phoneAudioEndConferenceComplete())
PENDING(on_closeAudioSettingsStartCall(eConnectAction, bool, bool))
PENDING(on_callCleanup())
PENDING(on_ParticipantList_clicked())
PENDING(on_audioConferenceButtonClickFromVideoDialog())
PENDING(on_audioConferencePopupDialogCloseFromVideoDialog())
PENDING(on_inviteParticipantButtonClickFromVideoDialog())
PENDING(on_preferencesButtonClickFromVideoDialog())
PENDING(on_meetingLockButtonClickFromVideoDialog())
PENDING(on_videoCallCancelConnection())
PENDING(on_cameraCaptureError(QString))
PENDING(on_audioVideoCallRetryConnection())
PENDING(on_audioVideoCallCancelConnection())
PENDING(on_chatButtonOnVideoCallScreen())

// Sharing, recording, lock, presence, video and the small dialogs
PENDING(on_PlayButton_clicked())
PENDING(on_RecordMeetingButton_clicked())
PENDING(on_sessionStarted(bool))
PENDING(on_sessionEnded(bool, bool))
PENDING(on_displayAlertServerError())
PENDING(on_screenShareStop())
PENDING(on_screenShareHeaderFailure())
PENDING(on_screenShareCaptureFailure())
PENDING(on_screenShareInvalidConfig(QString))
PENDING(on_monitorDisconnected())
PENDING(on_unhideAllWindows(bool))
PENDING(onBorderUpdateTimer())
PENDING(on_StartRecordingComplete(ServerResponse))
PENDING(on_StopRecordingComplete(ServerResponse))
PENDING(on_StartMeetingRecordingComplete(ServerResponse))
PENDING(on_StopMeetingRecordingComplete(ServerResponse))
PENDING(on_RecordingAPIFailed(ServerResponse))
PENDING(on_displayToastForSharePresenterRole())
PENDING(on_screenShareStopDialog())
PENDING(on_screenShareDonotStop())
PENDING(on_screenScreenShareCanStart())
PENDING(on_displayToastForRemoteControl())
PENDING(on_PresenceStatus_clicked())
PENDING(on_LockMenu_clicked())
PENDING(on_screenSharingEnd())
PENDING(on_shareScreenOrApp(int, QString))
PENDING(on_closeSharingOptionsDialog())
PENDING(on_AcceptButtonClicked())
PENDING(on_RejectButtonClicked())
PENDING(on_RecordContinueButtonClicked())
PENDING(on_RecordStopButtonClicked())
PENDING(on_CloseInvalidMeetingAlert())
PENDING(on_mouseMoved())
PENDING(on_MonitorResized(int))
PENDING(on_applicationSharingStop())
PENDING(on_RedrawBorder())
PENDING(on_videoDeviceFailed())
PENDING(on_stopVideoCall())
PENDING(on_videoCallScreenMoved())
PENDING(on_VideoButton_clicked())
PENDING(on_videoCallStarted())
PENDING(on_setVideoCallingDimensions())
PENDING(on_screenShareStartInVideo())
PENDING(onCameraCheckTimerExpired())
PENDING(OnComplete_GetCameraDeviceList())
PENDING(on_conferenceRecordButtonClickFromVideoDialog())
PENDING(on_remoteVideoInitlaunchVideoDialog())
PENDING(on_videoCallRetryConnection())
PENDING(on_videoCallStart())
PENDING(on_displayPresenterRoleStopping())
PENDING(on_closePresenterRoleStopping())
PENDING(on_presenterRoleRevoked())
PENDING(on_displayAlertVideoError())
PENDING(on_closeVideoError())
PENDING(on_destroyVideoCallingScreen())
PENDING(on_closeVideoPresenterRole())
PENDING(on_videoAccessRequest())
PENDING(on_videoAccessCancel())
PENDING(on_videoAccessComplete(ServerResponse))
