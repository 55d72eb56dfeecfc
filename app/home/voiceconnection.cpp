/*
 * Offers the ways to join and keeps the picture button and the warning banner in step with the
 * controller's flags and the sound devices. The constructor builds the form at full height, cuts
 * off the banner's row, applies the first look and, with computer audio enabled, starts a
 * repeating timer. Each tick either hides the banner and reapplies the look, or shows the banner
 * with a text. Each way out stops the timer first, then calls the controller or emits the signal,
 * then closes.
 */
#include "home/voiceconnection.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "home/formwiring.h"
#include "home/programlook.h"
#include "home/shareddialogservices.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "shell/windowmanagerclose.h"

namespace {

// The leading dot limits the rule to plain QFrame objects. QLabel derives from QFrame, so without
// the dot the banner's label would match as well.
const char kBannerStyle[] =
    ".QFrame{background-color: #ee4b82; color: rgb(255, 255, 255); border: 1px solid #ee4b82; border-radius: 5px;}";
// The banner's row below the choices.
const int kBannerRow = 30;

QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &geometry, int pixels) {
  auto *label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setStyleSheet("color:white;");
  label->setFont(ProgramLook::pixelFont("ArialMT", pixels));
  return label;
}

struct ChoiceLook {
  const char *image;  // normal, "_hover"; the pressed picture is named below
  const char *pressed;
  const char *toolTip;
  const char *subtitle;
};

// Rows by (computer audio configured, video allowed): both, audio, video, neither.
const ChoiceLook kChoiceLooks[4] = {
    {"ic_pc_audio_video", "ic_pc_audio_video_audio", "PC Audio & Video", "Choose your audio & video options."},
    {"ic_pc_audio", "ic_pc_audio_pressed", "PC Audio", "Choose your audio options."},
    {"ic_pc_video", "ic_pc_video_pressed", "PC Video", "Choose your video options."},
    {"ic_pc_audio", "ic_pc_audio_pressed", "PC Audio & Video", "Choose your audio & video options."},
};

}  // namespace

VoiceConnection::VoiceConnection(QWidget *parent) : QDialog(parent), controller(PlixConference::getInstance()) {
  ProgramLook::loadImages();
  buildForm();
  backgroundFrame = FormWiring::makeFramelessPanel(this, ProgramLook::panelStyle(0));

  // The banner's row is not shown until a device is missing.
  resize(width(), height() - kBannerRow);
  // The panel is resized by hand after each height change; here the dialog has gone from 320 to
  // 290. Placing follows, so that it works on the final size.
  backgroundFrame->resize(size());
  SharedDialogServices::instance().place(this);

  applyChoiceLook(false);
  closeButton->setFocus();
  // Hidden, but its slot stays in use: the window manager's close request is routed to it.
  closeButton->hide();
  FormWiring::chainTabOrder({closeButton, audioVideoButton, joinByPhoneButton, closeButton});

  // The first check comes one interval after construction, so the dialog opens with the first look
  // and no banner.
  if (controller->isVoipEnabled()) {
    deviceStatusTimer = new QTimer(this);
    connect(deviceStatusTimer, &QTimer::timeout, this, &VoiceConnection::onAudioDeviceConnectedStatus);
    deviceStatusTimer->start(Timings::instance().voiceConnectionDeviceCheckMs);
  }
}

void VoiceConnection::buildForm() {
  setObjectName("VoiceConnection");
  setWindowTitle("Dialog");
  resize(450, 320);
  audioVideoButton = FormWiring::flatButton(this, "audioVideoButton", QRect(16, 96, 200, 140));
  connectTitle = whiteLabel(this, "connectTitle", QRect(24, 24, 402, 30), 26);
  connectTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  connectTitle->setText("Ready to join?");
  subTitle = whiteLabel(this, "subTitle", QRect(24, 62, 402, 20), 15);
  subTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  joinByPhoneButton = FormWiring::flatButton(this, "joinByPhoneButton", QRect(234, 96, 200, 140));
  joinByPhoneButton->setStyleSheet(
      ProgramLook::imageButtonStyle({"ic_join_by_phone", "ic_join_by_phone_hover", QString(), false}) +
      "QPushButton{background-color: rgb(86,79,130);}");
  joinByPhoneButton->setToolTip("Join by Phone");
  joinWithoutAudio = FormWiring::flatButton(this, "joinWithoutAudio", QRect(65, 240, 320, 20));
  joinWithoutAudio->setText("Join Without Audio");
  joinWithoutAudio->setStyleSheet(
      "QPushButton {color:white;text-decoration: underline;}QToolTip{background:white;color:black;}");
  joinWithoutAudio->setFont(ProgramLook::pixelFont("ArialMT", 15));
  joinWithoutAudio->setToolTip("Join Without Audio");
  closeButton = FormWiring::flatButton(this, "closeButton", QRect(426, 12, 10, 10));
  closeButton->setFocusPolicy(Qt::NoFocus);
  closeButton->setStyleSheet(ProgramLook::imageButtonStyle({"close", "close_hover", QString(), false}));
  closeButton->setToolTip("Close");

  errorFrame = new QFrame(this);
  errorFrame->setObjectName("errorFrame");
  errorFrame->setGeometry(20, 270, 402, 30);
  errorFrame->setStyleSheet(kBannerStyle);
  // The banner's empty picture place, under the alert icon: no picture, no text.
  auto *placeHolder = FormWiring::flatButton(errorFrame, "ImageOfError", QRect(10, 10, 10, 10));
  placeHolder->setFocusPolicy(Qt::NoFocus);
  placeHolder->setStyleSheet("QPushButton{border:none;background:transparent;}");
  auto *alertIcon = FormWiring::flatButton(errorFrame, "pushButton", QRect(8, 2, 27, 24));
  alertIcon->setFocusPolicy(Qt::NoFocus);
  alertIcon->setStyleSheet(ProgramLook::iconStyle("ic-alert-msg"));
  errorText = new QLabel(errorFrame);
  errorText->setObjectName("errorText");
  errorText->setGeometry(40, 7, 341, 16);
  errorText->setStyleSheet("color:white;border:none;background:transparent;");
  errorFrame->hide();

  FormWiring::connectClicks(this, {{closeButton, &VoiceConnection::on_closeButton_clicked},
                                   {joinWithoutAudio, &VoiceConnection::on_joinWithoutAudio_clicked},
                                   {joinByPhoneButton, &VoiceConnection::on_joinByPhoneButton_clicked},
                                   {audioVideoButton, &VoiceConnection::on_audioVideoButton_clicked}});
  WindowManagerClose::route(this, &VoiceConnection::on_closeButton_clicked);
}

void VoiceConnection::applyChoiceLook(bool afterDeviceCheck) {
  const bool audio = controller->isVoipEnabled(), video = controller->isVideoAllowed();
  // Audio picks the pair and video the row within it: audio without video gives 0 + 1 = 1, video
  // without audio gives 2 + 0 = 2.
  const int row = (audio ? 0 : 2) + (video ? 0 : 1);
  ChoiceLook look = kChoiceLooks[row];
  // Only the look is swapped; row stays 3, so the outline below is still chosen for the fourth
  // row.
  if (afterDeviceCheck && row == 3) look = kChoiceLooks[1];
  // At first the rows with video allowed, 0 and 2, are outlined; after a device check rows 1 and 3
  // are. With both flags set, the outline is therefore on at the start and goes at the first check
  // that finds no error.
  const bool outlined = afterDeviceCheck ? row % 2 == 1 : row % 2 == 0;
  audioVideoButton->setStyleSheet(
      ProgramLook::imageButtonStyle({look.image, QString(look.image) + "_hover", look.pressed, outlined}) +
      "QPushButton{background-color: rgb(86,79,130);}");
  audioVideoButton->setToolTip(look.toolTip);
  subTitle->setText(look.subtitle);
  audioVideoButton->setEnabled(true);
}

void VoiceConnection::onAudioDeviceConnectedStatus() {
  int error = 0;
  if (controller->isVoipEnabled()) {
    const int count = controller->getAudioDevCount();
    // Maps the count to an index into texts below: 0 gives 1 (both missing), -1 gives 2
    // (microphone), -2 gives 3 (speaker). Other values, and computer audio turned off, count as no
    // error.
    error = count == 0 ? 1 : count == -1 ? 2 : count == -2 ? 3 : 0;
  }
  if (error == 0) {
    showBanner(false);
    applyChoiceLook(true);
    return;
  }
  showBanner(true);
  static const char *const texts[] = {"", "Microphone and Speaker are not connected.", "Microphone is not connected.",
                                      "Speaker is not connected."};
  errorText->setText(texts[error]);
}

void VoiceConnection::showBanner(bool show) {
  // The timer leads here on each tick; without this return every call would change the height by
  // another 30. isHidden() reads the frame's own state, while isVisible() would also be false
  // whenever the dialog itself is not showing.
  if (!errorFrame->isHidden() == show) return;
  errorFrame->setVisible(show);
  resize(width(), height() + (show ? kBannerRow : -kBannerRow));
  backgroundFrame->resize(size());
}

void VoiceConnection::stopDeviceChecks() {
  // A second way out, such as Esc after a click, finds no timer and has nothing to stop.
  if (!deviceStatusTimer) return;
  deviceStatusTimer->stop();
  delete deviceStatusTimer;
  deviceStatusTimer = nullptr;
}

void VoiceConnection::on_audioVideoButton_clicked() {
  stopDeviceChecks();
  // The flags are read again at the click, so a change since the last look still reaches the
  // controller.
  controller->displayComputerAudioSettingsDialog(controller->isVoipEnabled(), controller->isVideoAllowed());
  close();
}

void VoiceConnection::on_joinByPhoneButton_clicked() {
  stopDeviceChecks();
  controller->displayJoinByPhone();
  close();
}

void VoiceConnection::on_joinWithoutAudio_clicked() {
  stopDeviceChecks();
  emit sig_closeCallConnectionDialog();
  close();
}

void VoiceConnection::on_closeButton_clicked() { on_joinWithoutAudio_clicked(); }

void VoiceConnection::keyPressEvent(QKeyEvent *event) {
  // The base handler is not called, so Esc leaves through the slot, with its signal, instead of
  // QDialog's reject(); other keys do nothing here.
  if (event->key() == Qt::Key_Escape) on_joinWithoutAudio_clicked();
}

void VoiceConnection::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void VoiceConnection::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
