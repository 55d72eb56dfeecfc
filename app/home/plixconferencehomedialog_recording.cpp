// Recording the meeting and locking it from the home bar: the record button
// with its requests, completions and failures, the presence button's lock
// menu.

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "home/alertdialog.h"
#include "home/generictoastdialog.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preloaderdialog.h"
#include "session/plixconference.h"
#include "videowindows/videodialog.h"
#include "shell/writelog.h"

namespace {

// The result code of a stop the server could not carry out: it still records.
constexpr int kRecordingStillRunning = 18;

// The argument is a complete file name with its extension, put in place of %1 for the pressed
// image; the normal and hover images are fixed.
QString recordingOnStyle(const char *pressed) {
  return QString("QPushButton {background-image: url(:/Images/images/bt_record_on.png);background-repeat: no-repeat;"
                 "background-position: center;}QToolTip{background:white;color:black;}QPushButton:pressed{image: "
                 "url(:/Images/images/%1);border:none;}QPushButton:hover{background-image: "
                 "url(:/Images/images/bt_record_on_hover.png);}")
      .arg(pressed);
}

const char kRecordingOffStyle[] =
    "QPushButton {background-image: url(:/Images/images/bt_record_off.png);background-repeat: no-repeat;"
    "background-position: center center;}QToolTip{background:white;color:black;}QPushButton:pressed{image: "
    "url(:/Images/images/bt_record_off_press.png);border:none;}QPushButton:hover{background-image: "
    "url(:/Images/images/bt_record_off_hover.png);}QPushButton:disabled {border: none;background-image: "
    "url(:/Images/images/rec_off_disabled.png);background-repeat: no-repeat;background-position: center center;}";

// Here the argument is a base name without extension, and arg() fills both places:
// "bt_status_lock" gives bt_status_lock.png and bt_status_lock_hover.png.
QString lockMenuStyle(const char *image) {
  return QString("QPushButton {background-image: url(:/Images/images/%1.png);background-repeat: no-repeat;"
                 "background-position: center center;}QPushButton:hover{background-image: "
                 "url(:/Images/images/%1_hover.png);}")
      .arg(image);
}

}  // namespace

// Changes only the looks, on the bar and in an open video window; the recording fields are the
// caller's job. The pressed image is read only when recording is true, so nullptr is fine for the
// off look.
void PlixConferenceHomeDialog::setRecordButtonLook(bool recording, const char *pressed) {
  ui.recordMeetingButton->setToolTip(recording ? "Stop Recording" : "Start Recording");
  ui.recordMeetingButton->setStyleSheet(recording ? recordingOnStyle(pressed) : QString(kRecordingOffStyle));
  if (videoDialog) videoDialog->setRecordButtonState(recording);
}

// One button for start and stop, with meetingRecordingStatus deciding which. It is also called by
// the video window's button, by automatic recording and by the stop answer of
// askToContinueRecording, so all of them pass the same checks.
void PlixConferenceHomeDialog::on_RecordMeetingButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RecordMeetingButton_clicked");
  closeMeetingDropDowns();
  // Set with each request and cleared by its completion or failure, so start and stop requests
  // cannot overlap.
  if (recordingRequestPending) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Previous Recording API call in progress");
    return;
  }
  if (leave.underWay()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Quit meeting in progress");
    return;
  }
  if (ui.meetingId->text().isEmpty() || !conference->isLoggedIn()) {
    if (!conference->isRequestInProgress()) displayLoginDialog();
    return;
  }
  if (meetingRecordingStatus != 0) {
    recordingRequestPending = true;
    // recordingState runs 1 start requested, 2 start completed, 3 confirmed by the meeting
    // details, 4 stopping, 5 stop completed, and back to 0 once the details agree.
    // followMeetingRecording relies on these values.
    recordingState = 4;
    conference->stopMeetingRecording();
    // Marks the stop as the user's own, which makes the completion show the "Processing Now"
    // alert.
    recordingStopRequested = true;
    showPreloaderOverWindow();
    return;
  }
  const pConferenceInfo meeting = conference->getConferenceInfo();
  // Taken from the controller's current record, and hides the member of the same name in this
  // method. Having no record counts as not running.
  const bool conferenceRunning = meeting && meeting->conferenceState;
  if (!conferenceRunning && !screenShareInitiated && !screenShareSessionActive) {
    auto *question = new AlertDialog(this, 0, 0);
    question->setTitle("Meeting Recording");
    question->setDisplayImage(AlertImageType::Information);
    question->setDescription("Recording will begin as soon as \nyou start audio or screen sharing.");
    question->setSingleButtonMode(true);
    question->setModal(true);
    const int answer = question->exec();
    question->deleteLater();
    // 1 is QDialog::Accepted. Any other way out of the alert leaves the recording fields untouched
    // and sends no request.
    if (answer != 1) return;
  }
  refreshChatButton();
  // The button turns on before the server has answered; on_RecordingAPIFailed turns it off again
  // when the server reports an error.
  setRecordButtonLook(true, "bt_record_on_press.png");
  recordingRequestPending = true;
  recordingState = 1;
  conference->startMeetingRecording();
}

void PlixConferenceHomeDialog::on_conferenceRecordButtonClickFromVideoDialog() { on_RecordMeetingButton_clicked(); }

// Runs for the server's answer and also from followMeetingRecording, when the details show a
// recording that this bar did not start. The response is ignored.
void PlixConferenceHomeDialog::on_StartMeetingRecordingComplete(ServerResponse) {
  preloader->hide();
  recordingState = 2;
  // Being nonzero is what makes the next click on the record button a stop.
  meetingRecordingStatus = 3;
  setRecordButtonLook(true, "rec_on_press.png");
  showGenericToast("RECORDING ON", "Meeting is being recorded.");
  recordingRequestPending = false;
}

// The common way back to "not recording": for a completed stop, for a failed request and for a
// recording that the meeting details report as ended.
void PlixConferenceHomeDialog::on_StopMeetingRecordingComplete(ServerResponse) {
  preloader->hide();
  recordingState = 5;
  meetingRecordingStatus = 0;
  setRecordButtonLook(false, nullptr);
  // Only a stop requested from this bar gets the alert; a failed start or a recording ended
  // elsewhere just resets the button.
  if (recordingStopRequested) {
    on_destroyToast();
    if (!leave.underWay()) {
      auto *alert = new AlertDialog(alertParent(), 180, 530);
      // No field keeps this alert, so it deletes itself on closing.
      alert->setAttribute(Qt::WA_DeleteOnClose);
      alert->setTitle("Processing Now");
      alert->setDisplayImage(AlertImageType::Information);
      alert->setDescription("Your recording will be posted to your account within few hours.");
      alert->setSingleButtonMode(true);
      alert->setModal(true);
      alert->show();
    }
    recordingStopRequested = false;
  }
  recordingRequestPending = false;
}

void PlixConferenceHomeDialog::on_RecordingAPIFailed(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RecordingAPIFailed");
  recordingRequestPending = false;
  const int http = response.httpStatus;
  // A 200 with result code 18 means the recording goes on, so the button stays on. A 500 resets
  // it. HTTP status 0 also leaves the look and the state alone.
  const bool stillRecording = (http == 200 || http == 204) && response.status == kRecordingStillRunning;
  if (http != 0 && !stillRecording) on_StopMeetingRecordingComplete(response);
  // While the meeting is being left, the recording counts as over here, whatever the answer was.
  if (leave.underWay()) on_StopMeetingRecordingComplete(response);
}

void PlixConferenceHomeDialog::on_StartRecordingComplete(ServerResponse) { recordingRequestPending = false; }

void PlixConferenceHomeDialog::on_StopRecordingComplete(ServerResponse) { recordingRequestPending = false; }

void PlixConferenceHomeDialog::on_PresenceStatus_clicked() {
  if (!conference->isLoggedIn()) return;
  ui.lockFrame->setVisible(ui.lockFrame->isHidden());
  // A state of -1, which showLockState replaces at the first details record, counts as locked.
  // on_LockMenu_clicked also compares with 0, so the menu's label and its action agree.
  const bool locked = meetingLockState != 0;
  ui.lockMenu->setToolTip(locked ? "Unlock" : "Lock");
  ui.lockMenu->setStyleSheet(lockMenuStyle(locked ? "bt_status_unlock" : "bt_status_lock"));
}

void PlixConferenceHomeDialog::on_LockMenu_clicked() {
  ui.lockFrame->hide();
  const bool lock = meetingLockState == 0;
  ui.presenceStatus->setStyleSheet(presenceStyle(lock ? "ic_status_lock.png" : "ic_status_online.png"));
  // Look and state change at once, without waiting for the server. showLockState holds back until
  // isLockSettled(), so a record taken between the two requests below does not undo the choice.
  meetingLockState = lock ? 1 : 0;
  conference->lockMeeting(lock);
  conference->lockConference(lock);
  if (videoDialog) videoDialog->setLockButtonState(meetingLockState);
  ui.presenceStatus->setToolTip("Lock/UnLock");
}

// --- Recording as the meeting details report it ---------------------------------------------------

void PlixConferenceHomeDialog::followMeetingRecording(const ConferenceInfo &info) {
  // Sharing needs both flags, and "clear" needs both off. With just one set neither holds, and the
  // prompt state stays as it is.
  const bool sharing = screenShareInitiated && screenShareSessionActive;
  const bool sharingFlagsClear = !screenShareInitiated && !screenShareSessionActive;
  // State 3 was set by an earlier update, so the question comes at the earliest one update after
  // audio and sharing have ended, and only for a recording the details have confirmed.
  if (recordingPromptState == 3 && !conferenceRunning && sharingFlagsClear && recordingState == 3)
    askToContinueRecording();

  const int status = info.properties.recordingStatus;
  if (status == 0 && recordingState == 0) recordingPromptState = 0;
  if (status == 1) {
    // recordingPromptState is 1 once audio or sharing has been seen during the recording, 3 when
    // both have ended since, and 2 after the user chose to continue. Only new activity leads from
    // 2 back to 1, so the question is not repeated before that.
    if (conferenceRunning || sharing) recordingPromptState = 1;
    if (recordingPromptState == 1 && !conferenceRunning && sharingFlagsClear) recordingPromptState = 3;
  }

  // A click that sends the request moves recordingState to 1, so the next update does not click
  // again.
  if (autoRecordFlag && info.recordingMode == 2 && status == 0 && recordingState == 0)
    on_RecordMeetingButton_clicked();

  // A made-up success response, since the completions below are called here without a server
  // request.
  ServerResponse success;
  success.httpStatus = 200;
  if (status == 1) {
    if (recordingState == 2) {
      recordingState = 3;
    } else if (recordingState == 0) {
      // A recording seen without an own request: this update goes from 0 through 1 to 2 in the
      // completion, the next one to 3.
      recordingState = 1;
      on_StartMeetingRecordingComplete(success);
    }
  } else if (recordingState == 5) {
    recordingState = 0;
  } else if (recordingState == 3) {
    // A confirmed recording has vanished from the details without a stop from here. The completion
    // sets 5, and the next update without recording sets 0.
    recordingState = 4;
    on_StopMeetingRecordingComplete(success);
  }
}

void PlixConferenceHomeDialog::askToContinueRecording() {
  preloader->hide();
  if (genericToast) on_destroyToast();
  // While the prompt state is 3 each details update gets here again, so an open question must not
  // be doubled.
  if (recordingContinueAlert) return;
  recordingContinueAlert = new AlertDialog(this, 0, 0);
  recordingContinueAlert->setTitle("Meeting Recording");
  recordingContinueAlert->setDisplayImage(AlertImageType::Information);
  recordingContinueAlert->setDescription("Screen sharing or audio is not active.\nWould you like to continue recording?");
  recordingContinueAlert->setYesNoLayout();
  recordingContinueAlert->setAttribute(Qt::WA_ShowModal);
  connect(recordingContinueAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_RecordContinueButtonClicked);
  connect(recordingContinueAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_RecordStopButtonClicked);
  recordingContinueAlert->show();
}

void PlixConferenceHomeDialog::on_RecordContinueButtonClicked() {
  // Only state 1 can lead to 3, so 2 silences the question while nothing new starts.
  recordingPromptState = 2;
  dismissPopup(recordingContinueAlert);
}

void PlixConferenceHomeDialog::on_RecordStopButtonClicked() {
  // Reset before the stop is sent, so updates arriving while the recording still runs do not ask
  // again.
  recordingPromptState = 0;
  dismissPopup(recordingContinueAlert);
  // The recording is on, so this click takes the stop branch, including its checks and the later
  // alert.
  on_RecordMeetingButton_clicked();
}
