// The home bar's audio button and what it opens: the audio drop-down while
// no audio is connected, the connected drop-down while it is, and the phone
// dialog (dial-in numbers and call-me).

#include <QLabel>
#include <QPushButton>

#include "home/audiosettingsmenu.h"
#include "home/clickablelabel.h"
#include "home/computeraudioconnected.h"
#include "home/conferencecallinfodialog.h"
#include "home/dialinlocation.h"
#include "home/hangupcall.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/voiceconnection.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"

void PlixConferenceHomeDialog::on_ConferenceServiceInfoButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ConferenceServiceInfoButton_clicked");
  if (!meetingControlsUsable("Meeting quit in progress...")) return;
  refreshShareButton();
  refreshChatButton();
  if (hasCustomConferenceText()) {
    displayCustomConfInfoDialog();
    return;
  }
  // No audio yet, or a failed computer call: the choice of audio.
  if ((audioLook == AudioLook::PhoneAudio && !audioAnimationShown()) || audioLook == AudioLook::ComputerDisconnected) {
    on_displayAudioMenuDialog();
    return;
  }
  // A click with a drop-down of the connected audio open only closes it.
  if (hangupCallDialog) {
    on_closeHangupCall();
    return;
  }
  if (computerAudioConnectedDialog) {
    on_closeAudioDialog();
    return;
  }
  const bool phone = audioLookIsPhone();
  computerAudioConnectedDialog = new ComputerAudioConnected(popupParent(), !phone);
  computerAudioConnectedDialog->activateWindow();
  computerAudioConnectedDialog->raise();
  computerAudioConnectedDialog->setFocusPolicy(Qt::StrongFocus);
  computerAudioConnectedDialog->show();
  connect(computerAudioConnectedDialog, &ComputerAudioConnected::sig_closeAudioDialog, this,
          &PlixConferenceHomeDialog::on_closeAudioDialog);
}

void PlixConferenceHomeDialog::on_closeAudioDialog() { dismissPopup(computerAudioConnectedDialog); }

// Call-me is offered for the meeting when the service enables it and the
// dial-in location (saved, else the meeting's default) is in the United
// States or Canada.
bool PlixConferenceHomeDialog::callMeOffered() {
  if (!conference->isCallMeEnabled()) return false;
  QString location = SettingsStores::open(SettingsStores::kUserStore)->value("ConferenceCountry").toString();
  if (location.isEmpty()) location = conference->getDefaultDialInNumber();
  return DialInLocation::callMeAvailable(true, location);
}

void PlixConferenceHomeDialog::on_displayAudioMenuDialog() {
  closeComputerAudioDialogs();
  const bool callMe = callMeOffered();
  if (audioSettingsMenu) {
    on_closeAudioMenuDialog();
    return;
  }
  if (!callMe && !conference->isVoipEnabled()) {
    on_displayJoinByPhone();
    return;
  }
  audioSettingsMenu = new AudioSettingsMenu(popupParent(), callMe);
  audioSettingsMenu->activateWindow();
  audioSettingsMenu->positionDropDownDialog();
  audioSettingsMenu->show();
  connect(audioSettingsMenu, &AudioSettingsMenu::sig_closeAudioMenuDialog, this,
          &PlixConferenceHomeDialog::on_closeAudioMenuDialog);
}

void PlixConferenceHomeDialog::on_closeAudioMenuDialog() {
  if (audioSettingsMenu) {
    audioSettingsMenu->hide();
    audioSettingsMenu->deleteLater();
  }
  audioSettingsMenu.clear();
}

// --- Dial-in and call-me ---------------------------------------------------------------

void PlixConferenceHomeDialog::openConferenceCallInfo(bool callMeTab) {
  if (conferenceCallInfoDialog) return;
  conferenceCallInfoDialog = new ConferenceCallInfoDialog(this);
  showChoiceDialog(conferenceCallInfoDialog);
  if (callMeTab) conferenceCallInfoDialog->showCallMeTab();
  connect(conferenceCallInfoDialog, &ConferenceCallInfoDialog::sig_conferenceCallInfoJoin, this,
          &PlixConferenceHomeDialog::on_conferenceCallInfoJoinMeeting);
  connect(conferenceCallInfoDialog, &ConferenceCallInfoDialog::sig_conferenceCallInfoQuit, this,
          &PlixConferenceHomeDialog::on_destroyConferenceCallInfo);
}

void PlixConferenceHomeDialog::on_displayJoinByPhone() {
  dismissPopup(voiceConnectionDialog);
  joinByPhoneSelected = true;
  openConferenceCallInfo(false);
}

void PlixConferenceHomeDialog::on_callMeOptionSelected() { openConferenceCallInfo(true); }

void PlixConferenceHomeDialog::on_dialInByPhoneOptionSelected() { joinByPhoneSelected = true; }

void PlixConferenceHomeDialog::on_conferenceCallInfoJoinMeeting() {
  sendJoinNotifications();
  dismissPopup(conferenceCallInfoDialog);
}

// Before joining, the call selection comes back; not while the meeting is
// being left, whose teardown closes this dialog too.
void PlixConferenceHomeDialog::on_destroyConferenceCallInfo() {
  dismissPopup(conferenceCallInfoDialog);
  if (!leave.underWay() && !userHasJoined()) displayCallSelectionDialog();
}
