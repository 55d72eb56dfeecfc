// Slots and steps of the home bar whose areas are not built yet (call
// selection, meeting details, controls, audio and admission; sharing,
// recording, lock and presence): each logs its entry.

#include "home/plixconferencehomedialog.h"
#include "shell/pendingfeature.h"

#define PENDING_CLASS PlixConferenceHomeDialog

// The custom conference-call text dialog
PENDING(displayCustomConfInfoDialog())

// Call selection, meeting details, controls, audio and admission
PENDING(on_destroyToast())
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

// Sharing, recording, lock, presence and the small dialogs
PENDING(screenShareStop(bool))
PENDING(screenSharePause())
PENDING(screenShareResume())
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
PENDING(on_mouseMoved())
PENDING(on_MonitorResized(int))
PENDING(on_applicationSharingStop())
PENDING(on_RedrawBorder())
PENDING(on_screenShareStartInVideo())
PENDING(on_displayPresenterRoleStopping())
PENDING(on_closePresenterRoleStopping())
PENDING(on_presenterRoleRevoked())
