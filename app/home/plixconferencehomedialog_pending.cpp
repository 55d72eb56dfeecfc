// Slots and steps of the home bar whose areas are not built yet (the video
// window's buttons; sharing, recording, lock, presence and video): each logs
// its entry.

#include "home/plixconferencehomedialog.h"
#include "shell/pendingfeature.h"

#define PENDING_CLASS PlixConferenceHomeDialog

// The video window's buttons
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
