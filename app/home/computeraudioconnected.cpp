/*
 * Runs the small drop-down shown during connected audio, with buttons to mute oneself, mute the
 * others and hang up. A timer reads the mute state from the controller and sets button looks,
 * background and audio icon from it, so the display follows the conference and not the clicks. A
 * click sends a request and sets a flag that blocks further clicks of its kind until the
 * controller reports completion or an error. Completion, Esc and a close by the window manager
 * stop the timer and emit sig_closeAudioDialog; the dialog does not close itself.
 */
#include "home/computeraudioconnected.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "home/formwiring.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"
#include "shell/writelog.h"

namespace {

// The second name serves both the pressed and the hover image. It differs from the first only for
// the disabled "them" button, which has a normal image of its own.
QString buttonStyle(const QString &image, const QString &pressedAndHover) {
  return QString("QPushButton {border: none;background-image: url(:/Images/images/%1.png);background-repeat: "
                 "no-repeat;background-position: center center;}QPushButton:pressed{background-image: "
                 "url(:/Images/images/%2_pressed.png);}QToolTip{background:white;color:black;}QPushButton:focus{"
                 "outline:0.5px solid #A296B7;border-radius:5px;}QPushButton:hover{background-image: "
                 "url(:/Images/images/%2_hover.png);}")
      .arg(image, pressedAndHover);
}

void setLook(QPushButton *button, const QString &image, const QString &toolTip) {
  button->setStyleSheet(buttonStyle(image, image));
  button->setToolTip(toolTip);
}

}  // namespace

ComputerAudioConnected::ComputerAudioConnected(QWidget *parent, bool computerAudio)
    : QDialog(parent), controller(PlixConference::getInstance()), computerAudio(computerAudio) {
  ProgramLook::loadImages();
  buildForm();
  // The panel must exist before setBackground and before the first status update, as both write
  // its style sheet.
  backgroundFrame = FormWiring::makeFramelessPanel(this, QString());
  setBackground(false, "background-color: transparent;");
  if (controller->isVideoCallActive())
    Utilities::getInstance()->placeOverVideoDialog(this);
  else
    Utilities::getInstance()->placeBelowParentRightAligned(this);

  ownParticipantId = controller->getHostParticipant();
  // Called once by hand so that the buttons need not wait for the first timer tick. It needs the
  // participant ID read just above and changes nothing before the meeting has started.
  on_updateMuteStatusTimer();
  setLook(hangUpComputerAudioButton, "ic_hang_up", "Hangup");
  FormWiring::chainTabOrder({muteMeButton, muteThemButton, hangUpComputerAudioButton, muteMeButton});

  connect(controller, &PlixConference::sig_muteUnmuteComplete, this, &ComputerAudioConnected::on_muteUnmuteComplete);
  connect(controller, &PlixConference::sig_restApiError, this, &ComputerAudioConnected::on_muteUnmuteFailed);
  connect(controller, &PlixConference::sig_serverConnectivityError, this,
          &ComputerAudioConnected::on_muteUnmuteFailed);
  muteStatusTimer = new QTimer(this);
  connect(muteStatusTimer, &QTimer::timeout, this, &ComputerAudioConnected::on_updateMuteStatusTimer);
  muteStatusTimer->start(Timings::instance().audioConnectedMuteCheckMs);
}

void ComputerAudioConnected::buildForm() {
  setObjectName("ComputerAudioConnected");
  setWindowTitle("Dialog");
  resize(229, 97);
  setStyleSheet("background:transparent;");
  muteMeButton = FormWiring::flatButton(this, "muteMeButton", QRect(16, 54, 98, 30));
  muteMeButton->setDefault(true);
  muteThemButton = FormWiring::flatButton(this, "muteThemButton", QRect(120, 54, 98, 30));
  hangUpComputerAudioButton = FormWiring::flatButton(this, "hangUpComputerAudioButton", QRect(191, 13, 24, 24));
  FormWiring::connectClicks(this, {{muteMeButton, &ComputerAudioConnected::on_muteMeButton_clicked},
                                   {muteThemButton, &ComputerAudioConnected::on_muteThemButton_clicked},
                                   {hangUpComputerAudioButton,
                                    &ComputerAudioConnected::on_hangUpComputerAudioButton_clicked}});
  // As Esc, the window manager's close closes the drop-down.
  WindowManagerClose::route(this, [this] {
    // Stopped before the signal so that no further poll runs while the receiver closes the dialog.
    // The pointer is null once hang-up was pressed.
    if (muteStatusTimer) muteStatusTimer->stop();
    emit sig_closeAudioDialog();
  });
}

void ComputerAudioConnected::setBackground(bool muted, const QString &extra) {
  // The image name is more than decoration: backgroundShows looks for it in the style sheet to
  // learn which state the user sees. Muted computer audio, for example, gives
  // bt_dropdown_com_audio_muted.png.
  const char *image = computerAudio ? (muted ? "bt_dropdown_com_audio_muted.png" : "bt_dropdown_com_audio_connected.png")
                                    : (muted ? "bt_dropdown_dialin_muted.png" : "bt_dropdown_dialin_connected.png");
  backgroundFrame->setStyleSheet(
      QString(".QFrame{background-image: url(:/Images/images/%1); border: transparent; border-radius: 12px;%2}")
          .arg(image, extra));
}

bool ComputerAudioConnected::backgroundShows(const char *computerImage, const char *dialInImage) const {
  // Takes either name, since a dialog shows just the images of its own kind of audio and the
  // caller need not ask which that is.
  const QString style = backgroundFrame->styleSheet();
  return style.contains(computerImage) || style.contains(dialInImage);
}

void ComputerAudioConnected::on_updateMuteStatusTimer() {
  if (!controller->isMeetingStarted()) return;
  using namespace AudioConferencing;
  // Each poll sets everything anew from the controller's answer, so a mute made elsewhere shows up
  // here too.
  const bool muted = controller->getMuteStatus(ownParticipantId);
  eAudioConferencingIcon icon;
  if (muted) {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "Conference muted");
    setLook(muteMeButton, "bt_unmute_me", "UnMute Me");
    icon = computerAudio ? eIconComputerMuted : eIconPhoneMuted;
  } else {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "Conference Unmuted");
    setLook(muteMeButton, "bt_mute_me", "Mute Me");
    icon = computerAudio ? eIconComputerConnected : eIconPhoneConnected;
  }
  setBackground(muted);
  controller->updateAudioIcon(icon);

  const pConferenceInfo info = controller->getConferenceInfo();
  // In lecture mode the button is disabled and its tooltip gives the reason. Without conference
  // info the mode counts as off.
  if (info && info->lectureMode) {
    muteThemButton->setEnabled(false);
    muteThemButton->setStyleSheet(buttonStyle("bt_unmute_them_disabled", "bt_unmute_them"));
    muteThemButton->setToolTip("Lecture Mode Must Be Off");
    return;
  }
  muteThemButton->setEnabled(true);
  // Here 0 stands for the whole conference and not for a participant, as in
  // on_muteThemButton_clicked.
  if (controller->getMuteStatus(0))
    setLook(muteThemButton, "bt_unmute_them", "UnMute Them");
  else
    setLook(muteThemButton, "bt_mute_them", "Mute Them");
}

void ComputerAudioConnected::on_muteMeButton_clicked() {
  // One request at a time: a second click before the answer would be decided on a state that is
  // about to change.
  if (muteMeRequested || unmuteMeRequested) {
    TRACE_LOG(LOG_SEVERITY_INFO, "mute/unmute me is in progress");
    return;
  }
  const bool muted = controller->getMuteStatus(ownParticipantId);
  TRACE_LOG(LOG_SEVERITY_INFO, "Conference Participant ID: %d  Mute Status = %d", ownParticipantId, muted);
  // An ID of 0 means that the host has no participant of their own yet, so there is nobody to
  // mute.
  if (!muted && ownParticipantId == 0) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Conference cannot be muted as it is not started for the host");
    return;
  }
  // The click counts only if the background shows the state the controller reports now. If the
  // controller already says muted while the panel still shows connected, the user pressed "Mute
  // Me" and would get the opposite; the click is dropped until the next poll has updated the
  // display.
  const bool shown = muted ? backgroundShows("bt_dropdown_com_audio_muted.png", "bt_dropdown_dialin_muted.png")
                           : backgroundShows("bt_dropdown_com_audio_connected.png", "bt_dropdown_dialin_connected.png");
  if (!shown) {
    TRACE_LOG(LOG_SEVERITY_INFO, "mute/unmute status is not yet updated");
    return;
  }
  // The second argument is the wanted state: a muted participant sends false and sets
  // unmuteMeRequested, an unmuted one sends true and sets muteMeRequested.
  controller->muteUnmute(QString::number(ownParticipantId), !muted, eMuteOneParticipant);
  (muted ? unmuteMeRequested : muteMeRequested) = true;
}

void ComputerAudioConnected::on_muteThemButton_clicked() {
  if (muteThemRequested || unmuteThemRequested) {
    TRACE_LOG(LOG_SEVERITY_INFO, "mute/unmute them is in progress.");
    return;
  }
  // Unlike the "me" button this one does not compare with the display; it reverses the state the
  // controller reports at the click.
  const bool muted = controller->getMuteStatus(0);
  controller->muteUnmute("0", !muted, eMuteWholeConference);
  (muted ? unmuteThemRequested : muteThemRequested) = true;
}

void ComputerAudioConnected::on_muteUnmuteComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_muteUnmuteComplete");
  // The signal does not say which request it answers, so all four flags are cleared together.
  muteMeRequested = muteThemRequested = unmuteMeRequested = unmuteThemRequested = false;
  if (muteStatusTimer) muteStatusTimer->stop();
  emit sig_closeAudioDialog();
}

bool ComputerAudioConnected::isRequestPending() const {
  return muteMeRequested || muteThemRequested || unmuteMeRequested || unmuteThemRequested;
}

// The server's error report of a pending request ends it: the display
// stays, and the next poll shows the state there is.
void ComputerAudioConnected::on_muteUnmuteFailed() {
  // The connected error signals are not tied to muting, so without a pending request they are
  // ignored.
  if (!isRequestPending()) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "on_muteUnmuteFailed");
  muteMeRequested = muteThemRequested = unmuteMeRequested = unmuteThemRequested = false;
}

void ComputerAudioConnected::on_hangUpComputerAudioButton_clicked() {
  if (muteStatusTimer) {
    muteStatusTimer->stop();
    muteStatusTimer->deleteLater();
    // The null pointer tells the other handlers that the timer is gone; they test it before
    // stopping it.
    muteStatusTimer = nullptr;
  }
  controller->displayHangUpCallOptions();
}

void ComputerAudioConnected::keyPressEvent(QKeyEvent *event) {
  // Esc is handled here and not passed to QDialog, whose own handling would reject the dialog. The
  // receiver of the signal decides what happens to it.
  if (event->key() != Qt::Key_Escape) return;
  if (muteStatusTimer) muteStatusTimer->stop();
  emit sig_closeAudioDialog();
}

void ComputerAudioConnected::mousePressEvent(QMouseEvent *event) {
  // Notes where the drag begins; mouseMoveEvent continues from the same drag object.
  drag.press(this, event);
  event->accept();
}

void ComputerAudioConnected::mouseMoveEvent(QMouseEvent *event) {
  drag.move(this, event);
  event->accept();
}
