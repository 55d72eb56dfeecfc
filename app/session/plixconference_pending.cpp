// Slots of meeting features that this build does not have yet: each logs
// its entry and does nothing else.

#include "session/plixconference.h"
#include "shell/pendingfeature.h"

#define PENDING_CLASS PlixConference

// Presenter role, remote control and remote presenter
PENDING(on_returnPresenterRole(PresenterRoleState))
PENDING(on_PresenterRoleInit())
PENDING(on_returnRemoteControl(RemoteControlState))
PENDING(on_remoteCtrlUninitDone())
PENDING(OnComplete_GetConferenceMeetingDetailsViewerTimer(pConferenceInfo))
PENDING(on_MessageReceivedFromViewer(QString, QString))
