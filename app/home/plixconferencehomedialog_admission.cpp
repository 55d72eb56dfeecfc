// Meeting-level events on the home bar: admission when the meeting already
// runs at another location of the same account, the previous-host check,
// the billing code some accounts need before the meeting starts, the audio
// conference starting and the other location's answer to a host request
// (the meeting's end is with leaving).

#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

#include "home/alertdialog.h"
#include "home/billingcodedialog.h"
#include "home/loginscreen.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preferenceswindow.h"
#include "home/preloaderdialog.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

const char kActiveMeetingWait[] = "Active meeting detected. \nPlease wait... ";
const char kActiveMeetingRefused[] = "Active Meeting confirmed. \nUnable to start Meeting";

AlertDialog *newWarning(QWidget *parent, const QString &title, const QString &description) {
  auto *alert = new AlertDialog(parent, 0, 0);
  alert->setTitle(title);
  alert->setDisplayImage(AlertImageType::Warning);
  alert->setDescription(description);
  return alert;
}

}  // namespace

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

// The Accept has gone to the location that takes the meeting over (whether
// or not the server passed it on): the listener stops, the leave's last step.
void PlixConferenceHomeDialog::on_meetingRequestStatusNotified(bool accepted) {
  if (accepted && leave.awaits(MeetingLeave::Step::HandOver)) stopListenerForLeave();
}

// --- This location asks for the meeting ------------------------------------------------------

// waiting: the other location is being asked; then admitted tells whether
// this location may start the meeting.
void PlixConferenceHomeDialog::on_MeetingAlreadyInProgress(bool waiting, bool admitted) {
  if (waiting) {
    TRACE_LOG(LOG_SEVERITY_INFO, "%s", kActiveMeetingWait);
    preloader->hide();
    dismissPopup(meetingInProgressAlert);
    meetingInProgressAlert = newWarning(popupParent(), "Warning", kActiveMeetingWait);
    meetingInProgressAlert->showPreloader(false);
    meetingInProgressAlert->show();
    return;
  }
  if (meetingInProgressAlert) {
    meetingInProgressAlert->hide();
    delete meetingInProgressAlert;
  }
  if (!admitted) {
    TRACE_LOG(LOG_SEVERITY_INFO, "%s", kActiveMeetingRefused);
    if (!meetingInProgressAlert2) {
      meetingInProgressAlert2 = newWarning(this, "Warning", kActiveMeetingRefused);
      meetingInProgressAlert2->setSingleButtonMode(true);
      meetingInProgressAlert2->exec();
      dismissPopup(meetingInProgressAlert2);
    }
    quitMeeting(0, true);
    return;
  }
  // A share session left over from an earlier run of the program (one that
  // crashed while sharing) is stopped before the meeting goes on.
  const pConferenceInfo info = conference->getConferenceInfo();
  if (info && info->properties.screenShareActive) {
    bool present = false;
    for (const ParticipantInfo &participant : info->meetingParticipants)
      present = present || participant.participantId == conference->getSelfParticipantId();
    if (!present) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Stopping the screen sharing session. May be login after crash sceanario.");
      conference->screenShareStop(false);
    }
  }
  showPreloaderBelowBar();
}

// --- Another location asks for the meeting -------------------------------------------------------

// Of the user's answer and the time limit, only the first acts.
bool PlixConferenceHomeDialog::takeActiveMeetingDecision() {
  QMutexLocker lock(&activeMeetingMutex);
  if (activeMeetingHandled) return false;
  activeMeetingHandled = true;
  return true;
}

void PlixConferenceHomeDialog::on_MeetingRequestReceived() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_MeetingRequestReceived");
  if (meetingRequestAlert) return;  // the question is already being asked
  activeMeetingTimer = new QTimer(this);
  activeMeetingTimer->setSingleShot(true);
  connect(activeMeetingTimer, &QTimer::timeout, this, &PlixConferenceHomeDialog::on_activeMeetingDetectedTimerExpired);
  activeMeetingTimer->start(Timings::instance().activeMeetingAnswerMs);
  {
    QMutexLocker lock(&activeMeetingMutex);
    activeMeetingHandled = false;
  }
  meetingRequestAlert = newWarning(popupParent(), "End this meeting?", "Meeting is attempted at another location.");
  meetingRequestAlert->setSingleButtonMode(false);
  const int result = meetingRequestAlert->exec();
  // The time limit, or a leave that closed every pop-up, may have acted meanwhile.
  if (!meetingRequestAlert || !takeActiveMeetingDecision()) return;
  dismissPopup(meetingRequestAlert);
  if (activeMeetingTimer) {
    activeMeetingTimer->stop();
    activeMeetingTimer->deleteLater();
  }
  activeMeetingTimer.clear();
  showPreloaderBelowBar();
  if (result == QDialog::Accepted) {
    quitMeeting(1, true);
    return;
  }
  preloader->hide();
  conference->meetingRequestStatus(false);
}

// Nobody answered in time: the meeting is given up.
void PlixConferenceHomeDialog::on_activeMeetingDetectedTimerExpired() {
  if (!takeActiveMeetingDecision()) return;
  if (meetingRequestAlert) meetingRequestAlert->accept();
  dismissPopup(meetingRequestAlert);
  if (activeMeetingTimer) activeMeetingTimer->deleteLater();
  activeMeetingTimer.clear();
  quitMeeting(1, true);
}

// --- Meeting start -----------------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_hostPresenceStatus(bool previousHost) {
  TRACE_LOG(LOG_SEVERITY_INFO, "hostStatus %d screenShareStatusSleepMode %d", previousHost,
            screenShareStatusSleepMode);
  if (previousHost) {
    quitMeeting(0, true);
    return;
  }
  quickTourPending = false;
  conference->getVOIPConfiguration();
}

// Back in the meeting after a sleep: the re-join has ended, and a share that
// the sleep interrupted goes on, once, as the bar's own share (its button,
// floating control, keep-awake and wallpaper), so that whatever stops a
// share stops it.
void PlixConferenceHomeDialog::on_addUserDone() {
  stopFollowingRejoin();
  if (!screenShareStatusSleepMode) return;
  screenShareStatusSleepMode = false;
  screenShareStart();
}

// --- Billing code ----------------------------------------------------------------------------------

// Over the preferences dialog when it shows the profile page, else below the bar.
void PlixConferenceHomeDialog::showBillingPreloader() {
  if (preferencesDialog && preferencesDialog->isProfileFrameVisible())
    preferencesDialog->showPreloader();
  else
    showPreloaderBelowBar();
}

// The service starts the meeting only with a billing code: asked for in a
// modal dialog that replaces the sign-in window; without one, back to sign-in.
void PlixConferenceHomeDialog::on_BillingCodeRequired() {
  preloader->hide();
  if (loginScreen) {
    TRACE_LOG(LOG_SEVERITY_INFO, "destroyLoginDialog");
    dismissPopup(loginScreen);
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "displayBillingCodeDialog");
  if (billingCodeDialog) return;
  billingCodeDialog = new BillingCodeDialog(this);
  billingCodeDialog->setWindowModality(Qt::ApplicationModal);
  const int result = billingCodeDialog->exec();
  if (!billingCodeDialog) return;  // closed with the bar
  const QString code = billingCodeDialog->getBillingCode();
  billingCodeDialog->hidePreloader();
  dismissPopup(billingCodeDialog);
  if (result == QDialog::Accepted) {
    showBillingPreloader();
    conference->updateBillingCode(code);
    return;
  }
  preloader->hide();
  displayLoginDialog();
}

void PlixConferenceHomeDialog::on_BillingCodeUpdated() { showBillingPreloader(); }
