// The Audio & Video Setup page: device lists checked every second, the
// drop-down lists, the microphone level and the speaker test.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "audio/audioplayer.h"
#include "audio/audiorecorder.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/writelog.h"
#include "videowindows/backgroundstrip.h"

namespace {

// Keeps the page's device choices in step with the devices present and runs the two sound tests.
// While the page is up, a timer drives on_audioDeviceStatus, which refills the lists, compares
// them with the current choice and raises or drops microphoneError, speakerError and cameraError.
// The checks and list slots change a flag before they call updateAudioSetupErrorMessage, because
// that method builds its text from the flags. The texts of the microphone and speaker buttons
// serve as the chosen device names and so must stay whole, whereas a camera is chosen by its id
// and its button may show a shortened name.
const char kCameraNotAvailable[] = "CAMERA_NOT_AVAILABLE";
// The device lists show names shortened to their width; the whole name, the
// one stored and matched, rides along.
constexpr int kWholeNameRole = Qt::UserRole;

QString levelStyle(int index) {
  // The index becomes part of the picture's file name, so it must stay within the pictures there
  // are; on_microphoneVolume yields 0 to 13.
  return QString("QPushButton {border: none;background-image: url(:/Images/images/sound_test_300px_%1.png);"
                 "background-repeat: no-repeat;background-position: left left;}")
      .arg(index);
}

// A name shortened at its right end to the width less 50 pixels.
QString elided(const QWidget *widget, const QString &name, int width) {
  // A width of 200 leaves 150 pixels for the text. It is measured in the widget's present font, so
  // a font change calls for shortening the name again.
  return QFontMetrics(widget->font()).elidedText(name, Qt::ElideRight, width - 50);
}

void setDropDownSize(QListWidget *list) {
  // One entry gives a height of 33, any larger count 55. An empty list never gets here from
  // fillList and keeps its former size.
  list->resize(list->width(), list->count() == 1 ? 33 : 55);
  list->updateGeometry();
}

// Fills the list with the elided names, each entry keeping the whole name;
// returns whether one of the whole names is text.
bool fillList(QListWidget *list, const QStringList &names, const QString &text) {
  // clear() deletes the former items, so no item pointer may be kept across a refill, and the
  // status check refills on its ticks.
  list->clear();
  bool present = false;
  for (const QString &name : names) {
    // Giving the list as parent appends the item and hands its ownership to the list.
    auto *item = new QListWidgetItem(elided(list, name, list->width()), list);
    item->setData(kWholeNameRole, name);
    item->setToolTip(name);
    // Whole names are compared, since two long names can look the same once shortened. Callers
    // that need no match pass an empty text and ignore the result.
    present = present || name == text;
  }
  if (list->count()) setDropDownSize(list);
  return present;
}

QStringList deviceNames(const QList<AudioDeviceEntry> &devices) {
  QStringList names;
  for (const AudioDeviceEntry &device : devices) names << device.name;
  return names;
}

// Keeps the order of the cameras: on_cameraList_itemClicked uses the clicked row as an index into
// availableCameras.
QStringList cameraNames(const QList<CameraInfo> &cameras) {
  QStringList names;
  for (const CameraInfo &camera : cameras) names << QString::fromUtf8(camera.name);
  return names;
}

void logDevices(const char *heading, const QList<AudioDeviceEntry> &devices) {
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", heading);
  // The number logged is the position in this list; the ids used elsewhere come from
  // getDevIDOfDevice.
  for (int i = 0; i < devices.size(); ++i) {
    const AudioDeviceEntry &device = devices.at(i);
    TRACE_LOG(LOG_SEVERITY_INFO, "%d: Name - %s Input Channels - %d Output Channels - %d Default Sample Rate - %d", i,
              device.name.toUtf8().constData(), device.inputChannels, device.outputChannels,
              device.defaultSampleRate);
  }
}

}  // namespace

// Measures with the button's font but the list's width. audioVideoStored shortens the stored name
// through this same method, so that it can be compared with the button's text.
QString PreferencesDialog::elidedCameraName(const QString &name) const {
  return elided(ui->cameraPushButton, name, ui->cameraList->width());
}

void PreferencesDialog::logAudioDevices() {
  logDevices("Microphone - ", controller->getAudioDevicesList(true));
  logDevices("Speaker - ", controller->getAudioDevicesList(false));
}

void PreferencesDialog::setLevelImage(QPushButton *meter, int index) { meter->setStyleSheet(levelStyle(index)); }

void PreferencesDialog::setPlayButtonLook(bool stop) {
  // The style sheet doubles as the button's state: on_playButton_clicked searches it for
  // "ic_stop_test_dark" to tell a running test from an idle one. Renaming the stop picture means
  // changing that search too.
  ui->playButton->setStyleSheet(
      stop ? pictureButtonStyle("ic_stop_test_dark.png", "ic_stop_test_dark_hover.png", "ic_stop_test_dark_hover.png")
           : pictureButtonStyle("ic_play_test_dark.png", "ic_play_test_dark_press.png", "ic_play_test_dark_hover.png"));
  ui->playButton->setToolTip(stop ? "Stop" : "Play");
}

// The page's widgets reach their slots by their names (connectSlotsByName);
// the controller's signals are connected here.
void PreferencesDialog::connectAudioVideoPage() {
  // The test player's own end signal is connected to the same slot in startSpeakerTest. Running
  // this method twice would double each connection and so each slot call.
  connect(controller, &PlixConference::sig_playbackComplete, this, &PreferencesDialog::on_playbackComplete);
  // The camera signals come in pairs, one for the meeting's camera and one for the separate
  // preview camera. Both stay connected, and the slots ask isPreviewCameraStreaming which of the
  // two the preview is using.
  connect(controller, &PlixConference::sig_cameraCaptureStartComplete, this,
          &PreferencesDialog::on_cameraCaptureStartComplete);
  connect(controller, &PlixConference::sig_cameraPreviewCaptureStartComplete, this,
          &PreferencesDialog::on_cameraPreviewCaptureStartComplete);
  connect(controller, &PlixConference::sig_cameraCaptureError, this, &PreferencesDialog::on_cameraFailure);
  connect(controller, &PlixConference::sig_displayLocalView, this, &PreferencesDialog::on_displayFrame);
  connect(controller, &PlixConference::sig_displayPreviewLocalView, this, &PreferencesDialog::on_displayPreviewFrame);
  connect(controller, &PlixConference::sig_invalidCameraFormat, this, &PreferencesDialog::on_invalidCameraFormat);
  connect(controller, &PlixConference::sig_invalidPreviewCameraFormat, this,
          &PreferencesDialog::on_invalidPreviewCameraFormat);
  connect(controller, &PlixConference::sig_cameraPreviewCaptureError, this, &PreferencesDialog::on_cameraPreviewFailure);
  connect(controller, &PlixConference::sig_cameraCaptureStopComplete, this,
          &PreferencesDialog::on_cameraCaptureStopComplete);
  connect(controller, &PlixConference::sig_cameraPreviewCaptureStopComplete, this,
          &PreferencesDialog::on_cameraPreviewCaptureStopComplete);
}

void PreferencesDialog::releaseDevices() {
  // The timer goes first, because a later tick could start the microphone test or the preview
  // again after they were ended below.
  stopDeviceStatusTimer();
  on_playbackComplete();
  stopMicrophoneTest();
  controller->cameraPreviewCaptureStop(false);
  stopCameraPreview();
  stopCameraStartingAnimation();
}

// --- The page shown and hidden ------------------------------------------------------------------

void PreferencesDialog::startDeviceStatusTimer() {
  // Dropping a former timer first keeps a second call from leaving two timers ticking.
  stopDeviceStatusTimer();
  deviceStatusTimer = new QTimer(this);
  connect(deviceStatusTimer, &QTimer::timeout, this, &PreferencesDialog::on_audioDeviceStatus);
  // The first check comes only after one full interval, not at once.
  deviceStatusTimer->start(Timings::instance().preferencesDeviceCheckMs);
}

void PreferencesDialog::stopDeviceStatusTimer() {
  if (!deviceStatusTimer) return;
  deviceStatusTimer->stop();
  // deleteLater lets this method be called even from a slot that the timer itself is running.
  deviceStatusTimer->deleteLater();
  deviceStatusTimer = nullptr;
}

// Starts the timer, the microphone test and the preview when the tab is chosen, as far as the rows
// allow. The save state and the access message are brought up to date even when the page is not
// shown at all.
void PreferencesDialog::selectAudioVideoSetupTab(bool selected) {
  const AudioVideoRows rows = audioVideoRows();
  if (rows.pageShown) {
    setTabLook(ui->tabAudioSetup, selected);
    ui->tabAudioSetup->setToolTip(!selected ? "Audio Setup" : rows.audioShown ? "Audio & Video Setup" : "Video Setup");
    ui->audioFrame->setVisible(selected);
    if (selected) {
      startDeviceStatusTimer();
      if (rows.audioShown) startMicrophoneTest();
      if (rows.cameraEnabled) startCameraPreview();
    } else {
      stopDeviceStatusTimer();
      // stopCameraPreview returns at once if no preview is running, so this needs no check that
      // one was started.
      if (rows.cameraShown) stopCameraPreview();
    }
    applyAudioVideoRows();
  }
  updateSaveState();
  updateTabAccessMessage();
}

// Loads the stored devices into the page. Audio and video are handled apart, each only if the
// meeting allows it, and the remember box is set at the end from both.
void PreferencesDialog::getComputerAudioDefaultSettings() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  bool rememberAudio = false, rememberVideo = false;
  if (meeting.voipEnabled) {
    rememberAudio = store->value("RememberAudioDevice", false).toBool();
    const QString microphone = store->value("MicDevName").toString();
    const QString speaker = store->value("SpkDevName").toString();
    const int microphoneId = controller->getDevIDOfDevice(microphone, true);
    const int speakerId = controller->getDevIDOfDevice(speaker, false);
    ui->microphonePushButton->setText(microphone);
    ui->speakerPushButton->setText(speaker);
    ui->microphoneList->hide();
    ui->speakerList->hide();
    audioDeviceCount = controller->getAudioDevCount();
    TRACE_LOG(LOG_SEVERITY_INFO, "Microphone - ID : %d  Name: %s", microphoneId, microphone.toUtf8().constData());
    TRACE_LOG(LOG_SEVERITY_INFO, "Speaker    - ID : %d  Name: %s", speakerId, speaker.toUtf8().constData());
    if (microphoneId == -3 || speakerId == -3) {
      setLevelImage(ui->microphoneLevel, 0);
      // One stored name is enough to keep both button texts as they were read; only when both are
      // empty do the prompts to select a device replace them.
      if (!microphone.isEmpty() || !speaker.isEmpty()) {
        updateAudioSetupErrorMessage(eMicrophoneSpeakerDevice, true, false);
      } else {
        speakerChosen = false;
        ui->microphonePushButton->setText("Select Microphone");
        ui->speakerPushButton->setText("Select Speaker");
        applyAudioVideoRows();
      }
    }
    logAudioDevices();
  }
  if (meeting.videoAllowed) {
    // Stays empty unless a stored camera is confirmed below, and an empty id is what makes
    // checkCameras take the default camera.
    selectedCameraId.clear();
    rememberVideo = store->value("RememberVideoDevice", false).toBool();
    const QString cameraId = store->value("CameraID").toString();
    const QString name = controller->getCameraNameFromID(cameraId);
    if (!cameraId.isEmpty()) {
      if (name != kCameraNotAvailable) {
        ui->cameraPushButton->setText(elidedCameraName(name));
        controller->setStreamingCameraID(cameraId);
        availableCameras = controller->getCameraList();
        // The id is taken over only if the current list really holds it.
        for (const CameraInfo &camera : availableCameras)
          if (QString::fromUtf8(camera.id) == cameraId) selectedCameraId = cameraId;
      } else {
        // An absent camera keeps its stored name and id, so checkCameras reports it as missing
        // rather than quietly switching to the default one.
        ui->cameraPushButton->setText(elidedCameraName(store->value("CameraName").toString()));
        selectedCameraId = cameraId;
      }
    } else {
      ui->noCameraLabel->show();
      ui->noCameraLabel->raise();
      ui->cameraPushButton->setText("Select camera");
    }
    TRACE_LOG(LOG_SEVERITY_INFO, "Camera - ");
    const QList<CameraInfo> cameras = controller->getCameraList();
    for (int i = 0; i < cameras.size(); ++i)
      TRACE_LOG(LOG_SEVERITY_INFO, "%d: %s %s ", i, cameras.at(i).id, cameras.at(i).name);
    // Puts the stored background back to the last saved pair, as setupBackgroundImageList may have
    // stored the strip's own choice in its place.
    store->setValue("BackgroundReplacementType", savedBackgroundType);
    store->setValue("BackgroundReplacementImage", savedBackgroundImage);
    restoreCustomBackground();
  }
  // One remembered half is enough to tick the box. A change of state runs
  // on_rememberAVSetting_stateChanged, whose checks do nothing until initialized is set.
  ui->rememberAVSetting->setChecked(rememberAudio || rememberVideo);
}

// --- The status check ---------------------------------------------------------------------------

void PreferencesDialog::on_audioDeviceStatus() {
  // A tick that finds the page hidden must not restart tests or touch the messages.
  if (ui->audioFrame->isHidden()) return;
  if (meeting.voipEnabled) checkAudioDevices();
  if (meeting.videoAllowed) checkCameras();
}

// First settles each device by whether its button text is among the present names, then lets the
// device count overrule that where a whole kind of device is gone.
void PreferencesDialog::checkAudioDevices() {
  // The refresh has to come before the count and the lists are read, or a device just plugged in
  // or pulled out would be missed.
  controller->refreshAudioDevices();
  audioDeviceCount = controller->getAudioDevCount();
  const bool microphonePresent = fillList(ui->microphoneList, deviceNames(controller->getAudioDevicesList(true)),
                                          ui->microphonePushButton->text());
  const bool speakerPresent = fillList(ui->speakerList, deviceNames(controller->getAudioDevicesList(false)),
                                       ui->speakerPushButton->text());
  if (microphonePresent) {
    // Restarts the test only when the microphone comes back from an error; without this condition
    // each tick would cut off the running test and begin a new one.
    if (microphoneError) startMicrophoneTest();
    microphoneError = false;
    updateAudioSetupErrorMessage(eMicrophoneDevice, false, false);
  } else {
    microphoneError = true;
    updateAudioSetupErrorMessage(eMicrophoneDevice, true, false);
    stopMicrophoneTest();
    setLevelImage(ui->microphoneLevel, 0);
  }
  if (speakerPresent) {
    speakerError = false;
    updateAudioSetupErrorMessage(eSpeakerDevice, false, false);
  } else {
    speakerError = true;
    updateAudioSetupErrorMessage(eSpeakerDevice, true, false);
    setLevelImage(ui->speakerLevel, 0);
  }
  // A count of -1 is handled as no microphone, -2 as no speaker and 0 as neither. These branches
  // come after the name matching so that their message, composed with the no-device flag set,
  // replaces the one for a single missing device.
  if (audioDeviceCount == -1) {
    ui->microphoneList->clear();
    microphoneError = true;
    on_uninitMicrophone();
    updateAudioSetupErrorMessage(eMicrophoneDevice, true, true);
    setLevelImage(ui->microphoneLevel, 0);
  } else if (audioDeviceCount == -2) {
    ui->speakerList->clear();
    speakerError = true;
    updateAudioSetupErrorMessage(eSpeakerDevice, true, true);
    setLevelImage(ui->speakerLevel, 0);
  } else if (audioDeviceCount == 0) {
    ui->microphoneList->clear();
    ui->speakerList->clear();
    stopMicrophoneTest();
    microphoneError = speakerError = true;
    updateAudioSetupErrorMessage(eMicrophoneSpeakerDevice, true, true);
    setLevelImage(ui->microphoneLevel, 0);
    setLevelImage(ui->speakerLevel, 0);
  }
  applyAudioVideoRows();
}

// Cameras are matched by id, not by button text, which may be shortened. There are four outcomes:
// no camera at all, the chosen one present, the chosen one missing, and none chosen yet.
void PreferencesDialog::checkCameras() {
  availableCameras = controller->getCameraList();
  // The list is refilled from the same availableCameras that a click indexes, so rows and cameras
  // stay aligned.
  fillList(ui->cameraList, cameraNames(availableCameras), QString());
  if (availableCameras.isEmpty()) {
    stopCameraPreview();
    showNoCameraPicture();
    updateAudioSetupErrorMessage(eCameraDevice, true, true);
    return;
  }
  bool present = false;
  for (const CameraInfo &camera : availableCameras) present = present || QString::fromUtf8(camera.id) == selectedCameraId;
  if (present) {
    // With no camera error on show there is nothing to mend, and the running preview is left
    // alone.
    if (!ui->errorFrame->isVisible() || !cameraError) return;
    ui->cameraPushButton->setText(
        elided(ui->cameraPushButton, controller->getCameraNameFromID(selectedCameraId), ui->cameraPushButton->width()));
    controller->setStreamingCameraID(selectedCameraId);
    // cameraError is still set here, so no starting animation is played; the first frame clears it
    // in showPreviewFrame. Until then each tick comes back here, and startCameraPreview returns at
    // once if the preview is already running.
    startCameraPreview();
  } else if (!selectedCameraId.isEmpty()) {
    stopCameraPreview();
    showNoCameraPicture();
    checkVideoSettingsChanged(false);
    updateAudioSetupErrorMessage(eCameraDevice, true, false);
  } else {
    // The default camera is stored straight away, without waiting for a save, so the page and the
    // stored id agree and the camera does not count as a pending change.
    const QString id = controller->getDefaultCameraName();
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("CameraID", id);
    const QString name = controller->getCameraNameFromID(id);
    store->setValue("CameraName", name);
    selectedCameraId = id;
    // The page shows the camera it took.
    ui->cameraPushButton->setText(elidedCameraName(name));
  }
}

// --- Drop-down lists ----------------------------------------------------------------------------

void PreferencesDialog::toggleDeviceList(QListWidget *own) {
  // Only one list may be open at a time. The camera list is left untouched when the meeting does
  // not allow video.
  for (QListWidget *list : {ui->microphoneList, ui->speakerList, ui->cameraList})
    if (list != own && (list != ui->cameraList || meeting.videoAllowed)) list->hide();
  // A second click closes an open list; outside a meeting a click can only close it.
  if (!own->isHidden() || !controller->isInMeeting()) {
    own->hide();
    return;
  }
  QStringList names;
  if (own == ui->cameraList) {
    availableCameras = controller->getCameraList();
    names = cameraNames(availableCameras);
  } else {
    names = deviceNames(controller->getAudioDevicesList(own == ui->microphoneList));
  }
  // With no devices the list stays closed, since an empty drop-down would offer nothing to pick.
  if (names.isEmpty()) return;
  fillList(own, names, QString());
  own->show();
  own->raise();
}

void PreferencesDialog::on_microphonePushButton_clicked() { toggleDeviceList(ui->microphoneList); }
void PreferencesDialog::on_downArrowMic_clicked() { toggleDeviceList(ui->microphoneList); }
void PreferencesDialog::on_speakerPushButton_clicked() { toggleDeviceList(ui->speakerList); }
void PreferencesDialog::on_downArrowSpk_clicked() { toggleDeviceList(ui->speakerList); }
void PreferencesDialog::on_cameraPushButton_clicked() { toggleDeviceList(ui->cameraList); }
void PreferencesDialog::on_downloadArrowCamera_clicked() { toggleDeviceList(ui->cameraList); }
// The press slots do nothing; a choice is taken on itemClicked.
void PreferencesDialog::on_microphoneList_itemPressed(QListWidgetItem *) {}
void PreferencesDialog::on_speakerList_itemPressed(QListWidgetItem *) {}
void PreferencesDialog::on_cameraList_itemPressed(QListWidgetItem *) {}

void PreferencesDialog::on_microphoneList_itemClicked(QListWidgetItem *item) {
  ui->microphoneList->hide();
  // Takes the whole name from the item's data, because the visible text may be shortened and would
  // then match no device in checkAudioDevices.
  ui->microphonePushButton->setText(item->data(kWholeNameRole).toString());
  microphoneError = false;
  updateAudioSetupErrorMessage(eMicrophoneDevice, false, false);
  // The test reads its device name from the button, so the new text must be set before this.
  startMicrophoneTest();
  checkAudioSettingsChanged();
}

void PreferencesDialog::on_speakerList_itemClicked(QListWidgetItem *item) {
  ui->speakerList->hide();
  ui->speakerPushButton->setText(item->data(kWholeNameRole).toString());
  speakerError = false;
  speakerChosen = true;
  updateAudioSetupErrorMessage(eSpeakerDevice, false, false);
  checkAudioSettingsChanged();
  // Ends a running speaker test, which was started with the name of the former speaker.
  on_playbackComplete();
}

void PreferencesDialog::on_cameraList_itemClicked(QListWidgetItem *item) {
  ui->cameraList->hide();
  ui->cameraPushButton->setText(item->text());
  const int row = ui->cameraList->currentRow();
  // The row is checked against availableCameras because that list, not the item, supplies the id.
  if (row < 0 || row >= availableCameras.size()) return;
  const CameraInfo &camera = availableCameras.at(row);
  const QString id = QString::fromUtf8(camera.id);
  // Picking the current camera again leaves its preview running.
  if (id == selectedCameraId) return;
  selectedCameraId = id;
  stopCameraPreview();
  QFont font("ArialMT");
  font.setPixelSize(16);
  ui->cameraPushButton->setFont(font);
  ui->cameraPushButton->setText(elidedCameraName(QString::fromUtf8(camera.name)));
  // Cleared before the preview starts, as startCameraPreview shows the starting animation only
  // without a camera error.
  cameraError = false;
  updateAudioSetupErrorMessage(eCameraDevice, false, false);
  checkVideoSettingsChanged(false);
  // Must be stored between the stop and the start: startCameraPreview compares this key with the
  // streaming camera's to decide which capture to open.
  SettingsStores::open(SettingsStores::kUserStore)->setValue("PreviewCameraID", selectedCameraId);
  startCameraPreview();
}

void PreferencesDialog::on_rememberAVSetting_stateChanged(int) {
  checkAudioSettingsChanged();
  checkVideoSettingsChanged(false);
}

// --- Microphone and speaker tests ---------------------------------------------------------------

void PreferencesDialog::startMicrophoneTest() {
  // Only one recorder exists at a time; the former one is let go before the next is created.
  stopMicrophoneTest();
  audioRecorder = AudioTestThread::create<AudioRecorder>(ui->microphonePushButton->text());
  // Queued, so the slots run later from the dialog's event loop and not inside the recorder's
  // emit. on_uninitMicrophone drops the very recorder that sent the signal.
  connect(audioRecorder.get(), &AudioRecorder::sig_microphoneVoulme, this, &PreferencesDialog::on_microphoneVolume,
          Qt::QueuedConnection);
  connect(audioRecorder.get(), &AudioRecorder::sig_recorderComplete, this, &PreferencesDialog::on_uninitMicrophone,
          Qt::QueuedConnection);
  // Recording is requested last, once both signals are connected, so that no early level or end is
  // lost.
  QMetaObject::invokeMethod(audioRecorder.get(), &AudioRecorder::record, Qt::QueuedConnection);
}

void PreferencesDialog::stopMicrophoneTest() {
  audioRecorder.reset();
}

void PreferencesDialog::startSpeakerTest() {
  // Ends a former test and resets the button and the level before a new player is created.
  on_playbackComplete();
  audioPlayer = AudioTestThread::create<AudioPlayer>(ui->speakerPushButton->text());
  connect(audioPlayer.get(), &AudioPlayer::sig_playbackComplete, this, &PreferencesDialog::on_playbackComplete,
          Qt::QueuedConnection);
  QMetaObject::invokeMethod(audioPlayer.get(), &AudioPlayer::play, Qt::QueuedConnection);
}

void PreferencesDialog::on_playButton_clicked() {
  // The meeting may have ended under the open dialog: nothing to test for.
  if (!controller->isInMeeting()) {
    ui->playButton->setEnabled(false);
    return;
  }
  ui->playButton->setEnabled(true);
  // The stop picture in the style sheet means a test is running, so this click ends it.
  if (ui->playButton->styleSheet().contains("ic_stop_test_dark")) {
    setPlayButtonLook(false);
    setLevelImage(ui->speakerLevel, 0);
    on_playbackComplete();
  } else {
    startSpeakerTest();
    // Has to follow startSpeakerTest, which calls on_playbackComplete and thereby sets the play
    // look.
    setPlayButtonLook(true);
  }
}

// Serves both as the slot for the end of playback and as the plain way to stop a test. It may be
// called with no player, where it only resets the level and the button.
void PreferencesDialog::on_playbackComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_playbackComplete");
  audioPlayer.reset();
  setLevelImage(ui->speakerLevel, 0);
  setPlayButtonLook(false);
}

void PreferencesDialog::on_microphoneVolume(double level) {
  const float value = static_cast<float>(level);
  // Exact silence shows picture 0, and any sound above it at least picture 1. A level of 0.5 gives
  // 7.5, cut to 7; a level of 1.0 gives 14, held at 13.
  const int index = value == 0.0f ? 0 : std::min(13, static_cast<int>(value * 13.0f + 1.0f));
  setLevelImage(ui->microphoneLevel, index);
}

void PreferencesDialog::on_uninitMicrophone() { stopMicrophoneTest(); }

// --- Camera results -----------------------------------------------------------------------------

void PreferencesDialog::cameraFailed() {
  // Stopping also puts the preview state back to stopped, which allows checkCameras to try the
  // camera again on a later tick.
  stopCameraPreview();
  cameraError = true;
  updateAudioSetupErrorMessage(eCameraDevice, true, false);
}

void PreferencesDialog::on_cameraCaptureStartComplete(bool success) {
  // A failed start of the meeting's camera concerns this page only while the preview is fed by
  // that camera.
  if (isPreviewCameraStreaming() && !success) cameraFailed();
}

void PreferencesDialog::on_cameraPreviewCaptureStartComplete(bool success) {
  if (!isPreviewCameraStreaming() && !success) cameraFailed();
}

void PreferencesDialog::on_cameraFailure(QString) {
  if (isPreviewCameraStreaming()) cameraFailed();
}

void PreferencesDialog::on_cameraPreviewFailure(QString) {
  if (!isPreviewCameraStreaming()) cameraFailed();
}

// Nothing is left to do when a stop completes, as stopCameraPreview already reset the preview's
// state when it asked for the stop.
void PreferencesDialog::on_cameraCaptureStopComplete() {}
void PreferencesDialog::on_cameraPreviewCaptureStopComplete() {}
