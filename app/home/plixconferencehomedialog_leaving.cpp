// Leaving a meeting from the home bar: the confirmations, the local teardown
// (quitMeeting, or cleanUpPlixConferenceWhenNoNetwork without network), the
// chat's end, the server calls chosen by the leaving reason, and the end of
// every leaving sequence, which reopens the sign-in dialog, finishes a logout
// or quits the program. The leave is one state (MeetingLeave): each step
// waits for its answer at most the leave's time limit, and its answer, its
// failure or the time running out moves it on, so that every leave ends.

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "chatwindows/chatdialog.h"
#include "home/alertdialog.h"
#include "home/customizeconfcall.h"
#include "home/hangupcall.h"
#include "home/loginscreen.h"
#include "home/meetinginvite.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "home/quicktourdialog.h"
#include "home/voiceconnection.h"
#include "home/preferenceswindow.h"
#include "session/plixconference.h"
#include "sharingwindows/screensharedialog.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/writelog.h"
#include "videowindows/videodialog.h"

namespace {

const char kEndMeetingTitle[] = "End this meeting?";
const char kEndMeetingText[] = "You are about to end this meeting \nfor all attendees.";

bool showEndMeetingDialog() {
  return SettingsStores::open(SettingsStores::kUserStore)->value("ShowEndMeetingDialog", false).toBool();
}

int leaveStepLimitMs() { return Timings::instance().leaveStepAnswerMs; }

using Step = MeetingLeave::Step;
using Reason = MeetingLeave::Reason;

}  // namespace

// --- Shared steps -------------------------------------------------------------------------------

// Centred on the video window's content while it exists, else below the bar.
void PlixConferenceHomeDialog::showLeavingPreloader() {
  if (videoDialog) {
    const QRect content = videoDialog->getContentRect();
    preloader->placeNearRect(true, content.left(), content.top(), content.width(), content.height());
    preloader->show();
    return;
  }
  showPreloaderBelowBar();
}

// The question "End this meeting?" over the video window or the bar.
AlertDialog *PlixConferenceHomeDialog::createEndMeetingQuestion() {
  auto *alert = new AlertDialog(popupParent());
  alert->setTitle(kEndMeetingTitle);
  alert->setDisplayImage(AlertImageType::Warning);
  alert->setDescription(kEndMeetingText);
  alert->setSingleButtonMode(false);
  alert->setAttribute(Qt::WA_ShowModal);
  alert->show();
  return alert;
}

void PlixConferenceHomeDialog::closeMeetingDropDowns() {
  on_closeHangupCall();
  on_closeAudioMenuDialog();
  on_closeAudioDialog();
}

// The own camera stops with the video window's meeting, without waiting for it.
void PlixConferenceHomeDialog::stopOwnCamera() {
  if (videoDialog) conference->cameraCaptureStop(false);
}

void PlixConferenceHomeDialog::showOfflinePresence() {
  ui.presenceStatus->setStyleSheet(
      "QPushButton {border: none;background-image: url(:/Images/images/ic_status_offline.png);"
      "background-repeat: no-repeat;background-position: center center;}"
      "QToolTip{background:white;color:black;}");
  ui.presenceStatus->setToolTip(QString());
}

// --- Closing --------------------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_CloseButton_clicked() {
  const bool signedIn = conference->isLoggedIn();
  TRACE_LOG(LOG_SEVERITY_INFO, "on_CloseButton_clicked networkConnected[%d] isLoggedin[%d]", networkConnected,
            signedIn);
  closeMeetingDropDowns();
  if (voiceConnectionDialog) voiceConnectionDialog->hide();  // kept: leaving may still be refused
  // A leave under way goes on to its end, and the program ends there (a
  // leave for sleep is taken over by the close instead).
  if (leave.underWay() && !leave.forSleep()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Leaving is under way: the program quits at its end");
    quitApplicationOnLeave = true;
    showLoginAfterQuit = false;
    return;
  }
  if (!signedIn) {
    quitApplicationOnLeave = true;
    showLoginAfterQuit = false;
    finishLeaving(false);
    return;
  }
  if (!networkConnected) {
    quitApplicationOnLeave = true;
    showLoginAfterQuit = false;
    cleanUpPlixConferenceWhenNoNetwork();
    return;
  }
  // Before joining (the call selection is up) there is nothing to confirm.
  if (!showEndMeetingDialog() || voiceConnectionDialog) {
    showLeavingPreloader();
    stopOwnCamera();
    quitApplicationOnLeave = true;
    quitMeeting(4, false);
    return;
  }
  if (endMeetingAlert) return;
  endMeetingAlert = createEndMeetingQuestion();
  connect(endMeetingAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_AlertDialogOKButtonPressed,
          Qt::QueuedConnection);
  connect(endMeetingAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_AlertDialogCancelButtonPressed);
}

// The application is about to quit: leave as the close button does (with
// nobody signed in this only ends the leaving sequence once more).
void PlixConferenceHomeDialog::onQuitApp() {
  TRACE_LOG(LOG_SEVERITY_INFO, "onQuitApp");
  // The event loop has ended, so a share's end will not come to put the
  // user's desktop back: it is put back now.
  wallPaper.setOSBackground();
  on_CloseButton_clicked();
}

void PlixConferenceHomeDialog::on_closeVideoCallingScreen() { on_CloseButton_clicked(); }

// The window manager's close asks the same question, but never stacks a
// second one on a question already showing.
void PlixConferenceHomeDialog::closeEvent(QCloseEvent *event) {
  event->ignore();
  on_CloseButton_clicked();
}

void PlixConferenceHomeDialog::on_AlertDialogOKButtonPressed() {
  dismissPopup(endMeetingAlert);
  stopOwnCamera();
  closeMeetingDropDowns();
  if (videoDialog) {
    const QRect bar = videoDialog->getTopBarRect();
    preloader->placeNearRect(true, bar.left(), bar.top(), bar.width(), bar.height());
    preloader->show();
  } else {
    showPreloaderBelowBar();
  }
  if (conference->isLoggedIn()) {
    quitApplicationOnLeave = true;
    quitMeeting(4, false);
    return;
  }
  quitApplicationOnLeave = true;
  showLoginAfterQuit = false;
  if (!leave.underWay()) finishLeaving(false);
}

void PlixConferenceHomeDialog::on_AlertDialogCancelButtonPressed() { dismissPopup(endMeetingAlert); }

// --- Ending the meeting for everybody -------------------------------------------------------------

void PlixConferenceHomeDialog::on_endConfLogout() {
  on_closeHangupCall();
  if (showEndMeetingDialog()) {
    if (endMeetingConfirmAlert) return;
    endMeetingConfirmAlert = createEndMeetingQuestion();
    TRACE_LOG(LOG_SEVERITY_INFO, "%s", kEndMeetingText);
    connect(endMeetingConfirmAlert, &QDialog::accepted, this,
            &PlixConferenceHomeDialog::on_endMeetingConfDlgOKBtnPressed, Qt::QueuedConnection);
    connect(endMeetingConfirmAlert, &QDialog::rejected, this,
            &PlixConferenceHomeDialog::on_endMeetingConfDlgCancelBtnPressed);
    return;
  }
  on_endMeetingConfDlgOKBtnPressed();
}

void PlixConferenceHomeDialog::on_endMeetingConfDlgOKBtnPressed() {
  if (endMeetingConfirmAlert) endMeetingConfirmAlert->disconnect(this);
  dismissPopup(endMeetingConfirmAlert);
  showLeavingPreloader();
  on_updateAudioIcon(AudioConferencing::eIconNoAudio);
  endAudioCall();
  quitMeeting(4, true);
}

void PlixConferenceHomeDialog::on_endMeetingConfDlgCancelBtnPressed() {
  on_closeHangupCall();
  if (endMeetingConfirmAlert) endMeetingConfirmAlert->disconnect(this);
  dismissPopup(endMeetingConfirmAlert);
}

void PlixConferenceHomeDialog::on_EndConferenceOKButtonPressed() {
  dismissPopup(endConferenceAlert);
  endAudioCall();
}

void PlixConferenceHomeDialog::on_EndConferenceCancelButtonPressed() { dismissPopup(endConferenceAlert); }

void PlixConferenceHomeDialog::on_quitMeeting() { quitMeeting(0, true); }

// --- The teardown -----------------------------------------------------------------------------------

void PlixConferenceHomeDialog::quitMeeting(int reason, bool showLoginAfter) {
  TRACE_LOG(LOG_SEVERITY_INFO, "quitMeeting initiated");
  switch (leave.begin(Reason(reason))) {
    case MeetingLeave::Begun::Refused:
      // The reason that stands is the earlier one: a later one never
      // weakens a quit, a logout or a hand-over under way.
      TRACE_LOG(LOG_SEVERITY_INFO, "quitMeeting: leaving [%d] under way, [%d] not taken", int(leave.reason()),
                reason);
      return;
    case MeetingLeave::Begun::TookOver:
      // The teardown is done; the leave goes on with this reason, and the
      // meeting is not joined again after the wake-up.
      TRACE_LOG(LOG_SEVERITY_INFO, "quitMeeting: leaving [%d] takes the leaving for sleep over", reason);
      showLoginAfterQuit = showLoginAfter;
      return;
    case MeetingLeave::Begun::Started:
      break;
  }
  stopFollowingRejoin();
  conference->stopMeetingTimer();
  if (meetingDurationTimer) {
    meetingDurationTimer->stop();
    meetingDurationTimer->deleteLater();
    meetingDurationTimer.clear();
  }
  showLoginAfterQuit = showLoginAfter;

  if (videoDialog) {
    showLeavingPreloader();
    if (conference->isVideoActive()) conference->videoStop();
    on_stopVideoCall();
  }
  ui.videoButton->setStyleSheet(ProgramLook::imageButtonStyle(ProgramLook::imageButton("bt_video")));
  leaveComputerAudio(false);
  leaveMeetingWindows();
  if ((reason == 2 || reason == 3 || reason == 4) && meetingLockState == 1) {
    conference->lockMeeting(false);
    meetingLockState = -1;
  }
  removeUserInitiate = conference->isLoggedIn();
  screenShareStatusSleepMode = false;
  // A share that is still starting ends with the meeting too, and goes on
  // after a sleep like a running one.
  if (isShareWanted()) {
    screenShareStatusSleepMode = true;
    screenShareStop(false);
  }
  stopRecordingForLeave();
  leaveChat(true);
}

void PlixConferenceHomeDialog::cleanUpPlixConferenceWhenNoNetwork() {
  TRACE_LOG(LOG_SEVERITY_INFO, "cleanUpPlixConferenceWhenNoNetwork initiated");
  if (leave.begin(Reason::Local) != MeetingLeave::Begun::Started) return;
  stopFollowingRejoin();
  conference->stopMeetingTimer();
  preloader->show();
  leaveComputerAudio(true);
  leaveMeetingWindows();
  screenShareStatusSleepMode = false;
  if (isSharing()) {
    screenShareStatusSleepMode = true;
    conference->OnComplete_EndSession(true);
  }
  stopRecordingForLeave();
  leaveChat(false);
  TRACE_LOG(LOG_SEVERITY_INFO, "cleanUpPlixConferenceWhenNoNetwork finished");
}

// A running computer-audio call is hung up; otherwise the SIP stack is torn
// down (kept during sleep handling unless there is no network). The call's
// keep-awake need goes with it.
void PlixConferenceHomeDialog::leaveComputerAudio(bool withoutNetwork) {
  if (conference->isVoipEnabled() || conference->isAudioEnabled()) {
    const ComputerAudioState state = conference->getComputerAudioState();
    TRACE_LOG(LOG_SEVERITY_INFO, "Computer Audio Call State [%d]", int(state));
    const bool hangUp = state == eComputerAudioConnecting || state == eComputerAudioConnected ||
                        (!withoutNetwork && state == eComputerAudioHangupFailed);
    if (hangUp) {
      stopKeepingAwakeFor(WallPaper::AwakeNeed::Call);
      conference->hangupAudioCall();
    } else if (withoutNetwork || !leave.forSleep()) {
      if (!withoutNetwork) closeComputerAudioDialogs();
      conference->audioApplicationDestroy();
    }
  }
  on_updateAudioIcon(AudioConferencing::eIconNoAudio);
}

void PlixConferenceHomeDialog::keepAwakeFor(WallPaper::AwakeNeed need) {
  wallPaper.keepDisplayOn(need);
  if (!disableSleepTimer->isActive()) disableSleepTimer->start(Timings::instance().homeKeepAwakePeriodMs);
}

void PlixConferenceHomeDialog::stopKeepingAwakeFor(WallPaper::AwakeNeed need) {
  wallPaper.allowDisplayOff(need);
  if (!wallPaper.isKeepingDisplayOn()) disableSleepTimer->stop();
}

void PlixConferenceHomeDialog::stopKeepingAwake() {
  wallPaper.allowDisplayOff();
  disableSleepTimer->stop();
}

// The meeting's pop-ups, labels and dialogs go; remote control of the own
// screen ends and a presenter role passed to another participant comes
// back; the presence shows offline.
void PlixConferenceHomeDialog::leaveMeetingWindows() {
  on_destroyConferenceCallInfo();
  closeMeetingPopups();
  closeMeetingDropDowns();
  conference->endRemoteControl();
  if (conference->isPresenterRolePassed()) conference->revokePresenterRole(false);
  ui.meetingId->clear();
  ui.participantCount->clear();
  showOfflinePresence();
  dismissPopup(meetingInviteDialog);
  dismissPopup(preferencesDialog);
  dismissPopup(customConfInfoDialog);
}

void PlixConferenceHomeDialog::stopRecordingForLeave() {
  if (meetingRecordingStatus != 0) {
    recordingState = 4;
    conference->stopMeetingRecording();
  }
  if (videoDialog) videoDialog->on_chatBubble(false);
  resetChatButton();
}

// The chat panel goes last: its end un-initialises chat, whose completion
// makes the server calls (or ends locally without network). While its start
// is still under way, the teardown waits for the start to end, either way.
void PlixConferenceHomeDialog::leaveChat(bool withNetwork) {
  if (!chatDialog) {
    finishAtServer(withNetwork);
    return;
  }
  if (chatStart == ChatStart::Pending) {
    chatDialog->hide();
    TRACE_LOG(LOG_SEVERITY_INFO, "Quit Meeting After chat init");
    leave.await(Step::ChatStart, leaveStepLimitMs());
    return;
  }
  endChatForLeave();
}

void PlixConferenceHomeDialog::endChatForLeave() {
  leave.await(Step::ChatEnd, leaveStepLimitMs());
  destroyChatDialog();
}

// A leave that waited for the chat's start tears the chat panel down now.
void PlixConferenceHomeDialog::chatStartEnded() {
  if (leave.awaits(Step::ChatStart)) endChatForLeave();
}

void PlixConferenceHomeDialog::finishAtServer(bool withNetwork) {
  if (withNetwork)
    restAPICleanup(int(leave.reason()));
  else
    on_EndMeeting();
}

void PlixConferenceHomeDialog::destroyChatDialog() {
  if (!chatDialog) return;
  chatDialog->disconnect(this);
  dismissPopup(chatDialog);
}

// Every alert and pop-up of the meeting.
void PlixConferenceHomeDialog::closeMeetingPopups() {
  dismissPopup(preferencesDialog);
  dismissPopup(quickTourDialog);
  on_closeAudioDialog();
  dismissPopup(screenShareDialog);
  dismissPopup(sharingOptionsDialog);
  dismissPopup(voiceConnectionDialog);
  closeComputerAudioDialogs();
  for (QPointer<AlertDialog> *alert :
       {&meetingInProgressAlert, &meetingRequestAlert, &screenShareStopAlert, &presenterRoleAlert,
        &recordingContinueAlert, &shareCaptureFailureAlert, &endConferenceAlert, &endMeetingAlert,
        &endMeetingConfirmAlert, &networkLostAlert, &audioNetworkAlert, &audioCallRetryAlert, &audioDeviceAlert,
        &meetingInProgressAlert2, &serverErrorAlert})
    dismissPopup(*alert);
  serverErrorShown = false;
}

void PlixConferenceHomeDialog::restAPICleanup(int method) {
  if (!conference->isLoggedIn()) method = 0;
  TRACE_LOG(LOG_SEVERITY_INFO, "restAPICleanup logoutMethod[%d]", method);
  switch (method) {
    case 0:
      on_EndMeeting();
      break;
    case 1:
    case 5:
      leave.await(Step::Removal, leaveStepLimitMs());
      if (!conference->removeUser()) {
        TRACE_LOG(LOG_SEVERITY_ERROR, "Leaving the meeting refused: another removal is under way");
        removalEnded(false);
      }
      break;
    case 2:
      endMeetingForLeave();
      break;
    case 3:
      leave.await(Step::MeetingEnd, leaveStepLimitMs());
      conference->logoutUser();
      break;
    case 4:
      leave.await(Step::ConferenceEnd, leaveStepLimitMs());
      if (!conference->endConference()) conferenceEnded(false);
      break;
    default:
      break;
  }
}

void PlixConferenceHomeDialog::endMeetingForLeave() {
  leave.await(Step::MeetingEnd, leaveStepLimitMs());
  if (!conference->endConferenceMeeting()) on_EndMeeting();
}

// The user's removal has ended, done or not (logged): a leave for sleep is
// over, a hand-over tells the asking location that the meeting is its own,
// and a leave for sleep taken over by another reason goes on with that
// reason's server calls.
void PlixConferenceHomeDialog::removalEnded(bool removed) {
  if (!leave.awaits(Step::Removal)) return;
  if (!removed) TRACE_LOG(LOG_SEVERITY_ERROR, "Leaving the meeting failed at the server; the leave goes on");
  showOfflinePresence();
  meetingLockState = -1;
  switch (leave.reason()) {
    case Reason::Sleep:
      TRACE_LOG(LOG_SEVERITY_INFO, "Sleep handler - Remove user complete");
      leave.finishForSleep();
      systemEvents.sleepMayGoOn();
      return;
    case Reason::GiveUp:
      leave.await(Step::HandOver, leaveStepLimitMs());
      conference->meetingRequestStatus(true);
      return;
    default:
      restAPICleanup(int(leave.reason()));
      return;
  }
}

// The conference has ended for everybody, or the server did not answer
// (logged); either way the meeting ends for this user.
void PlixConferenceHomeDialog::conferenceEnded(bool ended) {
  if (!leave.awaits(Step::ConferenceEnd)) return;
  if (!ended) TRACE_LOG(LOG_SEVERITY_ERROR, "Ending the conference failed at the server; the meeting ends for this user");
  endMeetingForLeave();
}

// What follows a step when its answer failed or did not come.
void PlixConferenceHomeDialog::moveLeaveOn(Step step) {
  switch (step) {
    case Step::ChatStart:
      endChatForLeave();
      break;
    case Step::ChatEnd:
      finishAtServer(networkConnected);
      break;
    case Step::Removal:
      removalEnded(false);
      break;
    case Step::HandOver:
      stopListenerForLeave();
      break;
    case Step::ConferenceEnd:
      conferenceEnded(false);
      break;
    case Step::MeetingEnd:
      on_EndMeeting();
      break;
    case Step::ListenerStop:
      finishLeaving(true);
      break;
    case Step::Idle:
    case Step::Teardown:
      break;
  }
}

void PlixConferenceHomeDialog::on_leaveStepTimedOut(MeetingLeave::Step step) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "Leaving: no answer at %s within %d ms; the leave goes on",
            MeetingLeave::stepName(step), leaveStepLimitMs());
  moveLeaveOn(step);
}

// --- What the controller reports ---------------------------------------------------------------

void PlixConferenceHomeDialog::stopListenerForLeave() {
  leave.await(Step::ListenerStop, leaveStepLimitMs());
  conference->listenNodeStop();
}

void PlixConferenceHomeDialog::on_EndMeeting() {
  ui.meetingId->clear();
  ui.participantCount->clear();
  showOfflinePresence();
  meetingLockState = -1;
  if (leave.underWay())
    stopListenerForLeave();
  else
    conference->listenNodeStop();
}

void PlixConferenceHomeDialog::on_chatUnInitCompleted() {
  if (!preferencesDialog) preloader->hide();
  chatInitState = false;
  chatStart = ChatStart::None;
  if (leave.awaits(Step::ChatEnd)) finishAtServer(networkConnected);
}

void PlixConferenceHomeDialog::on_phoneAudioEndConferenceComplete() { conferenceEnded(true); }

void PlixConferenceHomeDialog::on_endConferenceFailed() { conferenceEnded(false); }

void PlixConferenceHomeDialog::on_RemovedUser() { removalEnded(true); }

void PlixConferenceHomeDialog::on_removeUserFailed() { removalEnded(false); }

// The listener's stop ends the leave that waits for it; any other stop (a
// late answer after the leave went on without it) ends nothing.
void PlixConferenceHomeDialog::on_ListenNodeStopped() {
  if (!leave.awaits(Step::ListenerStop)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Listener stopped outside a leave");
    return;
  }
  finishLeaving(false);
}

void PlixConferenceHomeDialog::finishLeaving(bool timedOut) {
  preloader->hide();
  TRACE_LOG(LOG_SEVERITY_INFO, "quitMeeting finished[%d]", showLoginAfterQuit);
  if (leave.finish()) systemEvents.sleepMayGoOn();
  stopKeepingAwake();
  if (showLoginAfterQuit) {
    dismissPopup(loginScreen);  // a new one is created
    displayLoginDialog();
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Logout[%d]", logoutRequested);
  if (logoutRequested) {
    logoutRequested = false;
    if (!preferencesDialog) on_logoutComplete();
    return;
  }
  const bool stopOutstanding = !timedOut && conference->getListenNodeStopped();
  TRACE_LOG(LOG_SEVERITY_INFO, "QuitApplication[%d]", quitApplicationOnLeave);
  TRACE_LOG(LOG_SEVERITY_INFO, "ListInterrupNodeStop[%d]", stopOutstanding);
  if (!quitApplicationOnLeave) return;
  if (!stopOutstanding) {
    quitApplication();
    return;
  }
  // The program quits when the outstanding stop has answered.
  leave.await(Step::ListenerStop, leaveStepLimitMs());
}

// --- Logout and removal -----------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_preferenceLogout() {
  TRACE_LOG(LOG_SEVERITY_INFO, "chatInitState %d", chatInitState);
  if (leave.underWay()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "meetingQuit is in progress");
    preloader->hide();
    return;
  }
  // Chat on its way up does not hold the logout: the leave waits for the
  // chat's start within its step's time limit, and goes on without it after.
  if (!chatInitState && chatStart != ChatStart::Failed) TRACE_LOG(LOG_SEVERITY_INFO, "Chat is not initialized yet");
  showLeavingPreloader();
  logoutRequested = true;
  quitMeeting(3, false);
}

void PlixConferenceHomeDialog::on_logoutComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_logoutComplete");
  recordingRequestPending = false;
  dismissPopup(preferencesDialog);
  displayLoginDialog();
}

void PlixConferenceHomeDialog::on_removedByServer() {
  preloader->hide();
  if (leave.underWay() || !conference->isLoggedIn()) return;
  const QString text = "Participant Not Active. \nUnable to continue Meeting";
  if (!removedByServerAlert) {
    on_updateAudioIcon(AudioConferencing::eIconNoAudio);
    removedByServerAlert = new AlertDialog(this);
    removedByServerAlert->setTitle("Error");
    removedByServerAlert->setDisplayImage(AlertImageType::Warning);
    removedByServerAlert->setDescription(text);
    removedByServerAlert->setSingleButtonMode(true);
    removedByServerAlert->setAttribute(Qt::WA_DeleteOnClose);
    removedByServerAlert->show();
    connect(removedByServerAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_showLoginAfterAlert);
    connect(removedByServerAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_showLoginAfterAlert);
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", text.toUtf8().constData());
  quitApplicationOnLeave = false;
  quitMeeting(0, false);
}

void PlixConferenceHomeDialog::on_showLoginAfterAlert() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_showLoginAfterAlert [%d] [%d]", conference->isLoggedIn(), leave.underWay());
  dismissPopup(invalidMeetingAlert);
  dismissPopup(removedByServerAlert);
  if (!leave.underWay() && !conference->isLoggedIn()) {
    dismissPopup(loginScreen);
    displayLoginDialog();
    return;
  }
  showLoginAfterQuit = true;
}
