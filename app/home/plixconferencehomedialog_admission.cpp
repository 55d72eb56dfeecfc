// Meeting-level events on the home bar: the audio conference starting and
// the other location's answer to a host request (the meeting's end is with leaving).

#include <QLabel>
#include <QPushButton>

#include "home/plixconferencehomedialog.h"
#include "session/plixconference.h"

// The presence button's look with the image; hovering shows the lock menu's arrow.
QString PlixConferenceHomeDialog::presenceStyle(const char *image) {
  return QString("QPushButton {border: none;background-image: url(:/Images/images/%1);background-repeat: "
                 "no-repeat;background-position: center center;}QPushButton:hover{background-image: "
                 "url(:/Images/images/ic_status_hover_arrow);}QToolTip{background:white;color:black;}")
      .arg(image);
}

void PlixConferenceHomeDialog::on_conferenceStarted() {
  ui.presenceStatus->setStyleSheet(presenceStyle(meetingLockState > 0 ? "ic_status_lock.png" : "ic_status_online.png"));
  ui.presenceStatus->setToolTip("Lock/UnLock");
}

void PlixConferenceHomeDialog::on_meetingRequestStatusNotified(bool accepted) {
  if (accepted) conference->listenNodeStop();
}
