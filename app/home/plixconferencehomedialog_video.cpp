// The video window of the bar, in its first form: the controller's start of
// the own video opens it and the bar steps aside. Its chat docking, camera
// checks and the rest of the video call from the bar come with the full
// video window.

#include "home/plixconferencehomedialog.h"
#include "session/plixconference.h"
#include "shell/writelog.h"
#include "videowindows/videodialog.h"

void PlixConferenceHomeDialog::on_videoCallStarted() {
  if (meetingQuit) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Meeting quit is in progress... Hence can not start video....");
    return;
  }
  if (videoDialog) return;
  videoDialog = new VideoDialog(nullptr, QString());
  PlixConference::getInstance()->setVideoCallActive(true);
  videoDialog->setObjectName("VideoCallingScreen");
  videoDialog->activateWindow();
  videoDialog->showNormal();
  videoDialog->raise();
  hide();
}
