// Slots of meeting features that this build does not have yet: each logs
// its entry and does nothing else.

#include "session/plixconference.h"
#include "shell/pendingfeature.h"

#define PENDING_CLASS PlixConference

// Statistics
PENDING(on_ScreenShareStats(ScreenShareStatistics), "on_ScreenShareStats")
PENDING(on_VideoTransmitStats(ScreenShareStatistics), "on_VideoTransmitStats")
PENDING(on_MeetingStats(MeetingStatistics), "on_MeetingStats")
PENDING(on_uploadViewerStatistics(VPXPacketStatsData, MouseStatsData, VPXDecoderStatsData), "on_uploadViewerStatistics")
PENDING(on_uploadVideoReceiveStatistics(VPXPacketStatsData, MouseStatsData, VPXDecoderStatsData, int, int),
        "on_uploadVideoReceiveStatistics")
// Presenter role, remote control and remote presenter
PENDING(on_returnPresenterRole(PresenterRoleState), "on_returnPresenterRole")
PENDING(on_PresenterRoleInit(), "on_PresenterRoleInit")
PENDING(on_returnRemoteControl(RemoteControlState), "on_returnRemoteControl")
PENDING(on_remoteCtrlUninitDone(), "on_remoteCtrlUninitDone")
PENDING(OnComplete_GetConferenceMeetingDetailsViewerTimer(pConferenceInfo),
        "OnComplete_GetConferenceMeetingDetailsViewerTimer")
PENDING(on_MessageReceivedFromViewer(QString, QString), "on_MessageReceivedFromViewer")
PENDING(on_AddRemotePresenterToConference(QString), "on_AddRemotePresenterToConference")
PENDING(on_RemoveUserFromConferenceViewer(), "on_RemoveUserFromConferenceViewer")
PENDING(on_startRemotePresenterScreenShare(), "on_startRemotePresenterScreenShare")
// Screen sharing and camera events
PENDING(on_screenShareStartComplete(), "on_screenShareStartComplete")
PENDING(on_screenShareEndComplete(), "on_screenShareEndComplete")
PENDING(on_screenShareEvents(ScreenShareMessage), "on_screenShareEvents")
PENDING(on_cameraCaptureEvents(ScreenShareMessage), "on_cameraCaptureEvents")
// Stream viewing
PENDING(on_displayFrame(QSharedPointer<unsigned char>, int, int), "on_displayFrame")
PENDING(on_displayRemoteViewFrame(int, QSharedPointer<unsigned char>, int, int, int64), "on_displayRemoteViewFrame")
PENDING(on_viewerInitComplete(), "on_viewerInitComplete")
PENDING(on_screenShareViewerUninitComplete(int, bool), "on_screenShareViewerUninitComplete")
