/*
 * Builds the audio drop-down from three fixed buttons whose meaning depends on voipEnabled, which
 * is read once from the controller at construction. The same flag picks the pictures in the
 * constructor and the requests in the click handlers, so both must be changed together. A handler
 * first calls the controller and then emits sig_closeAudioMenuDialog(); the menu does not close
 * itself.
 */
#include "home/audiosettingsmenu.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

#include "home/formwiring.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"

namespace {

// The room of the bottom button, left out of the panel when it is unused.
const int kBottomButtonRoom = 38;

}  // namespace

AudioSettingsMenu::AudioSettingsMenu(QWidget *parent, bool callMeAvailable)
    : QDialog(parent), controller(PlixConference::getInstance()), voipEnabled(controller->isVoipEnabled()) {
  ProgramLook::loadImages();
  setObjectName("AudioSettingsMenu");
  resize(237, 128);
  computerAudio = FormWiring::flatButton(this, "computerAudio", QRect(0, 0, 237, 46));
  dialInByPhone = FormWiring::flatButton(this, "dialInByPhone", QRect(0, 46, 237, 40));
  callMyPhone = FormWiring::flatButton(this, "callMyPhone", QRect(0, 86, 237, 42));
  FormWiring::connectClicks(this, {{computerAudio, &AudioSettingsMenu::on_computerAudio_clicked},
                                   {dialInByPhone, &AudioSettingsMenu::on_dialInByPhone_clicked},
                                   {callMyPhone, &AudioSettingsMenu::on_callMyPhone_clicked}});
  // As Esc, the window manager's close closes the drop-down.
  WindowManagerClose::route(this, [this] { emit sig_closeAudioMenuDialog(); });
  // Without both services two choices remain and move up. With computer audio the buttons are
  // computer audio and dial-in; without it they are dial-in and call me.
  const bool allThree = voipEnabled && callMeAvailable;
  backgroundFrame = FormWiring::makeFramelessPanel(
      this, ".QFrame{background-color: transparent; border: transparent; border-radius: 12px;}");
  // With two choices the panel is 128 - 38 = 90 high, while the dialog keeps its 128.
  backgroundFrame->resize(width(), height() - (allThree ? 0 : kBottomButtonRoom));
  positionDropDownDialog();

  if (allThree) {
    style(computerAudio, "bt_dropdown_com_audio", "Computer Audio");
    style(dialInByPhone, "bt_dropdown_dialin", "Dial-in By Phone");
    style(callMyPhone, "bt_dropdown_callme", "Call My Phone");
    // The first button is repeated at the end to close the ring, so Tab returns from the last
    // choice to the first.
    FormWiring::chainTabOrder({computerAudio, dialInByPhone, callMyPhone, computerAudio});
  } else {
    if (voipEnabled) {
      style(computerAudio, "bt_dropdown_com_audio", "Computer Audio");
      style(dialInByPhone, "bt_dropdown_callme_last", "Dial-in By Phone");
    } else {
      style(computerAudio, "bt_dropdown_callme_first", "Dial-in By Phone");
      style(dialInByPhone, "bt_dropdown_callme", "Call My Phone");
    }
    // The third button stays in the form but draws nothing, and being disabled it takes neither
    // clicks nor focus.
    callMyPhone->setStyleSheet("QPushButton{border:none;background:transparent;}");
    callMyPhone->setEnabled(false);
    FormWiring::chainTabOrder({computerAudio, dialInByPhone, computerAudio});
  }
  if (voipEnabled) computerAudio->setFocus();
}

// The three pictures follow from one name: "bt_dropdown_dialin" also needs
// "bt_dropdown_dialin_hover" and "bt_dropdown_dialin_pressed".
void AudioSettingsMenu::style(QPushButton *button, const QString &image, const QString &toolTip) {
  button->setStyleSheet(ProgramLook::imageButtonStyle({image, image + "_hover", image + "_pressed", false}));
  button->setToolTip(toolTip);
}

void AudioSettingsMenu::positionDropDownDialog() {
  if (controller->isVideoCallActive())
    Utilities::getInstance()->placeOverVideoDialog(this);
  else
    Utilities::getInstance()->placeBelowParentRightAligned(this);
}

// Without computer audio this button shows the dial-in picture, so it has to dial in.
void AudioSettingsMenu::on_computerAudio_clicked() {
  if (voipEnabled)
    controller->displayComputerAudioConnected(true, false);
  else
    controller->dialInByPhone();
  emit sig_closeAudioMenuDialog();
}

void AudioSettingsMenu::on_dialInByPhone_clicked() {
  if (voipEnabled)
    controller->dialInByPhone();
  else
    controller->callMeOptionSelected();
  emit sig_closeAudioMenuDialog();
}

// Needs no test of voipEnabled, because the button is enabled only when all three choices are
// offered.
void AudioSettingsMenu::on_callMyPhone_clicked() {
  controller->callMeOptionSelected();
  emit sig_closeAudioMenuDialog();
}

// The event is not passed on to QDialog, whose own handling of Esc would reject the dialog instead
// of asking the creator to remove it.
void AudioSettingsMenu::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) emit sig_closeAudioMenuDialog();
}

void AudioSettingsMenu::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void AudioSettingsMenu::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
