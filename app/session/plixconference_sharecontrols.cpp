// The controls of a running screen capture that the windows reach through
// the controller, forwarded to the screen-share operations.

#include "session/plixconference.h"
#include "sharing/screenshareoperations.h"

void PlixConference::screenSharePause() { m_screenShareOperations->ScreenSharePause(); }

void PlixConference::screenShareResume() { m_screenShareOperations->ScreenShareResume(); }

void PlixConference::generateScreenShareKeyFrame() {
  m_screenShareOperations->ScreenShareConfiguration(ScreenShareOperations::eConfigKeyFrame, nullptr, {});
}

bool PlixConference::isSharedScreenAvailable() { return m_screenShareOperations->isSharedMonitorConnected(); }

void PlixConference::setAppHideState(int state, bool notify) {
  m_screenShareOperations->ScreenShareSetAppHideState(ScreenShareOperations::AppHideState(state));
  if (notify) emit sig_unhideAllWindows(state);
}

void PlixConference::simulateLibraryCrash() { m_screenShareOperations->SimulateLibraryCrash(); }
