/*
 * Runs the dialog in which microphone, speaker, camera and background are tried before a call.
 * chooseMode() picks the layout, one timer compares the connected devices with the saved names and
 * another feeds the level bars. Failures are kept in the errors flags; updateDeviceErrorMessage()
 * turns them into the banner, and a device error there holds Connect back. Connect stores the
 * choices and hands the call on by signal. Cancel and the destructor go through undoTrials(),
 * which puts the background back and stops the test sound and the camera.
 */
#include "home/computeraudio.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "home/formwiring.h"
#include "home/programlook.h"
#include "home/shareddialogservices.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/windowmanagerclose.h"
#include "shell/writelog.h"
#include "videowindows/backgroundstrip.h"

using SettingsStores::userStore;

namespace {

const char kSelectionStyle[] =
    "QPushButton{background-color:white;border:2px solid white;border-radius:5px;color:rgb(155,155,155);"
    "text-align:left;padding-left:16px;}QToolTip{background:white;color:black;}";
const char kSelectionErrorStyle[] =
    "QPushButton{background-color:white;border:2px solid rgb(240,104,150);border-radius:5px;"
    "color:rgb(240,104,150);text-align:left;padding-left:16px;}QToolTip{background:white;color:black;}";
const char kListStyle[] =
    "QListWidget{background-color:white;border:2px solid white;border-radius:5px;color:rgb(155,155,155);"
    "padding-left:16px;}";
// Height the dialog gains while the banner is open; Cancel and Connect move down by the same
// amount.
const int kBannerGrowth = 50;
// Height of the background row, present only when background replacement is enabled. With it the
// full dialog is 580 + 51 = 631 high; without it the video frame shrinks from 175 to 124.
const int kBackgroundStrip = 51;
// The list shows names shortened to its width less the room of its margins.
const int kListTextMargin = 49;

QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setStyleSheet("color:white;background:transparent;");
  label->setFont(ProgramLook::pixelFont("ArialMT", pixels));
  return label;
}

// The step becomes part of the file name, so step 0 shows sound_test_0.png. A picture is needed
// for each value that DeviceMessages::levelStep() can return.
QString levelStyle(int step) {
  return QString("QPushButton {border: none;background-image: url(:/Images/images/sound_test_%1.png);"
                 "background-repeat: no-repeat;background-position: center center;}")
      .arg(step);
}

// isSoundTestPlaying() searches the style for "ic_stop_test", so this name may appear in the
// playing style alone. Renaming the picture means changing that test too.
QString playStyle(bool playing) {
  return playing ? ProgramLook::imageButtonStyle({"ic_stop_test_hover", "ic_stop_test", QString(), true})
                 : ProgramLook::imageButtonStyle({"ic_play_test_hover", "ic_play_test", QString(), true});
}

// The width is in pixels and measured with the widget's own font, so the font has to be set
// before. The result may have lost its end and is for display only.
QString shortened(const QWidget *widget, const QString &name, int width) {
  return QFontMetrics(widget->font()).elidedText(name, Qt::ElideRight, width);
}

// The video switch: a rounded groove, grey with the white handle at the
// left while off, green with the handle at the right while on.
QString switchStyle(bool on) {
  return QString("QSlider::groove:horizontal{background:%1;border:1px solid %1;height:18px;border-radius:10px;"
                 "margin:0px;}"
                 "QSlider::handle:horizontal{background:white;border:none;width:16px;margin:1px;"
                 "border-radius:8px;}QToolTip{background:white;color:black;}")
      .arg(on ? "#39b54a" : "#c5d0de");
}

// The video switch turns over on a click anywhere on it and on Space while it
// has the keyboard, as a switch does. A slider of two values would only move
// a page towards the click: a click on the handle, or on the half it already
// stands in, did nothing. A disabled switch stays as it is, and a release
// off the switch changes nothing.
class SwitchToggle : public QObject {
 public:
  // The filter is a child of the slider and is deleted with it, so the creator needs to keep no
  // pointer.
  explicit SwitchToggle(QSlider *slider) : QObject(slider), slider(slider) { slider->installEventFilter(this); }

  bool eventFilter(QObject *, QEvent *event) override {
    switch (event->type()) {
      // Swallowed so that QSlider neither moves by a page nor starts a drag; with the mouse the
      // switch turns at the release alone.
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return true;
      case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && slider->rect().contains(mouse->pos())) turnOver();
        return true;
      }
      case QEvent::KeyPress:
        // Other keys go on to QSlider, so the arrow keys still move the value in its usual way.
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space) return false;
        turnOver();
        return true;
      default:
        return false;
    }
  }

 private:
  // Goes to the end the switch does not stand at. setValue() emits valueChanged, so a click or
  // Space takes the same path as other changes of the value.
  void turnOver() {
    if (!slider->isEnabled()) return;
    slider->setValue(slider->value() == slider->minimum() ? slider->maximum() : slider->minimum());
  }

  QSlider *slider;
};

}  // namespace

// The order counts: chooseMode() needs the finished form, and the background settings must be read
// before anything is tried, because undoTrials() writes these copies back. The timers start last,
// when the first check of the devices is done.
ComputerAudio::ComputerAudio(QWidget *parent, bool isAudioCall, bool isVideoCall)
    : QDialog(parent), controller(PlixConference::getInstance()) {
  ProgramLook::loadImages();
  buildForm();

  chooseMode(isAudioCall, isVideoCall);
  {
    // The inner block ends the use of the settings here, before checkSavedDevices() opens them
    // again.
    auto store = userStore();
    initialBackgroundType = store->value("BackgroundReplacementType").toString();
    initialBackgroundImage = store->value("BackgroundReplacementImage").toString();
    cameraId = store->value("CameraID").toString();
  }
  // An own picture tried here and not kept goes back to this copy.
  keepCustomBackgroundCopy();
  connectCamera();
  // isHidden() is asked rather than isVisible(), because the dialog is not on screen during
  // construction and isVisible() would be false for its children whatever the mode.
  if (videoCall && !videoFrame->isHidden()) restoreSavedCamera();
  if (!videoOnly) checkSavedDevices();
  // The flag is set before the call, since the message is composed from the flags.
  if (videoCall && !videoFrame->isHidden() && controller->getCameraCount() == 0) {
    errors.camera = true;
    updateDeviceErrorMessage(eCameraDevice, true, true);
  }

  deviceStatusTimer = new QTimer(this);
  connect(deviceStatusTimer, &QTimer::timeout, this, &ComputerAudio::on_audioVideoDeviceStatus);
  deviceStatusTimer->start(Timings::instance().computerAudioDeviceCheckMs);
  // A video-only dialog shows no level bars and so gets no level timer; stopTimers() passes over a
  // null one.
  if (!videoOnly) {
    levelTimer = new QTimer(this);
    connect(levelTimer, &QTimer::timeout, this, &ComputerAudio::on_audioDeviceVolumeUpdate);
    levelTimer->start(Timings::instance().computerAudioLevelMs);
  }
  if (audioCall) logDeviceLists();
  connect(controller, &PlixConference::sig_playbackComplete, this, &ComputerAudio::on_playbackComplete);
  microphone.arrow->setFocus();
  SharedDialogServices::instance().place(this);
}

// An end without Cancel or Connect (the bar dismisses the dialog with the
// meeting's pop-ups) undoes what the dialog tried as Cancel does.
ComputerAudio::~ComputerAudio() {
  // The timers go first, so no poll comes in between. After Connect or Cancel the choices are
  // settled and undoTrials() returns at once.
  stopTimers();
  undoTrials();
}

// Creates the widgets once, many at provisional places; chooseMode() then moves, shows or hides
// them for the mode. The signals are connected near the end, so the first values set here reach no
// slot.
void ComputerAudio::buildForm() {
  setObjectName("ComputerAudio");
  setWindowTitle(QString());
  resize(450, 700);
  backgroundFrame = FormWiring::makeFramelessPanel(this, ProgramLook::panelStyle(0));

  closeButton = FormWiring::flatButton(this, "closeButton", QRect(426, 12, 10, 10));
  closeButton->setStyleSheet(ProgramLook::imageButtonStyle({"close", "close_hover", QString(), false}));
  closeButton->setToolTip("Close");
  closeButton->setFocusPolicy(Qt::NoFocus);
  title = whiteLabel(this, "title", QRect(24, 24, 402, 30), QString(), 25);

  // The speaker row is 349 wide instead of 402: it ends at 24 + 349 = 373 and leaves room for the
  // play button at 391.
  buildDeviceSection(microphone, "mic", "Microphone", 70, 402);
  buildDeviceSection(speaker, "spk", "Speakers", 160, 349);
  // The tool tips of the arrows serve twice: showSelectionToolTip() copies them to the selection
  // button while no device is chosen or the chosen one is missing.
  microphone.selection->setText("Select microphone");
  microphone.arrow->setToolTip("Select microphone");
  speaker.selection->setText("Select speaker");
  speaker.arrow->setToolTip("Select speaker");
  playAudio = FormWiring::flatButton(this, "playAudio", QRect(391, 188, 35, 35));
  // Gives the button its first look, which isSoundTestPlaying() reads as "not playing".
  setPlayLook(false);

  buildVideoSection();

  rememberSetting = new QCheckBox("Remember this setting", this);
  rememberSetting->setObjectName("rememberSetting");
  rememberSetting->setFont(ProgramLook::pixelFont("ArialMT", 14));
  rememberSetting->setStyleSheet(ProgramLook::darkCheckBoxStyle());
  rememberSetting->setGeometry(24, 600, 300, 24);
  cancelButton = FormWiring::flatButton(this, "cancelButton", QRect(60, 635, 155, 40));
  cancelButton->setStyleSheet(ProgramLook::imageButtonStyle({"cancel", "cancel_hover", "cancel_pressed", true}));
  cancelButton->setToolTip("Cancel");
  connectButton = FormWiring::flatButton(this, "connectButton", QRect(235, 635, 155, 40));
  setConnectEnabled(true);

  errorFrame = new QFrame(this);
  errorFrame->setObjectName("errorFrame");
  errorFrame->setStyleSheet(".QFrame{background-color: rgb(238,75,130); border-radius: 5px;}");
  errorFrame->resize(400, 30);
  errorIcon = FormWiring::flatButton(errorFrame, "errorIcon", QRect(8, 3, 24, 24));
  errorIcon->setFocusPolicy(Qt::NoFocus);
  errorLabel = whiteLabel(errorFrame, "errorText", QRect(40, 7, 350, 16), "No Connection with selected speakers.", 14);
  // An explicit hide() keeps the banner from appearing with the dialog. Its hidden state is also
  // what setDialogHeight() and setBannerOpen() take as "closed".
  errorFrame->hide();

  // The lists open over what lies below them.
  for (QListWidget *list : {microphone.list, speaker.list}) list->raise();

  WindowManagerClose::route(this, &ComputerAudio::on_closeButton_clicked);
  FormWiring::connectClicks(this, {{closeButton, &ComputerAudio::on_closeButton_clicked},
                                   {cancelButton, &ComputerAudio::on_cancelButton_clicked},
                                   {connectButton, &ComputerAudio::on_connectButton_clicked},
                                   {playAudio, &ComputerAudio::on_playAudio_clicked},
                                   {microphone.arrow, &ComputerAudio::on_micArrowButton_clicked},
                                   {microphone.selection, &ComputerAudio::on_micSelectionButton_clicked},
                                   {speaker.arrow, &ComputerAudio::on_spkArrowButton_clicked},
                                   {speaker.selection, &ComputerAudio::on_spkSelectionButton_clicked}});
  connect(microphone.list, &QListWidget::itemClicked, this, &ComputerAudio::on_micListWidget_itemClicked);
  connect(speaker.list, &QListWidget::itemClicked, this, &ComputerAudio::on_spkListWidget_itemClicked);
  connect(videoSelectionSwitch, &QSlider::valueChanged, this, &ComputerAudio::on_videoSelectionSwitch_valueChanged);
  FormWiring::chainTabOrder({microphone.arrow, speaker.arrow, playAudio, rememberSetting, cancelButton, connectButton});
}

// Builds one row from its top edge. For top 70 the button lies at 95 and ends at 137, where the
// list opens, so an open list covers the level bar at 141.
void ComputerAudio::buildDeviceSection(DeviceSection &section, const char *prefix, const QString &caption, int top,
                                       int width) {
  const QString name(prefix);
  section.caption = whiteLabel(this, qPrintable(name + "Title"), QRect(24, top, 200, 20), caption, 15);
  section.selection = FormWiring::flatButton(this, qPrintable(name + "SelectionButton"), QRect(24, top + 25, width, 42));
  section.selection->setFont(ProgramLook::pixelFont("ArialMT", 16));
  section.selection->setStyleSheet(kSelectionStyle);
  // Lies within the right end of the selection button. Being created after it, the arrow is
  // stacked above it and gets its own clicks.
  section.arrow = FormWiring::flatButton(this, qPrintable(name + "ArrowButton"), QRect(24 + width - 30, top + 39, 15, 15));
  section.arrow->setStyleSheet(ProgramLook::imageButtonStyle({"arrow_dark", QString(), QString(), true}));
  section.level = FormWiring::flatButton(this, qPrintable(name + "Level"), QRect(24, top + 71, 402, 4));
  section.level->setFocusPolicy(Qt::NoFocus);
  showLevel(section.level, 0);
  section.list = new QListWidget(this);
  section.list->setObjectName(name + "ListWidget");
  section.list->setGeometry(24, top + 67, width, 60);
  section.list->setFont(ProgramLook::pixelFont("ArialMT", 16));
  section.list->setStyleSheet(kListStyle);
  section.list->setFocusPolicy(Qt::NoFocus);
  section.list->hide();
}

void ComputerAudio::buildVideoSection() {
  switchCaption = whiteLabel(this, "switchCaption", QRect(24, 252, 250, 20), "Use video in this meeting", 13);
  videoSelectionSwitch = new QSlider(Qt::Horizontal, this);
  videoSelectionSwitch->setObjectName("videoSelectionSwitch");
  videoSelectionSwitch->setRange(0, 1);
  videoSelectionSwitch->setGeometry(390, 250, 36, 20);
  // Turns the two-valued slider into a switch; the slider owns the filter.
  new SwitchToggle(videoSelectionSwitch);
  videoCaption = whiteLabel(this, "videoCaption", QRect(24, 285, 200, 20), "Video", 15);
  videoFrame = new QFrame(this);
  videoFrame->setObjectName("videoFrame");
  videoFrame->setGeometry(24, 310, 402, 175);
  // The camera widgets are children of the frame, so they move and hide with it. The switch and
  // its caption are not, because they stay in view while the section is hidden.
  cameraSelectionButton = FormWiring::flatButton(videoFrame, "cameraSelectionButton", QRect(0, 0, 232, 42));
  cameraSelectionButton->setFont(ProgramLook::pixelFont("ArialMT", 16));
  cameraSelectionButton->setStyleSheet(kSelectionStyle);
  cameraSelectionButton->setText("Select camera");
  noCameraLabel = new QLabel("No camera selected", videoFrame);
  noCameraLabel->setObjectName("noCameraLabel");
  noCameraLabel->setGeometry(256, 45, 146, 20);
  noCameraLabel->setAlignment(Qt::AlignCenter);
  noCameraLabel->setWordWrap(true);
  noCameraLabel->setFont(ProgramLook::pixelFont("ArialMT", 12));
  noCameraLabel->setStyleSheet("color:rgb(155,155,155);background:transparent;");
  whiteLabel(videoFrame, "backgroundCaption", QRect(0, 120, 200, 20), "Custom Background", 15);
}

// Cuts the requested media down to what the meeting allows and derives the layout from the rest.
// Audio with video gives 580, or 631 with the background row; audio with video still allowed gives
// 457 and a switch that is off; audio alone gives 409; video alone gives 339, or 390 with the row.
void ComputerAudio::chooseMode(bool isAudioCall, bool isVideoCall) {
  const bool videoAllowed = controller->isVideoAllowed();
  const bool audio = isAudioCall && controller->isVoipEnabled();
  const bool video = isVideoCall && videoAllowed;
  backgroundEnabled = controller->isBackgroundReplacementEnabled();
  TRACE_LOG(LOG_SEVERITY_INFO, "isAudioCall[%d] isVideoCall[%d] isVideoEnabled[%d]", isAudioCall, isVideoCall,
            videoAllowed);
  const int strip = backgroundEnabled ? kBackgroundStrip : 0;
  // Kept in a member because the switch handler needs it when video is turned on later.
  heightWithVideo = 580 + strip;
  int height = 0;
  bool displaySlider = false, sliderOn = false;
  if (audio && video) {
    height = heightWithVideo;
    displaySlider = sliderOn = true;
  } else if (audio && videoAllowed) {
    height = 457;
    displaySlider = true;
  } else if (audio) {
    height = 409;
  } else if (video) {
    height = 339 + strip;
  }
  videoOnly = video && !audio;
  audioCall = audio;
  videoCall = video;
  // The switch is locked in one case: it is shown, starts off, and the controller already reports
  // active video.
  const bool sliderEnabled = !(displaySlider && !sliderOn && controller->isVideoActive());
  TRACE_LOG(LOG_SEVERITY_INFO, "dialogHeight[%d] isDisplaySlider[%d] defaultVideoSliderPos[%d] videoSliderEnable[%d]",
            height, displaySlider, sliderOn, sliderEnabled);
  // Setting the first value must not run the valueChanged handler, which would apply a video
  // selection and disable Connect. The look is therefore set by hand below.
  videoSelectionSwitch->blockSignals(true);
  // A video-only dialog hides the switch but still sets it to 1, because later code reads the
  // value as the choice of video.
  videoSelectionSwitch->setValue(sliderOn || videoOnly ? 1 : 0);
  videoSelectionSwitch->blockSignals(false);
  showSwitchLook(videoSelectionSwitch->value() == 1);
  videoSelectionSwitch->setEnabled(sliderEnabled);
  displaySliderAndVideoControl(audio && video, height, audio && !displaySlider, videoOnly, displaySlider);
}

// Lays the dialog out for one mode and reads the switch itself, so the switch must have its value
// before the call. The video-only branch hides the audio rows and moves the section up; the other
// branch does not reverse this.
void ComputerAudio::displaySliderAndVideoControl(bool audioAndVideo, int heightOfDialog, bool onlyAudio,
                                                 bool onlyVideo, bool displaySlider) {
  TRACE_LOG(LOG_SEVERITY_INFO, "displaySliderAndVideoControl %d heightOfDialog onlyAudio %d onlyVideo %d displaySlider %d",
            heightOfDialog, onlyAudio, onlyVideo, displaySlider);
  setDialogHeight(heightOfDialog);
  const bool sliderOn = videoSelectionSwitch->value() == 1;
  if (onlyVideo) {
    title->setText("Computer Video Settings");
    for (DeviceSection *section : {&microphone, &speaker})
      for (QWidget *widget : std::initializer_list<QWidget *>{section->caption, section->selection, section->arrow,
                                                              section->level, section->list})
        widget->hide();
    playAudio->hide();
    // The section takes the audio rows' place, close enough under the title
    // for the background strip to end above "Remember this setting".
    videoCaption->move(24, 62);
    videoFrame->move(24, 86);
  } else {
    title->setText(onlyAudio ? "Computer Audio Settings" : "Computer Audio / Video Settings");
  }
  if (!audioAndVideo && !onlyAudio && !onlyVideo && !displaySlider) title->clear();
  switchCaption->setVisible(displaySlider);
  videoSelectionSwitch->setVisible(displaySlider);
  // The section follows the switch where there is one, and is always shown in a video-only dialog.
  const bool sectionShown = onlyVideo || (displaySlider && sliderOn);
  videoCaption->setVisible(sectionShown);
  videoFrame->setVisible(sectionShown);
  videoFrame->resize(402, backgroundEnabled ? 175 : 175 - kBackgroundStrip);
}

// height is meant without the banner, whose room is added here. For 457 the check box lies at 357
// and the buttons at 392. With the banner open the dialog is 507 high, the buttons lie at 442 and
// the banner at 397, between the two.
void ComputerAudio::setDialogHeight(int height) {
  const int banner = !errorFrame->isHidden() ? kBannerGrowth : 0;
  resize(450, height + banner);
  backgroundFrame->resize(size());
  rememberSetting->move(24, height - 100);
  cancelButton->move(60, height + banner - 65);
  connectButton->move(235, height + banner - 65);
  errorFrame->move(25, connectButton->y() - 45);
}

// Replaces the call kinds that chooseMode() derived from the request. Connect hands the action on
// unchanged in its signal.
void ComputerAudio::setConnectAction(eConnectAction action, bool audio, bool video) {
  TRACE_LOG(LOG_SEVERITY_INFO, " ConnectType[%d] audioCall [%d] videoCall [%d]", int(action), audio, video);
  connectAction = action;
  audioCall = audio;
  videoCall = video;
}

// The saved microphone and speaker when the dialog opens: both selected when
// both exist, else named in the banner as missing.
void ComputerAudio::checkSavedDevices() {
  auto store = userStore();
  const QString mic = store->value("MicDevName").toString(), spk = store->value("SpkDevName").toString();
  store.reset();
  // With no name saved nothing can be missing, so this is no error; the sound test is off because
  // no device has been chosen.
  if (mic.isEmpty() && spk.isEmpty()) {
    playAudio->setEnabled(false);
    return;
  }
  showDeviceName(microphone, mic);
  showDeviceName(speaker, spk);
  // Here and in the checks below, -3 from getDevIDOfDevice() is taken as "this device is not
  // present".
  const int micId = controller->getDevIDOfDevice(mic, true), spkId = controller->getDevIDOfDevice(spk, false);
  errors.microphone = micId == -3;
  errors.speaker = spkId == -3;
  if (!errors.microphone && !errors.speaker) {
    controller->setDefaultAudioDevice(micId, spkId, true);
    updateDeviceErrorMessage(eMicrophoneDevice, false, false);
    updateDeviceErrorMessage(eSpeakerDevice, false, false);
    return;
  }
  const eDeviceErrorType kind = errors.microphone && errors.speaker ? eMicrophoneSpeakerDevice
                                : errors.microphone                 ? eMicrophoneDevice
                                                                    : eSpeakerDevice;
  updateDeviceErrorMessage(kind, true, true);
}

void ComputerAudio::logDeviceLists() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Microphone - ");
  for (const bool input : {true, false}) {
    if (!input) TRACE_LOG(LOG_SEVERITY_INFO, "Speaker - ");
    const QList<AudioDeviceEntry> devices = controller->getAudioDevicesList(input);
    for (int i = 0; i < devices.size(); ++i)
      TRACE_LOG(LOG_SEVERITY_INFO, "%d: Name - %s Input Channels - %d Output Channels - %d Default Sample Rate - %d", i,
                devices[i].name.toUtf8().constData(), devices[i].inputChannels, devices[i].outputChannels,
                devices[i].defaultSampleRate);
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Camera - ");
  const QList<CameraInfo> cameras = controller->getCameraList();
  for (int i = 0; i < cameras.size(); ++i)
    TRACE_LOG(LOG_SEVERITY_INFO, "%d: %s %s", i, cameras.at(i).id, cameras.at(i).name);
}

// Keeps the whole name in the section and shows a shortened one, so lookups and settings must use
// section.name and not the button's text. The microphone button has 402 - 49 = 353 px for the
// name, the speaker button 300.
void ComputerAudio::showDeviceName(DeviceSection &section, const QString &name) {
  section.name = name;
  section.selection->setText(shortened(section.selection, name, section.selection->width() - kListTextMargin));
  // The section is recognised by its address, so this works for the two members but not for a
  // copy.
  showSelectionToolTip(section, &section == &microphone ? errors.microphone : errors.speaker);
}

// The whole name of the chosen device; while the device is missing (or none
// is chosen) what the button is for.
void ComputerAudio::showSelectionToolTip(DeviceSection &section, bool error) {
  section.selection->setToolTip(error || section.name.isEmpty() ? section.arrow->toolTip() : section.name);
}

// --- Device lists --------------------------------------------------------------

bool ComputerAudio::fillDeviceList(DeviceSection &section, bool isInput, const QString &savedName) {
  // Rebuilds the list from the controller's devices and reports whether savedName is among them.
  // clear() deletes the old items, so no item pointer may be kept across this call.
  section.list->clear();
  bool found = false;
  const QList<AudioDeviceEntry> devices = controller->getAudioDevicesList(isInput);
  for (const AudioDeviceEntry &device : devices) {
    auto *item = new QListWidgetItem(shortened(section.list, device.name, section.list->width() - kListTextMargin));
    // The visible text may be shortened, so the whole name travels in the item's data, where
    // chooseDevice() reads it.
    item->setData(Qt::UserRole, device.name);
    item->setToolTip(device.name);
    section.list->addItem(item);
    found = found || device.name == savedName;
  }
  // A single device gets a list of one row; more share the height of 60 and scroll.
  section.list->resize(section.list->width(), devices.size() == 1 ? 33 : 60);
  return found;
}

// The other lists are hidden first, so opening one closes the rest. A second click on the same
// arrow closes its list.
void ComputerAudio::toggleDeviceList(DeviceSection &open, DeviceSection &other, bool isInput) {
  other.list->hide();
  cameraListWidget->hide();
  if (!open.list->isHidden()) {
    open.list->hide();
    return;
  }
  open.list->raise();
  // The list is filled anew at each opening. The fill is the left operand, so it runs before
  // count() looks at the items; an empty list stays closed.
  if (fillDeviceList(open, isInput, open.name) || open.list->count() > 0) open.list->show();
}

void ComputerAudio::on_micArrowButton_clicked() { toggleDeviceList(microphone, speaker, true); }

void ComputerAudio::on_micSelectionButton_clicked() {
  // Hands the focus to the arrow, the one button of the row that is in the tab order.
  microphone.arrow->setFocus();
  on_micArrowButton_clicked();
}

void ComputerAudio::on_spkArrowButton_clicked() { toggleDeviceList(speaker, microphone, false); }

void ComputerAudio::on_spkSelectionButton_clicked() {
  speaker.arrow->setFocus();
  on_spkArrowButton_clicked();
}

void ComputerAudio::chooseDevice(DeviceSection &section, QListWidgetItem *item, const char *key) {
  section.list->hide();
  showDeviceName(section, item->data(Qt::UserRole).toString());
  // Saved at once, because the device poll and the speaker's level update read the chosen name
  // from the settings and not from the section.
  userStore()->setValue(key, section.name);
}

// The clicked microphone comes from the device list, so it is the speaker that is looked up again.
// Recording stops before the new pair is set.
void ComputerAudio::on_micListWidget_itemClicked(QListWidgetItem *item) {
  chooseDevice(microphone, item, "MicDevName");
  controller->stopRecord();
  const int micId = controller->getDevIDOfDevice(microphone.name, true);
  const int spkId = controller->getDevIDOfDevice(speaker.name, false);
  controller->setDefaultAudioDevice(micId, spkId, true);
  errors.speaker = spkId == -3;
  updateDeviceErrorMessage(eSpeakerDevice, errors.speaker, false);
}

void ComputerAudio::on_spkListWidget_itemClicked(QListWidgetItem *item) {
  chooseDevice(speaker, item, "SpkDevName");
  const QString mic = userStore()->value("MicDevName").toString();
  // As with a clicked microphone, the other device is checked. An error of the speaker itself is
  // left to the next poll, where followDevice() clears it once the device is found.
  errors.microphone = controller->getDevIDOfDevice(mic, true) == -3;
  updateDeviceErrorMessage(eMicrophoneDevice, errors.microphone, false);
}

// --- Device poll and levels ----------------------------------------------------------

void ComputerAudio::on_audioVideoDeviceStatus() {
  // The camera is polled in each mode, the audio devices only where the dialog has audio rows.
  pollCamera();
  if (videoOnly) return;
  // Comes before the count and the lists are read, so that a device plugged in since the last poll
  // can appear in them.
  controller->refreshAudioDevices();
  auto store = userStore();
  const QString mic = store->value("MicDevName").toString(), spk = store->value("SpkDevName").toString();
  store.reset();
  const int count = controller->getAudioDevCount();
  // Refills both lists at each poll, open or not, and learns on the way whether the saved devices
  // are present.
  const bool micFound = fillDeviceList(microphone, true, mic);
  const bool spkFound = fillDeviceList(speaker, false, spk);
  followDevice(spkFound, errors.speaker, eSpeakerDevice);
  followDevice(micFound, errors.microphone, eMicrophoneDevice);
  // Runs after followDevice(), so the wording for "no device at all" replaces that for one missing
  // device. A count of 0 stands for neither kind, -1 for no microphone and -2 for no speaker;
  // other counts leave the result of followDevice() as it is.
  if (count == 0) {
    showDeviceName(microphone, mic);
    showDeviceName(speaker, spk);
    playAudio->setEnabled(false);
    errors.microphone = errors.speaker = true;
    updateDeviceErrorMessage(eMicrophoneSpeakerDevice, true, true);
  } else if (count == -1) {
    errors.microphone = true;
    updateDeviceErrorMessage(eMicrophoneDevice, true, true);
    showDeviceName(microphone, mic);
  } else if (count == -2) {
    errors.speaker = true;
    updateDeviceErrorMessage(eSpeakerDevice, true, true);
    showDeviceName(speaker, spk);
    playAudio->setEnabled(false);
  }
}

// Compares the poll with the last known state. A missing device raises its error again at each
// poll, a present one without an error changes nothing, and one that has come back is selected
// again. flag refers to a member of errors and must be changed before updateDeviceErrorMessage(),
// which works from those flags.
void ComputerAudio::followDevice(bool found, bool &flag, eDeviceErrorType kind) {
  if (!found) {
    flag = true;
    updateDeviceErrorMessage(kind, true, false);
    return;
  }
  if (!flag) return;
  // The device went away in between, so the saved pair has to be handed to the controller once
  // more.
  reapplySavedDevices();
  flag = false;
  updateDeviceErrorMessage(kind, false, false);
}

void ComputerAudio::reapplySavedDevices() {
  auto store = userStore();
  controller->setDefaultAudioDevice(controller->getDevIDOfDevice(store->value("MicDevName").toString(), true),
                                    controller->getDevIDOfDevice(store->value("SpkDevName").toString(), false),
                                    false);
}

void ComputerAudio::on_audioDeviceVolumeUpdate() {
  const int count = controller->getAudioDevCount();
  if (count == 0) {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "There is no microphone and speaker available");
    return;
  }
  if (count == -1) {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "There is no microphone connected");
  } else if (!microphone.name.isEmpty() && controller->getDevIDOfDevice(microphone.name, true) != -3) {
    // Reached only while the named microphone is present. For a missing one, displayErrorMessage()
    // sets the bar to 0.
    showLevel(microphone.level, DeviceMessages::levelStep(controller->getAudioInputLevel()));
  }
  // The speaker's bar moves only during the sound test. Once the test is off this returns early,
  // so on_playAudio_clicked() and on_playbackComplete() set the bar back to 0 themselves.
  if (errors.speaker || !isSoundTestPlaying()) return;
  if (count == -2) {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "There is no speaker connected");
  } else if (controller->getDevIDOfDevice(userStore()->value("SpkDevName").toString(), false) != -3) {
    showLevel(speaker.level, DeviceMessages::levelStep(controller->getAudioOutputLevel()));
  }
}

void ComputerAudio::showLevel(QPushButton *bar, int step) { bar->setStyleSheet(levelStyle(step)); }

// --- Sound test --------------------------------------------------------------------

bool ComputerAudio::isSoundTestPlaying() const { return playAudio->styleSheet().contains("ic_stop_test"); }

// Sets the state as well as the look, because isSoundTestPlaying() has nothing but this style to
// go by. Call it when playback has really started or ended.
void ComputerAudio::setPlayLook(bool playing) {
  playAudio->setStyleSheet(playStyle(playing));
  playAudio->setToolTip(playing ? "Stop" : "Play");
}

void ComputerAudio::on_playAudio_clicked() {
  // The same button starts and stops the test, told apart by its present look.
  if (isSoundTestPlaying()) {
    setPlayLook(false);
    showLevel(speaker.level, 0);
    controller->stopWavFilePlayback();
    return;
  }
  const int micId = controller->getDevIDOfDevice(microphone.name, true);
  const int spkId = controller->getDevIDOfDevice(speaker.name, false);
  // Selected before playing, so the test uses the devices named in the dialog. If one of them is
  // missing, the selection stays as it was.
  if (micId != -3 && spkId != -3) controller->setDefaultAudioDevice(micId, spkId, true);
  // playWaveFile() takes a C string, so the path is converted to the local 8-bit encoding. The
  // named QByteArray keeps the bytes alive during the call.
  const QByteArray path = (AppPaths::programFolder() + "/resource/input.8.wav").toLocal8Bit();
  // A sample that cannot be played leaves the button as it was.
  if (controller->playWaveFile(path.constData()) == 0) setPlayLook(true);
}

// The sample has run to its end: the button goes back to "Play", so the next click starts the test
// again instead of stopping it.
void ComputerAudio::on_playbackComplete() {
  showLevel(speaker.level, 0);
  controller->stopWavFilePlayback();
  setPlayLook(false);
}

void ComputerAudio::stopSoundTest() {
  if (isSoundTestPlaying()) setPlayLook(false);
  // Called whatever the look says; only the change of the look depends on it.
  controller->stopWavFilePlayback();
}

// --- Video switch ----------------------------------------------------------------------

void ComputerAudio::on_videoSelectionSwitch_valueChanged(int value) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_videoSelectionSwitch_valueChanged %d", value);
  const bool on = value == 1;
  showSwitchLook(on);
  // A camera that is no longer wanted must not hold Connect back. The flag goes first, because the
  // banner is rebuilt from the flags that remain.
  if (!on && errors.camera) {
    errors.camera = false;
    updateDeviceErrorMessage(eCameraDevice, false, false);
  }
  // With video, Connect waits for the camera. Disabling comes before applyVideoSelection(), so a
  // Connect enabled during that call is not switched off again.
  if (on) setConnectEnabled(false);
  // 457 is the height chooseMode() uses for audio with the switch off, so both ways to this state
  // look the same.
  applyVideoSelection(on, on ? heightWithVideo : 457);
  // Without video Connect waits for no camera, also one that had not started yet.
  if (!on && !errors.anyDevice()) setConnectEnabled(true);
}

void ComputerAudio::showSwitchLook(bool on) {
  videoSelectionSwitch->setStyleSheet(switchStyle(on));
  // The tool tip names what the next click does, hence "Video OFF" while video is on.
  videoSelectionSwitch->setToolTip(on ? "Video OFF" : "Video ON");
}

// --- Connect and cancel ------------------------------------------------------------

void ComputerAudio::on_connectButton_clicked() {
  // Video turned on after the dialog opened is added to the call here. Without a camera id the
  // next line takes video out again, also when it was asked for from the start.
  if (!videoCall && !videoFrame->isHidden() && videoSelectionSwitch->value() == 1) videoCall = true;
  if (cameraId.isEmpty()) videoCall = false;
  TRACE_LOG(LOG_SEVERITY_INFO, "on_connectButton_clicked videoCallConeect  [%d] audioCallConnect [%d]", videoCall,
            audioCall);
  const bool remember = rememberSetting->isChecked();
  auto store = userStore();
  if (audioCall) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Audio call starting");
    logDeviceLists();
    controller->updateAudioIcon(AudioConferencing::eIconComputerConnecting);
    showLevel(speaker.level, 0);
    stopSoundTest();
    // Written at each Connect, as 0 too, so clearing the check box ends the remembering. The
    // "Saved" values are overwritten only when it is checked and otherwise keep what they had.
    store->setValue("RememberAudioDevice", remember ? 1 : 0);
    store->setValue("RememberVideoSelection", remember ? 1 : 0);
    if (remember) {
      store->setValue("SavedMicDevName", microphone.name);
      store->setValue("SavedSpkDevName", speaker.name);
      store->setValue("SavedVideoSelection", videoSelectionSwitch->value());
    }
    // Written whether remembered or not: these two keys name the devices in use, and the ids below
    // are looked up from them.
    store->setValue("MicDevName", microphone.name);
    store->setValue("SpkDevName", speaker.name);
    controller->setDefaultAudioDevice(controller->getDevIDOfDevice(store->value("MicDevName").toString(), true),
                                      controller->getDevIDOfDevice(store->value("SpkDevName").toString(), false),
                                      false);
  }
  if (videoCall) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Video call starting");
    const QString cameraName = controller->getCameraNameFromID(cameraId);
    store->setValue("CameraID", cameraId);
    store->setValue("CameraName", cameraName);
    controller->setStreamingCameraID(cameraId);
    store->setValue("RememberVideoDevice", remember ? 1 : 0);
    if (remember) {
      store->setValue("SavedCameraID", cameraId);
      store->setValue("SavedCameraName", cameraName);
      // The background was stored when it was chosen, so the remembered copy is taken from the
      // current keys.
      store->setValue("SavedBackgroundReplacementType", store->value("BackgroundReplacementType"));
      store->setValue("SavedBackgroundReplacementImage", store->value("BackgroundReplacementImage"));
    }
  }
  // The settings are released before the signal lets others act on the choices.
  store.reset();
  stopTimers();
  // The call takes the running camera and the chosen background over.
  choicesSettled = true;
  // choicesSettled is set before the signal and close(), so undoTrials() in the destructor returns
  // at once and leaves the camera running for the call.
  emit sig_closeAudioSettingsStartCall(connectAction, audioCall, videoCall);
  close();
}

// Also the end of the close button and of the window manager's close. undoTrials() marks the
// choices as settled, so the destructor does not undo them a second time.
void ComputerAudio::on_cancelButton_clicked() {
  undoTrials();
  hideErrorMessage();
  stopTimers();
  emit sig_closeComputerAudioSettingsDialog();
  close();
}

// Works once; later calls return at the flag. It covers the background, the test sound and the
// camera, while the device names stored by chooseDevice() stay.
void ComputerAudio::undoTrials() {
  if (choicesSettled) return;
  choicesSettled = true;
  {
    auto store = userStore();
    store->setValue("BackgroundReplacementType", initialBackgroundType);
    store->setValue("BackgroundReplacementImage", initialBackgroundImage);
  }
  restoreCustomBackground();
  stopSoundTest();
  stopCamera();
}

void ComputerAudio::on_closeButton_clicked() { on_cancelButton_clicked(); }

void ComputerAudio::stopTimers() {
  // Goes through the addresses of the members so that the members themselves become null. The
  // destructor calls this again after Connect or Cancel and then finds nothing to stop.
  for (QTimer **timer : {&levelTimer, &deviceStatusTimer}) {
    if (!*timer) continue;
    (*timer)->stop();
    // Deleted at once and not by deleteLater(), so this must not run inside a timeout handler of
    // these timers.
    delete *timer;
    *timer = nullptr;
  }
}

// --- Banner ------------------------------------------------------------------------------

void ComputerAudio::updateDeviceErrorMessage(eDeviceErrorType kind, bool setError, bool noDeviceAvailable) {
  // With no failure left the banner closes. Callers have to change the flags first, since the
  // flags and not the arguments decide this.
  if (!errors.anyDevice() && !errors.pictureRefused()) {
    errorText.clear();
    hideErrorMessage();
    return;
  }
  // Errors of devices the present mode does not use are dropped. This can leave no flag set, in
  // which case displayErrorMessage() closes the banner.
  if (errors.camera && videoFrame->isHidden()) errors.camera = false;
  if (videoOnly) errors.microphone = errors.speaker = false;
  // A new error composes the text from all the flags, and kind plays no part. When an error ends,
  // kind says which device's part to take out of the present text.
  if (setError) {
    errorText = DeviceMessages::compose(errors, noDeviceAvailable);
    if (DeviceMessages::namesSpeaker(errorText)) controller->stopWavFilePlayback();
    if (DeviceMessages::namesMicrophone(errorText)) controller->stopRecord();
  } else {
    // With no device failing any more, what remains to say is a refused
    // picture's warning: the last device's own message has nothing to drop.
    errorText = errors.anyDevice() ? DeviceMessages::withoutDevice(errorText, kind)
                                   : DeviceMessages::compose(errors, false);
    if (kind == eMicrophoneDevice) controller->stopRecord();
    if (kind == eSpeakerDevice) controller->stopWavFilePlayback();
  }
  displayErrorMessage();
}

void ComputerAudio::displayErrorMessage() {
  if (!errors.anyDevice()) {
    if (!errors.pictureRefused()) {
      hideErrorMessage();
      return;
    }
    // A warning alone does not hold Connect back, as a device error did.
    if (!connectButton->isEnabled()) setConnectEnabled(true);
  }
  setBannerOpen(true);
  errorLabel->setText(errorText);
  // Borders and tool tips are set from the flags for each device, so one that has recovered loses
  // its red border in the same pass that marks another.
  markSelection(speaker.selection, errors.speaker);
  showSelectionToolTip(speaker, errors.speaker);
  if (errors.speaker) {
    setPlayLook(false);
    playAudio->setEnabled(false);
    showLevel(speaker.level, 0);
  } else {
    // The speaker works again or never failed, so the sound test is available even while the
    // banner reports another device.
    playAudio->setEnabled(true);
  }
  markSelection(microphone.selection, errors.microphone);
  showSelectionToolTip(microphone, errors.microphone);
  if (errors.microphone) {
    showLevel(microphone.level, 0);
    controller->stopRecord();
  }
  markSelection(cameraSelectionButton, errors.camera);
  if (errors.camera) {
    // The failed camera's loader gives way to the caption.
    stopCameraStartingAnimation();
    noCameraLabel->show();
    noCameraLabel->raise();
  }
  const bool deviceError = errors.anyDevice();
  // A device error blocks Connect, a warning about a picture does not. The block is lifted by
  // hideErrorMessage() or by the warning-only branch above.
  if (deviceError) setConnectEnabled(false);
  errorIcon->setStyleSheet(
      ProgramLook::iconStyle(deviceError ? "ic_error_cross_small" : "ic_warning_small"));
}

void ComputerAudio::hideErrorMessage() {
  // With the banner closed nothing may change, above all Connect: it can be disabled because the
  // camera is still starting, and a poll without errors comes through here as well.
  if (errorFrame->isHidden()) return;
  errorText.clear();
  setConnectEnabled(true);
  playAudio->setEnabled(true);
  setBannerOpen(false);
  for (QPushButton *button : {microphone.selection, speaker.selection, cameraSelectionButton})
    markSelection(button, false);
  showSelectionToolTip(microphone, false);
  showSelectionToolTip(speaker, false);
}

void ComputerAudio::setBannerOpen(bool open) {
  // Makes the call repeatable. Polls ask for an open banner again and again, and without this test
  // each one would make the dialog another 50 px higher.
  if (!errorFrame->isHidden() == open) return;
  const int change = open ? kBannerGrowth : -kBannerGrowth;
  resize(width(), height() + change);
  backgroundFrame->resize(size());
  // Moves relative to the present place, while setDialogHeight() computes it afresh; both must use
  // the same growth. Opening at height 457 takes the buttons from 392 to 442, and closing takes
  // them back.
  cancelButton->move(cancelButton->x(), cancelButton->y() + change);
  connectButton->move(connectButton->x(), connectButton->y() + change);
  errorFrame->move(25, connectButton->y() - 45);
  errorFrame->setVisible(open);
}

void ComputerAudio::markSelection(QPushButton *button, bool error) {
  button->setStyleSheet(error ? kSelectionErrorStyle : kSelectionStyle);
}

// Changes picture and state together. displayErrorMessage() asks the button's isEnabled(), so
// Connect should be switched here and not directly on the button.
void ComputerAudio::setConnectEnabled(bool enabled) {
  connectButton->setStyleSheet(
      enabled ? ProgramLook::imageButtonStyle(ProgramLook::imageButton("join-meeting"))
              : ProgramLook::imageButtonStyle({"join-meeting_disabled", QString(), QString(), false}));
  connectButton->setToolTip("Connect");
  connectButton->setEnabled(enabled);
}

// --- Window --------------------------------------------------------------------------------

void ComputerAudio::keyPressEvent(QKeyEvent *) {}

void ComputerAudio::mousePressEvent(QMouseEvent *event) {
  // A press that belongs to the switch must not start moving the window.
  if (!videoSelectionSwitch->underMouse()) drag.press(this, event);
}

void ComputerAudio::mouseMoveEvent(QMouseEvent *event) {
  if (!videoSelectionSwitch->underMouse()) drag.move(this, event);
}

// A release on the dialog's own ground closes open lists, as a click beside a drop-down does.
void ComputerAudio::mouseReleaseEvent(QMouseEvent *event) {
  microphone.list->hide();
  speaker.list->hide();
  cameraListWidget->hide();
  event->accept();
}
