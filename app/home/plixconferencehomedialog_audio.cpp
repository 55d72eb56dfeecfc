// The home bar's way into the meeting's audio: the call selection, the
// computer-audio settings decision, the call start and its end, the audio
// button's looks and what the bar does when a start fails or a running call
// breaks (retries, device and network alerts).

#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

#include "home/alertdialog.h"
#include "home/clickablelabel.h"
#include "home/computeraudio.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "home/voiceconnection.h"
#include "session/plixconference.h"
#include "shell/backgroundmodel.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/writelog.h"
#include "videowindows/videodialog.h"

using namespace AudioConferencing;

using SettingsStores::userStore;

namespace {

// The controller's name of a camera that no camera has.
const char kCameraNotAvailable[] = "CAMERA_NOT_AVAILABLE";

// The base name fills all the %1 marks, since arg() replaces each occurrence of the same mark.
// "phone_audio" thus needs three images: phone_audio.png, phone_audio_press.png and
// phone_audio_hover.png. A new look must bring all three.
QString audioButtonStyle(const QString &base) {
  return QString("QPushButton {background-image: url(:/Images/images/%1.png);background-repeat: "
                 "no-repeat;background-position: center center;}QPushButton:pressed{image: "
                 "url(:/Images/images/%1_press.png);border:none;}QToolTip{background:white;color:black;}"
                 "QPushButton:hover{background-image: url(:/Images/images/%1_hover.png);}")
      .arg(base);
}

}  // namespace

// --- The audio button ------------------------------------------------------------

namespace {

const char *audioLookImage(PlixConferenceHomeDialog::AudioLook look) {
  using L = PlixConferenceHomeDialog::AudioLook;
  // The switch has no default, so that a compiler can warn when a new look is added without an
  // image. The return after it serves a value outside the listed looks.
  switch (look) {
    case L::PhoneAudio:
      return "phone_audio";
    case L::PhoneConnected:
      return "phone_audio_connected";
    case L::PhoneMuted:
      return "phone_audio_muted";
    case L::ComputerAudio:
      return "computer_audio";
    case L::ComputerConnected:
      return "computer_audio_connected";
    case L::ComputerDisconnected:
      return "computer_audio_disconnected";
    case L::ComputerMuted:
      return "computer_audio_muted";
  }
  return "phone_audio";
}

}  // namespace

// Stores the look together with the button's style. audioLookIsComputer and audioLookIsPhone judge
// the call by audioLook alone, so a style set on the button directly would leave them answering
// for the old look.
void PlixConferenceHomeDialog::setAudioLook(AudioLook look) {
  audioLook = look;
  ui.conferenceServiceInfoButton->setStyleSheet(audioButtonStyle(audioLookImage(look)));
}

// isHidden() reports an explicit hide() of the label, not whether it is on screen. The animation
// therefore still counts as shown while the bar itself is hidden; isVisible() would say no then,
// and a connecting call would be taken for none.
bool PlixConferenceHomeDialog::audioAnimationShown() const { return !ui.audioConferencingLabel->isHidden(); }

// The user's own audio leg as the button shows it: a computer call (also
// while it connects or after it failed), or a phone line (also while it
// connects).
bool PlixConferenceHomeDialog::audioLookIsComputer() const {
  // The plain ComputerAudio look counts only together with the animation, which is how
  // eIconComputerConnecting sets it. The disconnected look counts too, so that endAudioCall still
  // hangs up a call that has just failed.
  return audioLook == AudioLook::ComputerConnected || audioLook == AudioLook::ComputerMuted ||
         audioLook == AudioLook::ComputerDisconnected ||
         (audioLook == AudioLook::ComputerAudio && audioAnimationShown());
}

bool PlixConferenceHomeDialog::audioLookIsPhone() const {
  // eIconPhoneConnecting starts the animation but leaves audioLook as it was. A connecting phone
  // line is recognised here because the look is PhoneAudio, as eIconNoAudio sets it.
  return audioLook == AudioLook::PhoneConnected || audioLook == AudioLook::PhoneMuted ||
         (audioLook == AudioLook::PhoneAudio && audioAnimationShown());
}

// Expects the previous movie to be gone already: on_updateAudioIcon releases it before it calls
// this. The label does not own the movie it is given, so audioIconMovie is the handle by which it
// is stopped and deleted later.
void PlixConferenceHomeDialog::startAudioAnimation(const char *gif) {
  audioIconMovie = new QMovie(ProgramLook::imagePath(gif), QByteArray(), this);
  ui.audioConferencingLabel->show();
  ui.audioConferencingLabel->setMovie(audioIconMovie);
  audioIconMovie->start();
}

// Moves the audio button to a new state in two stages: first the previous state's animation, click
// connection and label are undone, then the case sets up its own. The cases can rely on starting
// without an animation, whatever came before.
void PlixConferenceHomeDialog::on_updateAudioIcon(eAudioConferencingIcon icon) {
  if (audioIconMovie) {
    audioIconMovie->stop();
    audioIconMovie->deleteLater();
    audioIconMovie = nullptr;
  }
  // Undone on each change, because eIconComputerConnecting connects again. If that state came
  // twice in a row without this, one click on the animation would call on_clickedonGIF twice.
  disconnect(ui.audioConferencingLabel, &ClickableLabel::sig_labelClick, this,
             &PlixConferenceHomeDialog::on_clickedonGIF);
  ui.audioConferencingLabel->hide();
  switch (icon) {
    case eIconNoAudio:
      // A failed computer call keeps its look when "no audio" follows, as it does from
      // on_callCleanup. on_displayComputerAudioConnected later tests for that look. The break
      // leaves only the switch, so the video window is still told.
      if (audioLook == AudioLook::ComputerDisconnected) break;
      on_closeAudioDialog();
      on_closeHangupCall();
      setAudioLook(AudioLook::PhoneAudio);
      break;
    case eIconPhoneConnecting:
      startAudioAnimation("phone_audio_connected.gif");
      break;
    case eIconPhoneConnected:
      on_closeAudioMenuDialog();
      setAudioLook(AudioLook::PhoneConnected);
      break;
    case eIconPhoneMuted:
      setAudioLook(AudioLook::PhoneMuted);
      break;
    case eIconComputerConnecting:
      setAudioLook(AudioLook::ComputerAudio);
      startAudioAnimation("computer_audio_connecting.gif");
      connect(ui.audioConferencingLabel, &ClickableLabel::sig_labelClick, this,
              &PlixConferenceHomeDialog::on_clickedonGIF);
      audioIconAnimated = true;
      break;
    case eIconComputerConnected:
      setAudioLook(AudioLook::ComputerConnected);
      break;
    case eIconComputerDisconnected:
      setAudioLook(AudioLook::ComputerDisconnected);
      break;
    case eIconComputerMuted:
      setAudioLook(AudioLook::ComputerMuted);
      break;
  }
  // The video window gets the icon as it was passed in, even when the bar kept its disconnected
  // look. The two can differ after a failed call.
  if (videoDialog) videoDialog->setAudioCallButtonState(int(icon));
}

void PlixConferenceHomeDialog::on_clickedonGIF() { on_ConferenceServiceInfoButton_clicked(); }

// --- Call selection ------------------------------------------------------------------

void PlixConferenceHomeDialog::displayCallSelectionDialog() {
  // Ends in one of three ways: the phone shown as connected, the voice connection dialog opened,
  // or no dialog at all when neither computer audio nor video is allowed. The devices are chosen
  // and stored before the dialog opens.
  TRACE_LOG(LOG_SEVERITY_INFO, "displayCallSelectionDialog");
  const bool started = conference->isMeetingStarted();
  const bool hostPresent = conference->getConferenceHostPresent();
  const bool voip = conference->isVoipEnabled(), video = conference->isVideoAllowed();
  if (started && !hostPresent) {
    preloader->hide();
    TRACE_LOG(LOG_SEVERITY_INFO, "Conference already started.");
    on_updateAudioIcon(eIconPhoneConnected);
  } else {
    // Also runs when the meeting has not started yet: a host who is present is taken off the line
    // before another way into the audio is offered.
    if (hostPresent) conference->hangUpParticipant(QString::number(conference->getHostParticipant()));
    auto store = userStore();
    if (voip) {
      // Passing false keeps RememberAudioDevice set when a device is missing, so the remembered
      // pair is tried again next time. on_displayComputerAudioSettings passes true and forgets it.
      if (store->value("RememberAudioDevice").toBool())
        selectRememberedAudioDevices(*store, false);
      else
        selectDefaultAudioDevices(*store);
      if (video) restoreCameraAndBackground(*store);
      // The store is given up before the dialog opens. The pointer is empty from here on, so
      // nothing further down this path may use it.
      store.reset();
      openVoiceConnection();
    } else {
      // Emptied names also make on_displayComputerAudioSettings pick the default devices once
      // computer audio is allowed and no devices are remembered.
      store->setValue("MicDevName", QString());
      store->setValue("SpkDevName", QString());
      TRACE_LOG(LOG_SEVERITY_INFO, "VOIP Not enabled");
      if (video) {
        restoreCameraAndBackground(*store);
        store.reset();
        openVoiceConnection();
      } else {
        preloader->hide();
        store->setValue("CameraID", QString());
        store->setValue("CameraName", QString());
        TRACE_LOG(LOG_SEVERITY_INFO, "Video Not enabled");
      }
    }
  }
  // Without a dialog, on_closeCallConnectionDialog does not run to send the join notifications, so
  // they are sent here. The test stands outside the branches above and so also covers a meeting
  // that had already started.
  if (!voip && !video) {
    TRACE_LOG(LOG_SEVERITY_INFO, "VOIP & Video Not enabled");
    sendJoinNotifications();
  }
}

// The remembered microphone and speaker: selected when both exist, else only
// named for the next call (forgetRememberingWhenMissing: and no longer
// remembered). Returns whether both were found and selected.
bool PlixConferenceHomeDialog::selectRememberedAudioDevices(QSettings &store, bool forgetRememberingWhenMissing) {
  // The Saved names are the remembered choice; MicDevName and SpkDevName are the working names
  // that startVOIPAudioCall looks up. This method copies the first pair to the second.
  const QString mic = store.value("SavedMicDevName").toString(), spk = store.value("SavedSpkDevName").toString();
  const int micId = conference->getDevIDOfDevice(mic, true), spkId = conference->getDevIDOfDevice(spk, false);
  TRACE_LOG(LOG_SEVERITY_INFO, "Microphone - ID : %d  Name: %s", micId, mic.toUtf8().constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Speaker    - ID : %d  Name: %s", spkId, spk.toUtf8().constData());
  // An ID of -3 is treated as a missing device, and one missing device is enough to select
  // neither. With a microphone ID of 2 and a speaker ID of -3, found is false and
  // setDefaultAudioDevice is not called.
  const bool found = micId != -3 && spkId != -3;
  if (found) conference->setDefaultAudioDevice(micId, spkId, false);
  if (!found && forgetRememberingWhenMissing) store.setValue("RememberAudioDevice", false);
  // The names are stored even when a device is missing. If it is still missing at the call start,
  // startVOIPAudioCall gets -3 for it and reports the failure.
  store.setValue("MicDevName", mic);
  store.setValue("SpkDevName", spk);
  return found;
}

void PlixConferenceHomeDialog::selectDefaultAudioDevices(QSettings &store) {
  int micId = -1, spkId = -2;
  conference->getDefaultAudioDevice(micId, spkId);
  const QString mic = conference->getDeviceNameFromID(micId, true);
  const QString spk = conference->getDeviceNameFromID(spkId, false);
  const int count = conference->getAudioDevCount();
  // With -1 only the microphone's name is emptied and with -2 only the speaker's; the other name
  // keeps its earlier value and no device is selected. An empty name makes
  // on_displayComputerAudioSettings choose defaults again when no devices are remembered.
  if (count == -1) {
    store.setValue("MicDevName", QString());
  } else if (count == -2) {
    store.setValue("SpkDevName", QString());
  } else {
    store.setValue("MicDevName", mic);
    store.setValue("SpkDevName", spk);
    conference->setDefaultAudioDevice(micId, spkId, false);
  }
}

// The camera and background for the next video start: the remembered
// camera with its background, else the first camera (or none).
void PlixConferenceHomeDialog::restoreCameraAndBackground(QSettings &store) {
  // Without a remembered camera the background settings are left as they are; only the camera is
  // chosen anew.
  if (!store.value("RememberVideoDevice").toBool()) {
    selectFirstCamera(store);
    return;
  }
  selectRememberedCamera(store);
  // The saved background must be copied before resetMissingBackgroundImage runs, because that
  // method takes the picture to check from BackgroundReplacementImage, not from the saved key.
  store.setValue("BackgroundReplacementType", store.value("SavedBackgroundReplacementType"));
  store.setValue("BackgroundReplacementImage", store.value("SavedBackgroundReplacementImage"));
  resetMissingBackgroundImage(store);
}

// The remembered camera is named for the next video start, and made the
// streaming camera when it is present. Returns whether it is present.
bool PlixConferenceHomeDialog::selectRememberedCamera(QSettings &store) {
  const QString id = store.value("SavedCameraID").toString();
  const QString name = store.value("SavedCameraName").toString();
  // Presence is found out by asking for the camera's name: an ID that no camera has gives the
  // fixed text kCameraNotAvailable.
  const bool present = conference->getCameraNameFromID(id) != kCameraNotAvailable;
  TRACE_LOG(LOG_SEVERITY_INFO, "Camera - ID : %s  Name: %s", id.toUtf8().constData(), name.toUtf8().constData());
  store.setValue("CameraID", id);
  store.setValue("CameraName", name);
  if (present) conference->setStreamingCameraID(id);
  return present;
}

// The first camera (the streaming one from now on), or none.
void PlixConferenceHomeDialog::selectFirstCamera(QSettings &store) {
  // What getDefaultCameraName returns is used as a camera ID, despite its name: it is stored as
  // CameraID and its display name is looked up separately. With no camera the ID is empty, both
  // keys are emptied and the streaming camera is left unchanged.
  const QString id = conference->getCameraCount() == 0 ? QString() : conference->getDefaultCameraName();
  store.setValue("CameraID", id);
  store.setValue("CameraName", id.isEmpty() ? QString() : conference->getCameraNameFromID(id));
  if (!id.isEmpty()) conference->setStreamingCameraID(id);
}

// A remembered background picture that is gone gives way to no background,
// now and for the next time.
void PlixConferenceHomeDialog::resetMissingBackgroundImage(QSettings &store) {
  // Only a remembered background of type "Image" is checked. Other types return here with all four
  // keys untouched.
  if (store.value("SavedBackgroundReplacementType").toString() != "Image") return;
  const QString picture = BackgroundModel::imageFile(store.value("BackgroundReplacementImage").toString());
  // An empty path counts as a missing picture, just like a path to a file that no longer exists.
  if (!picture.isEmpty() && QFileInfo::exists(picture)) return;
  for (const char *key : {"BackgroundReplacementType", "SavedBackgroundReplacementType"}) store.setValue(key, "None");
  for (const char *key : {"BackgroundReplacementImage", "SavedBackgroundReplacementImage"})
    store.setValue(key, "none.png");
}

void PlixConferenceHomeDialog::openVoiceConnection() {
  preloader->hide();
  // An open dialog is used again and its signal connected only once, at creation. A second
  // connection would run on_closeCallConnectionDialog twice for one close.
  if (!voiceConnectionDialog) {
    voiceConnectionDialog = new VoiceConnection(this);
    connect(voiceConnectionDialog, &VoiceConnection::sig_closeCallConnectionDialog, this,
            &PlixConferenceHomeDialog::on_closeCallConnectionDialog);
  }
  showChoiceDialog(voiceConnectionDialog);
}

void PlixConferenceHomeDialog::showChoiceDialog(QDialog *dialog) {
  utilities->placeDialog(dialog);
  // Makes the dialog modal without blocking: show() returns at once, unlike exec(), and the answer
  // arrives through the dialog's signals. The attribute has to be set before show(), since a
  // change of modality does not affect a window already on screen.
  dialog->setAttribute(Qt::WA_ShowModal);
  dialog->show();
}

void PlixConferenceHomeDialog::sendJoinNotifications() {
  // A stored 3 sends nothing; other values send both notifications. A missing key reads as 0 and
  // so sends them.
  if (userStore()->value("MeetingNotification").toInt() == 3) return;
  conference->notifyMeetingStart();
  conference->notifyParticipantJoin();
}

// Reads the key that sendJoinNotifications tests, but as a yes or no: a missing key or 0 means not
// joined, while 3 means joined.
bool PlixConferenceHomeDialog::userHasJoined() const { return userStore()->value("MeetingNotification").toBool(); }

void PlixConferenceHomeDialog::on_closeCallConnectionDialog() {
  sendJoinNotifications();
  dismissPopup(voiceConnectionDialog);
}

// --- Computer-audio settings ------------------------------------------------------------

void PlixConferenceHomeDialog::on_displayComputerAudioSettings(bool audio, bool video, bool ignoreVideoSelection) {
  // Each wanted kind, audio or video, is settled when a remembered choice can be used as it is.
  // One wanted kind left unsettled opens the settings dialog for both; otherwise the call starts
  // at once. For example, with audio settled and a remembered camera missing, the dialog opens
  // with audio and video.
  dismissPopup(voiceConnectionDialog);
  // Comes before the lookups below, which turn the stored device names into IDs.
  conference->refreshAudioDevices();
  // A kind the meeting does not allow is dropped here, so it can neither open the dialog nor be
  // started.
  audio = audio && conference->isVoipEnabled();
  video = video && conference->isVideoAllowed();
  bool audioSettled = false, videoSettled = false;
  auto store = userStore();
  if (audio) {
    if (store->value("RememberAudioDevice").toBool())
      audioSettled = selectRememberedAudioDevices(*store, true);
    else if (store->value("MicDevName").toString().isEmpty() || store->value("SpkDevName").toString().isEmpty())
      selectDefaultAudioDevices(*store);
  }
  if (video && store->value("RememberVideoDevice").toBool()) {
    videoSettled = selectRememberedCamera(*store);
    // A missing camera is forgotten as the remembered one, so the next pass goes to the branch
    // below instead. Its name stays in CameraID and CameraName.
    if (!videoSettled) store->setValue("RememberVideoDevice", false);
    resetMissingBackgroundImage(*store);
  } else if (video) {
    // Without a remembered camera, a remembered "no video" joins without it.
    if (!ignoreVideoSelection && store->value("RememberVideoSelection").toBool() &&
        !store->value("SavedVideoSelection").toBool()) {
      // Settled and switched off together: the missing camera choice no longer asks for the
      // dialog, and the start goes ahead without video. With audio settled this ends in
      // startVOIPAudioCall(true, false).
      videoSettled = true;
      video = false;
    }
    // Also runs when video was switched off just above, so that a camera is named for a later
    // video start.
    if (store->value("CameraID").toString().isEmpty()) selectFirstCamera(*store);
  }
  // Given up before the dialog or the call start, as startVOIPAudioCall opens a store of its own.
  store.reset();
  if ((audio && !audioSettled) || (video && !videoSettled)) {
    openComputerAudioDialog(eConnectActionStart, audio, video, this);
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Start VOIP Call with the last stored audio devices directly.");
  startVOIPAudioCall(audio, video);
}

// The parent counts only when the dialog is created. A dialog that is already there keeps its
// parent and connections and just gets the new action and kinds through setConnectAction.
void PlixConferenceHomeDialog::openComputerAudioDialog(eConnectAction action, bool audio, bool video,
                                                       QWidget *parent) {
  if (!computerAudioDialog) {
    computerAudioDialog = new ComputerAudio(parent, audio, video);
    connect(computerAudioDialog, &ComputerAudio::sig_closeComputerAudioSettingsDialog, this,
            &PlixConferenceHomeDialog::on_closeComputerAudioSettingsDialog);
    connect(computerAudioDialog, &ComputerAudio::sig_closeAudioSettingsStartCall, this,
            &PlixConferenceHomeDialog::on_closeAudioSettingsStartCall);
  }
  computerAudioDialog->setConnectAction(action, audio, video);
  showChoiceDialog(computerAudioDialog);
}

// Used both when the settings are confirmed and when the dialog is closed. On the first way it
// must run before startVOIPAudioCall, so that recording and wave file playback have been told to
// stop when the call starts.
void PlixConferenceHomeDialog::closeComputerAudioDialogs() {
  dismissPopup(audioDeviceAlert);
  dismissPopup(computerAudioDialog);
  if (conference->isVoipEnabled()) {
    conference->stopRecord();
    conference->stopWavFilePlayback();
  }
}

// Chooses between a new call, video alone and a device change on the running call. A device change
// with audio still starts a new call if the meeting has not started. With the meeting running,
// eConnectActionDeviceChange and audio but no video, both tests below fail and the devices are
// reselected.
void PlixConferenceHomeDialog::on_closeAudioSettingsStartCall(eConnectAction action, bool audio, bool video) {
  closeComputerAudioDialogs();
  TRACE_LOG(LOG_SEVERITY_INFO, "on_closeAudioSettingsStartCall[ connectAction  %d audioCall %d videoCall %d]",
            int(action), audio, video);
  if (audio && (action == eConnectActionStart || !conference->isMeetingStarted())) {
    startVOIPAudioCall(true, video);
    return;
  }
  if (video && action != eConnectActionDeviceChange) {
    // Records the start as video alone, which decides later how on_AudioCallNetworkError handles a
    // failure.
    startVOIPAudioCall(false, true);
    return;
  }
  if (action != eConnectActionDeviceChange) return;
  reselectSavedDevicesOnCall();
  if (video) {
    // A video that is already active is not started again; only the connected signal is sent for
    // it.
    if (conference->isVideoActive())
      emit conference->sig_cameraConnectionConnected();
    else
      conference->videoStart();
  }
}

// The devices named in the settings become the running call's.
void PlixConferenceHomeDialog::reselectSavedDevicesOnCall() {
  auto store = userStore();
  conference->setDefaultAudioDevice(conference->getDevIDOfDevice(store->value("MicDevName").toString(), true),
                                    conference->getDevIDOfDevice(store->value("SpkDevName").toString(), false), true);
  // No new call is placed here, so the connected look and the conference's connected handling are
  // triggered by hand.
  on_updateAudioIcon(eIconComputerConnected);
  conference->on_callConnected();
}

void PlixConferenceHomeDialog::on_closeComputerAudioSettingsDialog() {
  closeComputerAudioDialogs();
  // Closing the settings before having joined leads back to the call selection; after joining, the
  // dialog just closes.
  if (!userHasJoined()) displayCallSelectionDialog();
}

void PlixConferenceHomeDialog::on_displayComputerAudioConnected(bool, bool) {
  on_closeAudioMenuDialog();
  // A disconnected look in a started meeting leads to reselecting the devices without a new call,
  // unless the last hang-up failed. Otherwise the usual settings decision follows, for audio only.
  // The two arguments are not used.
  if (audioLook == AudioLook::ComputerDisconnected && conference->isMeetingStarted() &&
      conference->getComputerAudioState() != eComputerAudioHangupFailed) {
    reselectSavedDevicesOnCall();
    return;
  }
  on_displayComputerAudioSettings(true, false, false);
}

// --- Call start and end -----------------------------------------------------------------

void PlixConferenceHomeDialog::startVOIPAudioCall(bool audio, bool video) {
  TRACE_LOG(LOG_SEVERITY_INFO, "startVOIPAudioCall audio [%d] video [%d]", audio, video);
  // Noted before anything is started, since on_AudioCallNetworkError uses both flags to tell which
  // start a failure belongs to.
  isAudioCallAttempted = audio;
  isVideoCallAttempted = video;
  // Nothing is started while the meeting is being left, but the flags above and the statistics
  // count are still set.
  if (leave.underWay()) {
    audioStatisticsTickCount = 0;
    return;
  }
  bool audioFailed = false;
  if (audio) {
    auto store = userStore();
    const int micId = conference->getDevIDOfDevice(store->value("MicDevName").toString(), true);
    const int spkId = conference->getDevIDOfDevice(store->value("SpkDevName").toString(), false);
    store.reset();
    // The stored names may belong to devices that have gone since they were chosen. Either one
    // missing stops the audio start, while the video below is still tried.
    if (micId == -3 || spkId == -3) {
      TRACE_LOG(LOG_SEVERITY_INFO, "AUDIO device is not available.");
      computerAudioSeenConnected = false;
      audioFailed = true;
    } else {
      TRACE_LOG(LOG_SEVERITY_INFO, "Microphone - ");
      conference->displayDeviceInformation(micId);
      TRACE_LOG(LOG_SEVERITY_INFO, "Speaker - ");
      conference->displayDeviceInformation(spkId);
      // Without a SIP stack no call runs to keep the computer awake for.
      if (conference->startAudioCall(micId, spkId)) keepAwakeFor(WallPaper::AwakeNeed::Call);
    }
  }
  bool videoFailed = false;
  if (video && conference->isVideoAllowed()) {
    if (!conference->getDefaultCameraName().isEmpty()) {
      conference->videoStart();
    } else {
      TRACE_LOG(LOG_SEVERITY_INFO, "Camera is not available.");
      videoFailed = true;
    }
  }
  // The settings dialog shows device problems itself while it is open.
  if (!computerAudioDialog) {
    // Two failures are reported as one code, because a second report would be lost: the first
    // opens audioDeviceAlert, and eVideoDeviceFailed does nothing while that alert is there.
    if (audioFailed)
      on_AudioCallNetworkError(videoFailed ? eAudioVideoDeviceFailed : eAudioDeviceFailed);
    else if (videoFailed)
      on_AudioCallNetworkError(eVideoDeviceFailed);
  }
  audioStatisticsTickCount = 0;
}

void PlixConferenceHomeDialog::endAudioCall() {
  on_closeHangupCall();
  // Both answers are taken before the mute is undone, because on_updateAudioIcon changes the look
  // they are read from.
  const bool computer = audioLookIsComputer();
  const bool phone = audioLookIsPhone();
  // Without a conference line of the host's own (0) there is no line to
  // unmute or hang up; the service would refuse either.
  const int hostParticipant = conference->getHostParticipant();
  const QString hostLine = QString::number(hostParticipant);
  if (computer || phone) {
    // The mute is lifted on the host's line, the icon, the microphone and the flag together. A
    // flag left set would make the next call count as muted from its start.
    if (conferenceAudioMuted) {
      if (hostParticipant != 0) conference->muteUnmute(hostLine, false, eMuteOneParticipant);
      on_updateAudioIcon(computer ? eIconComputerConnected : eIconPhoneConnected);
      conference->localMicrophoneMute(false);
      conferenceAudioMuted = false;
    }
    if (computer) {
      TRACE_LOG(LOG_SEVERITY_INFO, "getComputerAudioCallState - %d", int(conference->getComputerAudioState()));
      stopKeepingAwakeFor(WallPaper::AwakeNeed::Call);
      conference->hangupAudioCall();
    }
    // Applies to a computer call as well: after the SIP hang-up the host's own line in the
    // conference is dropped too.
    if (hostParticipant != 0) conference->hangUpParticipant(hostLine);
  }
  audioIconAnimated = false;
  joinByPhoneSelected = false;
  // Cleared even when there was no call to end. Code that needs to know what was attempted has to
  // read the flag before it calls endAudioCall.
  isAudioCallAttempted = false;
}

void PlixConferenceHomeDialog::on_callCleanup() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_callCleanup[ Meeting Quit: %d Voip call: %d]", leave.underWay(),
            conference->isVoipEnabled());
  // The call has ended, however it ended: the computer may sleep again.
  stopKeepingAwakeFor(WallPaper::AwakeNeed::Call);
  // After a failed computer call the bar keeps its disconnected look here, since
  // on_updateAudioIcon passes over eIconNoAudio in that state.
  on_updateAudioIcon(eIconNoAudio);
  if (leave.underWay() && (conference->isVoipEnabled() || conference->isAudioEnabled())) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Audio Library Uninit");
    // Leaving for sleep keeps the SIP stack for the meeting after the wake-up.
    if (!leave.forSleep()) conference->audioApplicationDestroy();
  }
}

// --- Failures ------------------------------------------------------------------------------

// The SIP call's failures belong to the computer call last started, and to
// one still under way when the own video was started after it (that start
// asked for video alone).
bool PlixConferenceHomeDialog::computerCallAttempted() const {
  const ComputerAudioState state = conference->getComputerAudioState();
  // With a call running, startVOIPAudioCall(false, true) clears isAudioCallAttempted. The
  // connected state then still makes this true, so a later break of the call is not ignored.
  return isAudioCallAttempted || state == eComputerAudioConnecting || state == eComputerAudioConnected;
}

// Takes in both failures found here before a start and those of a running call. The usual order is
// to set the disconnected look, end what is left of the call, then show the alert that offers the
// next step.
void PlixConferenceHomeDialog::on_AudioCallNetworkError(eAudioCallFailedErrorCode code) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "on_AudioCallNetworkError - %d", int(code));
  // The code is cast to a CallState as it stands, so the two enums must keep matching values. The
  // state is set even when the case below then ignores the failure.
  conference->setCallState(CallState(code));
  switch (code) {
    case eCallConnectionFailed:
      TRACE_LOG(LOG_SEVERITY_INFO, "isAudioCallAttempted %d isVideoCallAttempted %d", isAudioCallAttempted,
                isVideoCallAttempted);
      if (!computerCallAttempted()) break;
      // Has to come before endAudioCall, which hangs up the computer call only if the look says
      // there is one; the disconnected look does.
      on_updateAudioIcon(eIconComputerDisconnected);
      // The own video counts only when it was started with this call.
      if (!isAudioCallAttempted || !isVideoCallAttempted) {
        // The test above must read isAudioCallAttempted first, as endAudioCall clears it.
        endAudioCall();
        audioCallConnFailed();
        break;
      }
      endAudioCall();
      videoDisconnectError(true, false);  // the video window's video button shows the failure too
      audioVideoCallConnFailed();
      break;
    case eCallNetworkIssue:
      if (!computerCallAttempted()) break;
      on_updateAudioIcon(eIconComputerDisconnected);
      endAudioCall();
      // This failure has no retry count: the call is over, and the alert offers computer audio
      // again or the phone.
      conference->changeAudioCallFailed();
      displayNetworkIssueAlert();
      break;
    case eAudioDeviceFailed:
      on_updateAudioIcon(eIconComputerDisconnected);
      if (!computerAudioDialog) audioDeviceConnFailed();
      break;
    case eVideoDeviceFailed:
      // An open settings dialog shows the problem itself, and an alert already on screen is not
      // doubled. In both cases the camera failure is not passed on either.
      if (computerAudioDialog || audioDeviceAlert) break;
      conference->localCameraConnectionFailed();
      showDeviceAlert(false, true, &PlixConferenceHomeDialog::on_videoDeviceFailed);
      break;
    case eAudioVideoDeviceFailed:
      on_updateAudioIcon(eIconComputerDisconnected);
      if (computerAudioDialog || audioDeviceAlert) break;
      conference->localCameraConnectionFailed();
      endAudioCall();
      conference->changeAudioCallFailed();
      showDeviceAlert(true, true, &PlixConferenceHomeDialog::on_audioVideoDeviceFailed);
      break;
    case eVideoCallFailed:
      TRACE_LOG(LOG_SEVERITY_INFO, "isAudioCallAttempted %d isVideoCallAttempted %d", isAudioCallAttempted,
                isVideoCallAttempted);
      // Counts only for a start of video alone, such as startVOIPAudioCall(false, true).
      if (!isVideoCallAttempted || isAudioCallAttempted) break;
      videoDisconnectError(true, false);
      videoCallConnFailed();
      break;
  }
}

// Callers must first check that audioDeviceAlert is empty, because it is overwritten here. The
// alert does not block: accepting it runs onAccept, while rejecting it or pressing Esc just closes
// it.
void PlixConferenceHomeDialog::showDeviceAlert(bool audio, bool video, void (PlixConferenceHomeDialog::*onAccept)()) {
  audioDeviceAlert = new AlertDialog(this, 167, 450);
  audioDeviceAlert->setTitle("Your connection has failed");
  utilities->placeDialog(audioDeviceAlert);
  audioDeviceAlert->setDescription("We detect an issue with the device you have selected.");
  audioDeviceAlert->setCallFailureLayout(CallFailureLayout::DeviceProblem, 0, audio, video);
  audioDeviceAlert->setSingleButtonMode(true);
  audioDeviceAlert->show();
  connect(audioDeviceAlert, &QDialog::accepted, this, onAccept);
  connect(audioDeviceAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_audioVideoDeviceClosed);
  connect(audioDeviceAlert, &AlertDialog::sig_handleEscKeyOnAlert, this,
          &PlixConferenceHomeDialog::on_audioVideoDeviceClosed);
}

void PlixConferenceHomeDialog::audioDeviceConnFailed() {
  on_closeAudioDialog();
  on_closeHangupCall();
  dismissPopup(endMeetingConfirmAlert);
  endAudioCall();
  conference->changeAudioCallFailed();
  // The call has been ended by now even if an alert is already up; only the second alert is left
  // out.
  if (audioDeviceAlert) return;
  showDeviceAlert(true, false, &PlixConferenceHomeDialog::on_audioDeviceFailed);
}

// The alert and the count are the caller's own members, passed by reference, so each kind of call
// keeps its own limit. A failure that comes while the alert is open is neither shown nor counted.
void PlixConferenceHomeDialog::showRetryAlert(QPointer<AlertDialog> &alert, int &count, bool video,
                                              void (PlixConferenceHomeDialog::*onRetry)(),
                                              void (PlixConferenceHomeDialog::*onCancel)()) {
  if (alert) return;
  // Failures one to three show an alert with counts 1 to 3. A fourth in a row would make 4, show
  // nothing and start again from 0, though answerRetryAlert normally resets the count at 3.
  if (++count > 3) {
    TRACE_LOG(LOG_SEVERITY_INFO, video ? "audioVideoCallConnFailed %d" : "audioCallConnFailed %d", count);
    count = 0;
    return;
  }
  alert = new AlertDialog(video ? popupParent() : this, 184, 450);
  alert->setTitle("Your connection has failed");
  utilities->placeDialog(alert);
  alert->setSingleButtonMode(true);
  alert->setCallFailureLayout(CallFailureLayout::ConnectionFailed, count, true, video);
  alert->show();
  connect(alert, &QDialog::accepted, this, onRetry);
  connect(alert, &QDialog::rejected, this, onCancel);
  connect(alert, &AlertDialog::sig_handleEscKeyOnAlert, this, onCancel);
}

void PlixConferenceHomeDialog::audioCallConnFailed() {
  showRetryAlert(audioCallRetryAlert, audioCallRetryCount, false,
                 &PlixConferenceHomeDialog::on_audioCallRetryConnection,
                 &PlixConferenceHomeDialog::on_audioCallCancelConnection);
}

void PlixConferenceHomeDialog::audioVideoCallConnFailed() {
  showRetryAlert(audioVideoCallRetryAlert, audioVideoCallRetryCount, true,
                 &PlixConferenceHomeDialog::on_audioVideoCallRetryConnection,
                 &PlixConferenceHomeDialog::on_audioVideoCallCancelConnection);
}

// The answer to a retry alert: below the limit a retry starts the call
// again; at the limit both answers lead to the phone dial-in.
void PlixConferenceHomeDialog::answerRetryAlert(QPointer<AlertDialog> &alert, int &count, bool retry, bool video) {
  // Goes first, because showRetryAlert ignores a new failure while the old alert is still there.
  dismissPopup(alert);
  // The third alert carries count 3, so even a retry leads to the phone from there. Below that the
  // count is kept, also on cancel: cancelling the first alert makes the next failure number 2.
  if (count >= 3) {
    count = 0;
    on_updateAudioIcon(eIconNoAudio);
    on_displayJoinByPhone();
    return;
  }
  if (retry) startVOIPAudioCall(true, video);
  on_updateAudioIcon(eIconNoAudio);
}

void PlixConferenceHomeDialog::on_audioCallRetryConnection() {
  answerRetryAlert(audioCallRetryAlert, audioCallRetryCount, true, false);
}

void PlixConferenceHomeDialog::on_audioCallCancelConnection() {
  answerRetryAlert(audioCallRetryAlert, audioCallRetryCount, false, false);
}

void PlixConferenceHomeDialog::on_audioVideoCallRetryConnection() {
  answerRetryAlert(audioVideoCallRetryAlert, audioVideoCallRetryCount, true, true);
  // The bar's video button returns to its normal images whichever answer was given; the answers
  // for audio alone leave it untouched.
  resetVideoButtonLook();
}

void PlixConferenceHomeDialog::on_audioVideoCallCancelConnection() {
  answerRetryAlert(audioVideoCallRetryAlert, audioVideoCallRetryCount, false, true);
  resetVideoButtonLook();
}

void PlixConferenceHomeDialog::on_videoCallCancelConnection() {
  dismissPopup(videoCallRetryAlert);
  // Below the limit the count stays, so cancelling at 2 makes the next failure the third.
  if (videoCallRetryCount >= 3) videoCallRetryCount = 0;
}

void PlixConferenceHomeDialog::resetVideoButtonLook() {
  ui.videoButton->setStyleSheet(
      "QPushButton {background-image: url(:/Images/images/bt_video.png);background-repeat: "
      "no-repeat;background-position: center center;}QToolTip{background:white;color:black;}QPushButton:pressed{"
      "image:url(:/Images/images/bt_video_press.png);border:none;}QPushButton:hover{background-image: "
      "url(:/Images/images/bt_video_hover.png);}");
}

// Runs when the user accepts the device alert, not when the device fails: audioDeviceConnFailed
// hands it to showDeviceAlert as the accept action.
void PlixConferenceHomeDialog::on_audioDeviceFailed() { openDeviceChange(true, false); }

void PlixConferenceHomeDialog::on_audioVideoDeviceFailed() { openDeviceChange(true, true); }

// A settings dialog that is already open is left with the action it has. Otherwise it opens for a
// device change, the action for which on_closeAudioSettingsStartCall can reselect devices without
// a new call.
void PlixConferenceHomeDialog::openDeviceChange(bool audio, bool video) {
  dismissPopup(audioDeviceAlert);
  if (computerAudioDialog) return;
  openComputerAudioDialog(eConnectActionDeviceChange, audio, video, this);
}

void PlixConferenceHomeDialog::on_audioVideoDeviceClosed() { dismissPopup(audioDeviceAlert); }

void PlixConferenceHomeDialog::displayNetworkIssueAlert() {
  if (audioNetworkAlert) return;
  // An existing video window decides the wording and the layout of the alert.
  const bool video = videoDialog;
  audioNetworkAlert = new AlertDialog(popupParent(), 217, 450);
  audioNetworkAlert->setTitle("Network Issues Exist");
  utilities->placeDialog(audioNetworkAlert);
  audioNetworkAlert->setDescription(video ? "Your connection is poor and will affect your audio/video quality."
                                          : "Your connection is poor and will affect your audio quality.");
  audioNetworkAlert->setCallFailureLayout(CallFailureLayout::ContinueOrSwitch, 0, true, video);
  audioNetworkAlert->setSingleButtonMode(false);
  audioNetworkAlert->show();
  connect(audioNetworkAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_networkSwitchAudio);
  connect(audioNetworkAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_networkSwitchPhone);
  // Esc needs its own slot here, because rejecting the alert is the second button's answer and
  // switches to the phone.
  connect(audioNetworkAlert, &AlertDialog::sig_handleEscKeyOnAlert, this,
          &PlixConferenceHomeDialog::on_closeNetworkFailedError);
}

void PlixConferenceHomeDialog::on_networkSwitchAudio() {
  on_updateAudioIcon(eIconNoAudio);
  dismissPopup(audioNetworkAlert);
  if (videoDialog) videoDialog->setAudioCallButtonState(eIconNoAudio);
  if (computerAudioDialog) return;
  const bool video = videoDialog;
  // Opens for a new start rather than a device change, since on_AudioCallNetworkError ended the
  // call before it showed the alert.
  openComputerAudioDialog(eConnectActionStart, true, video, video ? popupParent() : this);
}

void PlixConferenceHomeDialog::on_networkSwitchPhone() {
  dismissPopup(audioNetworkAlert);
  on_updateAudioIcon(eIconNoAudio);
  on_displayJoinByPhone();
}

void PlixConferenceHomeDialog::on_cameraCaptureError(QString) {
  auto store = userStore();
  // Only a remembered camera is handled, and the next line forgets it, so repeated capture errors
  // stop here instead of raising the alert again. The alert itself needs an active video and a
  // video window that is not disconnected.
  if (!store->value("RememberVideoDevice").toBool()) return;
  store->setValue("RememberVideoDevice", false);
  if (conference->isVideoAllowed() && conference->isVideoActive() && videoDialog &&
      videoDialog->getVideoCallState() != kVideoStateDisconnected)
    on_AudioCallNetworkError(eVideoDeviceFailed);
}
