// Slots and steps of the home bar whose areas are not built yet (sharing,
// recording, lock and presence): each logs its entry.

#include "home/plixconferencehomedialog.h"
#include "shell/pendingfeature.h"

#define PENDING_CLASS PlixConferenceHomeDialog

// Recording
PENDING(on_RecordContinueButtonClicked())
PENDING(on_RecordStopButtonClicked())
PENDING(on_presenterRoleRevoked())
