// The home bar's meeting controls besides audio: the hang-up options and
// what they end, the meeting invitation, the meeting's custom
// conference-call text, and the bar's one notice toast.

#include <QLabel>
#include <QPushButton>

#include "home/alertdialog.h"
#include "home/computeraudioconnected.h"
#include "home/customizeconfcall.h"
#include "home/generictoastdialog.h"
#include "home/hangupcall.h"
#include "home/meetinginvite.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "session/plixconference.h"
#include "shell/writelog.h"

// --- Hang-up options ----------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_displayHangUpCallOptions() {
  // The hang-up options and the audio dialog are alternatives on the bar, so opening one puts the
  // other away first.
  on_closeAudioDialog();
  // The same button opens and closes the drop-down: a click while it is open ends here, so a
  // second HangupCall is not created over the first.
  if (hangupCallDialog) {
    on_closeHangupCall();
    return;
  }
  hangupCallDialog = new HangupCall(popupParent());
  hangupCallDialog->positionDropDownDialog();
  hangupCallDialog->activateWindow();
  hangupCallDialog->raise();
  hangupCallDialog->setFocusPolicy(Qt::StrongFocus);
  hangupCallDialog->show();
  using H = PlixConferenceHomeDialog;
  connect(hangupCallDialog, &HangupCall::sig_closeHangupCall, this, &H::on_closeHangupCall);
  connect(hangupCallDialog, &HangupCall::sig_endCall, this, &H::on_endCall);
  // Queued, so on_endConfLogout runs from the event loop after the dialog has finished emitting
  // the signal, while the other two slots run inside the emission.
  connect(hangupCallDialog, &HangupCall::sig_endConfLogout, this, &H::on_endConfLogout, Qt::QueuedConnection);
}

// Used by the toggle, by the dialog's own close signal and by on_endCall, so it has to cope with
// the dialog being gone already.
void PlixConferenceHomeDialog::on_closeHangupCall() {
  // Cuts the dialog's signals to the bar before it is dismissed; otherwise a signal sent while it
  // closes could lead back into these slots.
  if (hangupCallDialog) hangupCallDialog->disconnect(this);
  dismissPopup(hangupCallDialog);
}

// "Hang up my call": the own leg of the conference call ends; without one,
// the user is asked whether to end the conference call for everybody.
void PlixConferenceHomeDialog::on_endCall() {
  const bool inCall = conference->isInPhoneCall();
  TRACE_LOG(LOG_SEVERITY_INFO, "hangup phone call: %d", inCall);
  on_closeHangupCall();
  if (inCall) {
    // A question about ending the conference for everybody may still be open from an earlier click
    // without a call. It no longer fits once the user hangs up an own call, so it goes first.
    dismissPopup(endConferenceAlert);
    endAudioCall();
    return;
  }
  // One question at a time: a further click leaves the open alert as it is.
  if (endConferenceAlert) return;
  const QString text = "You are about to end this conference \nfor all attendees.";
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", qUtf8Printable(text));
  endConferenceAlert = new AlertDialog(popupParent(), 0, 0);
  endConferenceAlert->setTitle("End this conference?");
  endConferenceAlert->setDisplayImage(AlertImageType::Warning);
  endConferenceAlert->setDescription(text);
  endConferenceAlert->setSingleButtonMode(false);
  // Modal, but show() returns at once. The answer arrives later through accepted or rejected, so
  // nothing after this point may assume that the user has decided.
  endConferenceAlert->setAttribute(Qt::WA_ShowModal);
  endConferenceAlert->show();
  connect(endConferenceAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_EndConferenceOKButtonPressed);
  connect(endConferenceAlert, &QDialog::rejected, this,
          &PlixConferenceHomeDialog::on_EndConferenceCancelButtonPressed);
}

// --- Invitation ------------------------------------------------------------------------------------

// The meeting's buttons act only in a meeting that is not being left; out
// of a meeting they lead to the sign-in window (unless a request runs).
bool PlixConferenceHomeDialog::meetingControlsUsable(const char *leavingText) {
  // Leaving is tested before anything else, so a click during the leave is only logged and does
  // not bring up the sign-in window.
  if (leave.underWay()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "%s", leavingText);
    return false;
  }
  // Both must hold: the bar shows a meeting ID, which the details update fills in, and the
  // controller reports being in the meeting.
  if (ui.meetingId->text().isEmpty() || !conference->isInMeeting()) {
    if (!conference->isRequestInProgress()) displayLoginDialog();
    return false;
  }
  return true;
}

void PlixConferenceHomeDialog::on_ParticipantList_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ParticipantList_clicked");
  // Drop-downs close on every click, even when the check below then refuses the action.
  closeMeetingDropDowns();
  if (!meetingControlsUsable("Quit meeting is in progress...")) return;
  refreshShareButton();
  refreshChatButton();
  displayMeetingInviteDialog();
}

// Builds the full invitation text in one of two forms: with the meeting's custom call text if
// there is one, otherwise with the dial-in numbers and the conference code. The link comes from
// the latest meeting-details record, through keepMeetingCopies.
QString PlixConferenceHomeDialog::meetingInvitation() {
  QString toll, tollFree, hostCode, conferenceCode;
  conference->getMeetingJoinDetails(toll, tollFree);
  // The call delivers both codes, but only the conference code goes into the text; the host code
  // must stay out of what attendees receive.
  conference->getConferenceCallDetails(hostCode, conferenceCode);
  const ConferenceCallDetails custom = conference->getMeetingCustomInfo();
  QString link = meetingInviteText;
  // Appended to the link itself, so the password line appears in both forms below.
  if (!custom.password.isEmpty()) link += "\nPassword:" + custom.password;
  const QString opening = "Hello, \n\nYou're invited to join a Meeting using Plix Conference\n\nJoin from PC or Mac: ";
  const QString closing = "\n========\n\nThank you for using Plix Conference.\n";
  if (!custom.customInfo.isEmpty())
    return opening + link + "\n\nConference Call Info: \n" + custom.customInfo + "\n" + closing;
  // The one-tap entry joins number and code with two commas, which phones dial as pauses: toll
  // 5550100 and code 1234 give "5550100,,1234".
  return opening + link + "\n\nMobile One-tap: " + toll + ",," + conferenceCode + "\n\nCall by Phone: \nDial Toll: " +
         toll + " or Toll-Free US/CAN: " + tollFree + "\nEnter Conference Code: " + conferenceCode +
         "\n\nAttendee Pin: provided when joined in\n" + closing;
}

void PlixConferenceHomeDialog::displayMeetingInviteDialog() {
  TRACE_LOG(LOG_SEVERITY_INFO, "displayMeetingInviteDialog");
  const QString invitation = meetingInvitation();
  // An open invitation is replaced, not raised, so the new window shows the link and codes as they
  // are now.
  dismissPopup(meetingInviteDialog);
  meetingInviteDialog = new MeetingInvite(popupParent());
  // The dialog gets the bare link as well as the complete text.
  meetingInviteDialog->setInvitationTexts(meetingInviteText, invitation);
  meetingInviteDialog->show();
  meetingInviteDialog->raise();
  meetingInviteDialog->activateWindow();
  connect(meetingInviteDialog, &MeetingInvite::sig_destroyMeetingInvite, this,
          &PlixConferenceHomeDialog::on_destroyMeetingInvite);
}

void PlixConferenceHomeDialog::on_destroyMeetingInvite() { dismissPopup(meetingInviteDialog); }

// --- Custom conference-call text ---------------------------------------------------------------------

void PlixConferenceHomeDialog::displayCustomConfInfoDialog() {
  const QString text = conference->getMeetingCustomInfo().customInfo;
  // Without custom text no dialog opens, and so no join notification is sent by way of its
  // closing.
  if (text.isEmpty()) return;
  // Unlike the invitation, an open dialog is reused and keeps the text it was created with.
  if (!customConfInfoDialog) {
    customConfInfoDialog = new CustomizeConfCall(this, text);
    // QDialog emits finished for accepting as well as rejecting, so either way of ending the
    // dialog reaches the slot.
    connect(customConfInfoDialog, &QDialog::finished, this,
            &PlixConferenceHomeDialog::on_destroyCustomConfInfoDialog);
  }
  customConfInfoDialog->show();
  customConfInfoDialog->raise();
  customConfInfoDialog->activateWindow();
}

// Reading the meeting's own conference-call text counts as joining it.
void PlixConferenceHomeDialog::on_destroyCustomConfInfoDialog(int) {
  // The details update also calls this while the meeting is started, so it has to tolerate
  // repeated calls.
  sendJoinNotifications();
  dismissPopup(customConfInfoDialog);
}

// --- Notice toast ---------------------------------------------------------------------------------------

void PlixConferenceHomeDialog::showGenericToast(const QString &title, const QString &information) {
  // Clears the previous toast, so a new notice replaces the old one instead of stacking on it.
  on_destroyToast();
  genericToast = new GenericToastDialog(popupParent(), title, information);
  genericToast->show();
  connect(genericToast, &GenericToastDialog::sig_destroyToast, this, &PlixConferenceHomeDialog::on_destroyToast);
}

void PlixConferenceHomeDialog::on_destroyToast() {
  // Takes the toast off the screen first, whatever the dismissal then does with the object.
  if (genericToast) genericToast->hide();
  dismissPopup(genericToast);
}
