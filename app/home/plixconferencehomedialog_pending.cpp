// Slots and steps of the home bar whose areas are not built yet (call
// selection, meeting details, controls, audio and admission; sharing,
// recording, lock, presence and video): each logs its entry.

#include "home/plixconferencehomedialog.h"
#include "shell/pendingfeature.h"

#define PENDING_CLASS PlixConferenceHomeDialog

// The custom conference-call text dialog
PENDING(displayCustomConfInfoDialog())

// Call selection, meeting details, controls, audio and admission
PENDING(on_MeetingAlreadyInProgress(bool, bool))
PENDING(on_MeetingRequestReceived())
PENDING(on_BillingCodeRequired())
PENDING(on_BillingCodeUpdated())
PENDING(on_BillingCodeCancelled())
PENDING(on_activeMeetingDetectedTimerExpired())
PENDING(on_destroyCustomConfInfoDialog())
PENDING(on_destroyMeetingInvite())
PENDING(on_addUserDone())
PENDING(on_hostPresenceStatus(bool))
PENDING(on_displayHangUpCallOptions())
PENDING(on_closeHangupCall())
PENDING(on_endCall())
PENDING(on_ParticipantList_clicked())
PENDING(on_audioConferenceButtonClickFromVideoDialog())
PENDING(on_audioConferencePopupDialogCloseFromVideoDialog())
PENDING(on_inviteParticipantButtonClickFromVideoDialog())
PENDING(on_preferencesButtonClickFromVideoDialog())
PENDING(on_meetingLockButtonClickFromVideoDialog())
PENDING(on_chatButtonOnVideoCallScreen())

// Sharing, recording, lock, presence, video and the small dialogs
PENDING(on_RecordContinueButtonClicked())
PENDING(on_RecordStopButtonClicked())
PENDING(on_videoDeviceFailed())
PENDING(on_stopVideoCall())
PENDING(on_videoCallScreenMoved())
PENDING(on_VideoButton_clicked())
PENDING(on_setVideoCallingDimensions())
PENDING(onCameraCheckTimerExpired())
PENDING(OnComplete_GetCameraDeviceList())
PENDING(on_remoteVideoInitlaunchVideoDialog())
PENDING(on_videoCallRetryConnection())
PENDING(on_videoCallStart())
PENDING(on_presenterRoleRevoked())
PENDING(on_displayAlertVideoError())
PENDING(on_closeVideoError())
PENDING(on_destroyVideoCallingScreen())
PENDING(on_closeVideoPresenterRole())
PENDING(on_videoAccessRequest())
PENDING(on_videoAccessCancel())
PENDING(on_videoAccessComplete(ServerResponse))
