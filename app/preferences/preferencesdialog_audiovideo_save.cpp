// The Audio & Video Setup page's error text, its pending-change checks and
// its saving.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "preferences/audiovideochecks.h"
#include "preferences/backgroundpreview.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"
#include "videowindows/backgroundstrip.h"

// Turns the page's state into an error text, a pending change or stored settings. The error flags
// are gathered here for updateAudioSetupErrorMessage, which composes the text and refreshes the
// save state. The two changed checks compare a snapshot of the page with one of the stored values
// and set audioChanged or videoChanged. The two save methods write the page to the store, pass the
// devices on to the controller and clear the errors; the video one also makes the current
// background the one later checks compare with.
DeviceErrorFlags PreferencesDialog::audioVideoErrors() const {
  DeviceErrorFlags errors;
  errors.microphone = microphoneError;
  errors.speaker = speakerError;
  errors.camera = cameraError;
  errors.imageSizeWarning = imageSizeError;
  errors.imagePixelsWarning = imagePixelsError;
  errors.imageUnreadable = imageFormatError;
  errors.cameraUnsupported = cameraFormatError;
  return errors;
}

// Callers must set or clear their flag first, because the text comes from the flags. The
// errorDevice argument matters only when clearing. If microphone and speaker are both missing and
// the microphone returns, the speaker's flag keeps the text alive and only the microphone is taken
// out of it.
void PreferencesDialog::updateAudioSetupErrorMessage(eDeviceErrorType errorDevice, bool setError,
                                                     bool noDeviceAvailError) {
  const DeviceErrorFlags errors = audioVideoErrors();
  const bool anyError = errors.anyDevice() || errors.pictureRefused();
  if (!anyError) {
    audioErrorText.clear();
    hideErrorBanner();
  }
  // Set: the text follows the flags alone. Cleared: a text naming the
  // device that came back with others loses it; both audio devices at once
  // change nothing here.
  if (setError && anyError)
    audioErrorText = DeviceMessages::compose(errors, noDeviceAvailError);
  else if (!setError && errorDevice != eMicrophoneSpeakerDevice)
    audioErrorText = DeviceMessages::withoutDevice(audioErrorText, errorDevice);
  updateSaveState();
}

// Makes the boxes, levels and camera picture follow the three device flags; it reads the flags and
// changes none of them.
void PreferencesDialog::markAudioVideoErrors() {
  ui->microphonePushButton->setStyleSheet(deviceBoxStyle(microphoneError));
  if (microphoneError) setLevelImage(ui->microphoneLevel, 0);
  ui->speakerPushButton->setStyleSheet(deviceBoxStyle(speakerError));
  if (speakerError) {
    setPlayButtonLook(false);
    setLevelImage(ui->speakerLevel, 0);
  }
  applyAudioVideoRows();
  ui->cameraPushButton->setStyleSheet(deviceBoxStyle(cameraError));
  if (cameraError) {
    // The animation lies over the same preview area, so it has to end before the no-camera picture
    // is brought to the front.
    stopCameraStartingAnimation();
    ui->noCameraLabel->show();
    ui->noCameraLabel->raise();
  } else {
    ui->noCameraLabel->hide();
  }
}

// Resets only the look of the boxes; the error flags keep their values.
void PreferencesDialog::clearAudioVideoMarks() {
  applyAudioVideoRows();
  for (QPushButton *box : {ui->microphonePushButton, ui->speakerPushButton, ui->cameraPushButton})
    box->setStyleSheet(deviceBoxStyle(false));
}

AudioVideoPage PreferencesDialog::audioVideoPage() const {
  AudioVideoPage page;
  page.microphone = ui->microphonePushButton->text();
  page.speaker = ui->speakerPushButton->text();
  page.cameraId = selectedCameraId;
  // This is the text on show and may be shortened, so audioVideoStored prepares its name in the
  // same way.
  page.cameraName = ui->cameraPushButton->text();
  page.remember = ui->rememberAVSetting->isChecked();
  page.backgroundType = backgroundType;
  page.backgroundImage = backgroundImage;
  return page;
}

AudioVideoStored PreferencesDialog::audioVideoStored() const {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  AudioVideoStored stored;
  stored.micDevName = store->value("MicDevName").toString();
  stored.spkDevName = store->value("SpkDevName").toString();
  stored.cameraId = store->value("CameraID").toString();
  // The button shows the name shortened to its width, and "Select camera"
  // while none is stored.
  stored.cameraName = stored.cameraId.isEmpty() ? QString("Select camera")
                                                : elidedCameraName(controller->getCameraNameFromID(stored.cameraId));
  stored.rememberAudio = store->value("RememberAudioDevice", false).toBool();
  stored.rememberVideo = store->value("RememberVideoDevice", false).toBool();
  // Taken from the saved fields, not from the store, because setupBackgroundImageList may have
  // written the strip's choice there without a save.
  stored.backgroundType = savedBackgroundType;
  stored.backgroundImage = savedBackgroundImage;
  return stored;
}

void PreferencesDialog::checkAudioSettingsChanged() {
  // While the page is still being filled, its widgets differ from the store without the user
  // having changed anything.
  if (!initialized) return;
  if (AudioVideoChecks::audioChanged(audioVideoPage(), audioVideoStored())) {
    showPendingLook();
    audioChanged = true;
    return;
  }
  audioChanged = false;
  audioErrorText.clear();
  // Flags drop before the two message calls that read them. A device that is still missing is
  // flagged again by the next status check.
  microphoneError = speakerError = false;
  updateAudioSetupErrorMessage(eMicrophoneDevice, false, false);
  updateAudioSetupErrorMessage(eSpeakerDevice, false, false);
}

// forceChanged covers what a comparison of values cannot show: a new picture kept under the same
// path as the old one.
void PreferencesDialog::checkVideoSettingsChanged(bool forceChanged) {
  if (!initialized) return;
  if (AudioVideoChecks::videoChanged(audioVideoPage(), audioVideoStored(), forceChanged)) {
    showPendingLook();
    videoChanged = true;
    return;
  }
  videoChanged = false;
  audioErrorText.clear();
  cameraError = false;
  updateAudioSetupErrorMessage(eCameraDevice, false, false);
}

bool PreferencesDialog::saveComputerAudioData() {
  // A missing device is never stored; the caller learns of the refusal from the result.
  if (microphoneError || speakerError) return false;
  // Ends a running speaker test before the default devices are switched.
  on_playbackComplete();
  const QString microphone = ui->microphonePushButton->text();
  const QString speaker = ui->speakerPushButton->text();
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("MicDevName", microphone);
  store->setValue("SpkDevName", speaker);
  controller->setDefaultAudioDevice(controller->getDevIDOfDevice(microphone, true),
                                    controller->getDevIDOfDevice(speaker, false), false);
  const bool remember = ui->rememberAVSetting->isChecked();
  store->setValue("RememberAudioDevice", remember ? 1 : 0);
  store->setValue("RememberVideoSelection", remember ? 1 : 0);
  // The separate saved names are written only when remembering is on; otherwise earlier ones stay
  // as they are.
  if (remember) {
    store->setValue("SavedMicDevName", microphone);
    store->setValue("SavedSpkDevName", speaker);
  }
  audioErrorText.clear();
  microphoneError = speakerError = false;
  updateSaveState();
  ui->microphoneList->hide();
  ui->speakerList->hide();
  logAudioDevices();
  return true;
}

bool PreferencesDialog::saveComputerVideoData() {
  TRACE_LOG(LOG_SEVERITY_INFO, "saveComputerVideoData");
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // Read before setStreamingCameraID is called below, so that the comparison is with the camera
  // used until now.
  const QString previousStreaming = store->value("StreamingCameraID").toString();
  // The camera's whole name; the button may show it shortened.
  QString name = controller->getCameraNameFromID(selectedCameraId);
  // A camera that is not connected has no name to look up, so the stored name is kept rather than
  // the marker text.
  if (name == "CAMERA_NOT_AVAILABLE") name = store->value("CameraName").toString();
  const bool cameraChanged = previousStreaming != selectedCameraId;
  // The preview's camera stops on the engine's thread: its stop may wait for
  // this thread (a proxy prompt), so the save does not wait for it.
  if (controller->isVideoActive() && cameraChanged) stopCameraPreview();
  store->setValue("CameraName", name);
  store->setValue("CameraID", selectedCameraId);
  controller->setStreamingCameraID(selectedCameraId);
  store->setValue("BackgroundReplacementType", backgroundType);
  store->setValue("BackgroundReplacementImage", backgroundImage);
  bool customChanged = false;
  // Works out whether the own picture differs before its copy is renewed, since afterwards both
  // would be equal. With no copy the size counts as 0, so a picture of 48000 bytes counts as
  // changed.
  if (QFile::exists(customBackgroundFile())) {
    const qint64 copySize =
        QFile::exists(customBackgroundBackupFile()) ? QFileInfo(customBackgroundBackupFile()).size() : 0;
    // A picture taken since the dialog opened counts even at the same size.
    customChanged = customPictureTaken || QFileInfo(customBackgroundFile()).size() != copySize;
    // The saved picture becomes the copy that leaving without saving puts
    // back.
    QFile::remove(customBackgroundBackupFile());
    // QFile::copy does not overwrite an existing file, so this works only because the old copy was
    // removed just before.
    QFile::copy(customBackgroundFile(), customBackgroundBackupFile());
  }
  // A running video has to be told of the changes; with video off, storing the settings is all
  // that happens here.
  if (controller->isVideoActive()) {
    if (cameraChanged) {
      // Covers the preview during the switch; the next frame shown ends the animation.
      startCameraStartingAnimation();
      controller->cameraDeviceChanged();
    }
    // Must run before the saved pair is renewed below. The last condition catches an own picture
    // whose path is unchanged but whose content is new.
    if (backgroundType != savedBackgroundType || backgroundImage != savedBackgroundImage ||
        (backgroundImage == customBackgroundFile() && customChanged))
      controller->changeBackgroundReplacementSettings();
  }
  // From here on the changed checks measure against what was just saved.
  savedBackgroundType = backgroundType;
  savedBackgroundImage = backgroundImage;
  customPictureTaken = false;
  cameraError = false;
  const bool remember = ui->rememberAVSetting->isChecked();
  store->setValue("RememberVideoDevice", remember ? 1 : 0);
  if (remember) {
    store->setValue("SavedCameraID", selectedCameraId);
    store->setValue("SavedCameraName", name);
    store->setValue("SavedBackgroundReplacementType", backgroundType);
    store->setValue("SavedBackgroundReplacementImage", backgroundImage);
  }
  updateSaveState();
  // Unlike the audio save, this one has no case in which it refuses.
  return true;
}
