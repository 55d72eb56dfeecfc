// The video window's top bar (meeting controls and their states) and the
// meeting information laid over the grid.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>

#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/windowfonts.h"
#include "shell/writelog.h"
#include "videowindows/clickableviews.h"
#include "videowindows/videodialog.h"
#include "videowindows/videowindowlook.h"

// Dresses the top bar and turns its clicks into signals or controller calls. The setters store a
// state number and choose the matching picture; the click handlers read those numbers later, so
// picture and behaviour change together. Most handlers leave the button as it is and wait for a
// setter to be called with the new state. The meeting information box is measured again after each
// change to the topic or to its edit controls, because its width follows its visible children.
void VideoDialog::initialTopBarLooks() {
  ui->screenSharingButton->setStyleSheet(VideoWindowLook::pictureButton("ic_nav_share"));
  ui->screenSharingButton->setToolTip("Begin Sharing");
  ui->videoCallButton->setStyleSheet(VideoWindowLook::pictureButton("ic_nav_video", "ic_nav_video_hover", "ic_nav_video_press"));
  ui->chatButton->setStyleSheet(VideoWindowLook::pictureButton("ic_nav_chat_open"));
  ui->chatButton->setToolTip("Chat");
  ui->preferencesButton->setStyleSheet(VideoWindowLook::pictureButton("ic_gear", "ic_gear_hover", "ic_gear_hover"));
  ui->meetingInviteButton->setStyleSheet(
      "QPushButton { border: none; color: white; text-align: right; background-image: "
      "url(:/Images/images/ic_add_participant.png); background-repeat: no-repeat; background-position: left; }" +
      QString(VideoWindowLook::kToolTip));
  ui->topicEditButton->setStyleSheet(VideoWindowLook::pictureButton("ic_edit"));
  ui->topicEditButton->setToolTip("Edit Topic");
  // The window starts normal: its maximise button shows the maximise
  // picture, as its tool tip "Maximize" says; the normal-size picture is
  // the maximised window's (on_maximizeButton_clicked swaps them).
  setWindowButtonImages(false);
  ui->minimizeButton->setStyleSheet(VideoWindowLook::pictureButton("Minimize_bt"));
  ui->closeButton->setStyleSheet(VideoWindowLook::pictureButton("Close_bt"));
  ui->actualSize->setStyleSheet(VideoWindowLook::pictureButton("ic-nav-actualsize", "ic-nav-actualsize", "ic-nav-actualsize"));
  ui->actualSize->setToolTip("Actual Size");
  for (QLabel *label : {ui->participantCountLable, ui->titleLabel}) label->setFont(WindowFonts::pixelFont("Arial", 12));
  ui->meetingInviteButton->setFont(WindowFonts::pixelFont("Arial", 12));
  ui->hostTodayLbl->setFont(WindowFonts::pixelFont("Arial", 9));
  for (QWidget *widget : std::initializer_list<QWidget *>{ui->hostNameLbl, ui->meetingIdLbl, ui->meetingIdValueLbl,
                                                          ui->topicLbl, ui->topicTextEdit})
    widget->setFont(WindowFonts::pixelFont("Arial", 14));
  ui->topicHelpTxt->setFont(WindowFonts::pixelFont("Arial", 14, true));
  // Recording may already be running when the window is built, so the first picture comes from the
  // controller instead of a fixed default.
  setRecordButtonState(controller->isRecordingActive());
  setLockButtonState(-1);
}

void VideoDialog::setWindowButtonImages(bool maximized) {
  ui->maximizeButton->setStyleSheet(VideoWindowLook::pictureButton(maximized ? "NormalSize_bt" : "Maximize_bt"));
  ui->maximizeButton->setToolTip(maximized ? "Normal" : "Maximize");
}

void VideoDialog::setChatButtonStyleSheet(ChatState state) {
  // The state is used directly as the index, so the order of these pictures must follow the values
  // of ChatState. A new state needs its picture added at the same position.
  static const char *const images[] = {"ic_nav_chat_open", "ic_nav_chat_close", "ic_nav_chat_close_unread"};
  ui->chatButton->setStyleSheet(VideoWindowLook::pictureButton(images[state]));
  ui->chatButton->setToolTip("Chat");
}

// --- States -------------------------------------------------------------------------------------

void VideoDialog::setVideoCallButtonState(int state) {
  // Kept for on_videoCallButton_clicked, which stops the video in state 2 and retries it in state
  // 3. States without a picture, such as 1, clear the style sheet.
  videoCallState = state;
  const char *image = state == 0 ? "ic_nav_video" : state == 2 ? "ic_nav_video_con" : state == 3 ? "ic_nav_video_fail"
                                                                                                : nullptr;
  ui->videoCallButton->setStyleSheet(image ? VideoWindowLook::stateButton(image) : QString());
  ui->videoCallButton->setToolTip("Video Conferencing");
}

// State 6 makes the next click on the video button ask for a new video call, provided the video
// state is 0 and the call state is 2.
void VideoDialog::on_audioCallReconnected() { setAudioCallButtonState(6); }

// State 7 makes the next click on the video button call restartComputerAudio, provided the call
// state is 2.
void VideoDialog::on_audioCallFailedInVideoCall() { setAudioCallButtonState(7); }

void VideoDialog::setAudioCallButtonState(int state) {
  audioCallState = state;
  // The previous state may have disabled the button through showAudioAnimation. It is enabled
  // first, and states 2 and 5 disable it again when they start their animation.
  ui->audioCallButton->setEnabled(true);
  // The old movie is stopped and released before a new one can be made, so at most one animation
  // exists. Hiding the label keeps its last picture from staying on screen in states without
  // animation.
  if (audioAnimation) {
    audioAnimation->stop();
    audioAnimation->deleteLater();
    audioAnimation = nullptr;
  }
  ui->audioConnectingLabel->hide();
  // Indexed by state. The entries for 0 and 2 are null and must not reach stateButton; the range
  // test from 3 to 8 below ensures that and keeps other numbers out of the array. State 1 names
  // its own three pictures.
  static const char *const images[] = {nullptr,        "ic_nav_hangup",   nullptr,           "ic_nav_call_con",
                                       "ic_nav_muted", "ic_nav_voip",     "ic_nav_voip_con", "ic_nav_voip_dis",
                                       "ic_nav_muted"};
  if (state == 2) {
    showAudioAnimation(":/Images/images/ic_nav_call_con.gif");
    ui->audioCallButton->setStyleSheet(QString());
  } else if (state == 1) {
    ui->audioCallButton->setStyleSheet(VideoWindowLook::pictureButton("ic_nav_hangup", "ic_nav_hangup_hover", "ic_nav_hangup_press"));
  } else if (state >= 3 && state <= 8) {
    ui->audioCallButton->setStyleSheet(VideoWindowLook::stateButton(images[state]));
    if (state == 5) showAudioAnimation(":/Images/images/ic_nav_voip_connecting.gif");
  } else {
    ui->audioCallButton->setStyleSheet(QString());
  }
  ui->audioCallButton->setToolTip("Audio Conferencing");
}

void VideoDialog::showAudioAnimation(const QString &path) {
  // The movie has no parent and QLabel::setMovie does not take ownership, so it is
  // setAudioCallButtonState that must release it.
  audioAnimation = new QMovie(path);
  ui->audioConnectingLabel->setMovie(audioAnimation);
  ui->audioConnectingLabel->show();
  ui->audioConnectingLabel->raise();
  audioAnimation->start();
  // The button ignores clicks while the animation plays. It stays disabled until
  // setAudioCallButtonState is called with the next state.
  ui->audioCallButton->setEnabled(false);
}

void VideoDialog::setRecordButtonState(bool recording) {
  ui->recordButton->setStyleSheet(recording ? VideoWindowLook::stateButton("ic_nav_rec_on") : VideoWindowLook::pictureButton("ic_nav_rec"));
  ui->recordButton->setToolTip("Record Meeting");
}

void VideoDialog::setScreenShareButtonState(bool sharing) {
  // This flag decides whether the next click asks to start or to stop the share, so it has to
  // change together with the picture and the tool tip.
  screenShareButtonStops = sharing;
  ui->screenSharingButton->setStyleSheet(VideoWindowLook::stateButton(sharing ? "ic_nav_pause" : "ic_nav_share"));
  ui->screenSharingButton->setToolTip(sharing ? "Stop Sharing" : "Begin Sharing");
}

void VideoDialog::setLockButtonState(int locked) {
  if (locked == 1)
    ui->lockMeetingButton->setStyleSheet(VideoWindowLook::pictureButton("ic_status_lock", "ic_status_lock", "ic_status_hover_arrow"));
  else
    ui->lockMeetingButton->setStyleSheet(
        VideoWindowLook::pictureButton("ic_status_online", "ic_status_unlock", "ic_status_hover_arrow"));
  // The button shows the present state and the menu offers the opposite action. With 1 the button
  // has the lock picture and the menu says "Unlock"; with 0 the menu says "Lock".
  const QString menuImage = locked != 0 ? "bt_status_unlock" : "bt_status_lock";
  ui->lockMenu->setStyleSheet(VideoWindowLook::backgroundPictureButton(menuImage));
  ui->lockMenu->setToolTip(locked != 0 ? "Unlock" : "Lock");
  // A lock menu left open would still offer the old action, so each state change closes it.
  ui->lockFrame->hide();
}

// --- Buttons ------------------------------------------------------------------------------------

void VideoDialog::on_audioCallButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_audioCall_clicked");
  emit sig_audioConferenceButtonClicked();
}

void VideoDialog::on_recordButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_recordButton_clicked");
  emit sig_conferenceRecordButtonClicked();
}

void VideoDialog::on_meetingInviteButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_meetingInviteButton_clicked");
  emit sig_inviteParticipantButtonClicked();
}

void VideoDialog::on_preferencesButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_preferencesButton_clicked");
  emit sig_preferencesButtonClicked();
}

void VideoDialog::on_lockMenu_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_lockMenu_clicked");
  // The menu frame stays open here; it is hidden when setLockButtonState reports the new state.
  emit sig_meetingLockButtonClicked();
}

void VideoDialog::on_lockMeetingButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_lockMeetingButton_clicked");
  // The same button opens and closes the menu, so a second click ends here.
  if (ui->lockFrame->isVisible()) {
    ui->lockFrame->hide();
    return;
  }
  // The frame floats on the window: the button's place in the top bar, 48
  // px lower, puts it right under the button (the title bar and the line
  // above the top bar make up the rest).
  const QPoint at = ui->lockMeetingButton->pos();
  ui->lockFrame->move(at.x(), at.y() + 48);
  ui->lockFrame->show();
  ui->lockFrame->raise();
}

void VideoDialog::on_videoCallButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_videoCallButton_clicked [videoState = %d] [AudioState = %d]", videoCallState,
            audioCallState);
  // In state 5 the computer audio is still connecting, shown by its animation, and the audio
  // dialog is left alone.
  if (audioCallState != 5) emit sig_audioConferencePopupDialogClose();
  if (controller->isVideoActive() && videoCallState == 2) {
    controller->videoStop();
    setVideoCallButtonState(0);
    return;
  }
  const int callState = controller->getCallState();
  TRACE_LOG(LOG_SEVERITY_INFO, "Call Failure reason [%d]", callState);
  // For any call state other than 2 the whole start is handed to the receiver of the signal. The
  // cases below apply to call state 2.
  if (callState != 2) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Start Video Call");
    emit sig_startVideoCall();
    return;
  }
  // Video state 3 with audio state 7 retries both. Video state 0 with audio state 7 restarts just
  // the audio; once the audio state is 6, another click asks for the video. Other combinations do
  // nothing.
  if (videoCallState == 3) {
    controller->videoStart();
    if (audioCallState == 7) restartComputerAudio();
  } else if (audioCallState == 7) {
    restartComputerAudio();
  } else if (audioCallState == 6 && videoCallState == 0) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Start Video Call...");
    emit sig_startVideoCall();
  }
}

// Calls the bridge again with the saved microphone and speaker.
void VideoDialog::restartComputerAudio() {
  const QString microphone = SettingsStores::open(SettingsStores::kUserStore)->value("MicDevName").toString();
  const QString speaker = SettingsStores::open(SettingsStores::kUserStore)->value("SpkDevName").toString();
  const int captureId = controller->getDevIDOfDevice(microphone, true);
  const int playbackId = controller->getDevIDOfDevice(speaker, false);
  // Both lookups must succeed before anything starts. A result of -3 for one device ends the
  // restart, so the call is never begun with just one usable device.
  if (captureId == -3 || playbackId == -3) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Microphone - ");
  controller->displayDeviceInformation(captureId);
  TRACE_LOG(LOG_SEVERITY_INFO, "Speaker - ");
  controller->displayDeviceInformation(playbackId);
  controller->startAudioCall(captureId, playbackId);
}

void VideoDialog::on_screenSharingButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_screenSharingButton_clicked");
  if (!screenShareButtonStops) {
    // The name is set before the start signal, so the view already knows whose share it is when
    // the receivers run. The button itself changes later, through setScreenShareButtonState.
    ui->videoViewFrame->setSharingParticipantName(
        controller->getParticipantDisplayName(QString::number(controller->getSelfParticipantId())));
    emit controller->sig_screenShareStartInVideo();
  } else {
    ui->videoViewFrame->setSharingParticipantName(QString());
    emit controller->sig_screenShareStopInVideo();
  }
}

// --- Meeting information ---------------------------------------------------------------------------

void VideoDialog::on_UpdateMeetingDetails(pConferenceInfo pInfo) {
  // The count is refreshed before the null check, so a call without conference info still updates
  // it. A nonzero secondSetting hides the number and leaves the bare word.
  if (controller->getMeetingCustomInfo().secondSetting != 0)
    ui->participantCountLable->setText("Participants");
  else
    ui->participantCountLable->setText(QString::number(controller->participantCount) + " Participants");
  if (!pInfo) return;
  ui->meetingIdValueLbl->setText(QString::fromUtf8(pInfo->meetingId.c_str()));
  QString host = QString::fromUtf8(pInfo->properties.hostFirstName.c_str());
  // The space is added together with the last name, so a host with just a first name gets no
  // trailing blank.
  if (!pInfo->properties.hostLastName.empty()) host += " " + QString::fromUtf8(pInfo->properties.hostLastName.c_str());
  ui->hostNameLbl->setText(host);
  const McuGridInfo fresh = mcuInfoFrom(pInfo);
  // The frame is told about a changed grid from six video participants on. The new values are
  // stored in either case, so the next comparison is against the latest info.
  if (!(fresh == mcuInfo) && countVideoCapable() >= 6) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Grid View Update");
    ui->videoViewFrame->updateMcuGridInfo(fresh);
  }
  mcuInfo = fresh;
}

void VideoDialog::setTopicText(QString topic) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setTopicText");
  const QString text = topic.trimmed();
  QFont font("Arial");
  font.setPointSize(11);
  const QFontMetrics metrics(font);
  // An empty topic is measured as "Untitled", which keeps the field from shrinking to nothing,
  // while the text set below stays empty. A text 80 px wide gives a field of 90 px.
  const int advance = metrics.horizontalAdvance(text.isEmpty() ? QString("Untitled") : text);
  ui->topicTextEdit->setFixedSize(advance + 10, metrics.height());
  ui->topicTextEdit->adjustSize();
  ui->topicTextEdit->setText(text);
  ui->topicTextEdit->setEnabled(false);
  ui->topicTextEdit->show();
  const QRect edit = ui->topicTextEdit->geometry();
  // The pencil follows the end of the field: with the field at x 60 and 90 wide it moves to x 151.
  // This has to come before the box is fitted, since the box width includes it.
  ui->topicEditButton->move(edit.x() + edit.width() + 1, ui->topicEditButton->y());
  fitMeetingInfoFrame();
}

void VideoDialog::fitMeetingInfoFrame() {
  QFrame *box = ui->meetingInfoFrame;
  // The space from the box's left edge to the right edge of the video view. With a view 800 wide
  // and the box at 20, room is 780, and a field at x 60 is cut to at most 720.
  const int room = ui->videoViewFrame->width() - box->x();
  QLineEdit *edit = ui->topicTextEdit;
  if (edit->x() + edit->width() > room) edit->setFixedWidth(qMax(0, room - edit->x()));
  // QRect::right() is the last pixel inside, hence the + 1. The upper bound is raised to the
  // minimum width, because qBound needs a maximum not below its minimum when the view is very
  // narrow.
  box->resize(qBound(box->minimumWidth(), box->childrenRect().right() + 1, qMax(room, box->minimumWidth())),
              box->height());
}

void VideoDialog::on_topicEditButton_clicked() {
  QFont font("Arial");
  font.setPointSize(10);
  const QFontMetrics metrics(font);
  // The field has to be enabled before setFocus, as a disabled widget cannot take the focus.
  ui->topicTextEdit->setEnabled(true);
  // QLineEdit cuts a longer text to this limit at once, and the limit stays in force for texts set
  // later.
  ui->topicTextEdit->setMaxLength(70);
  // Sized for 70 of the wide letter W, so a full-length topic fits. At 10 px per W that is 700 px,
  // which fitMeetingInfoFrame then cuts to the space there is.
  ui->topicTextEdit->setFixedSize(70 * metrics.horizontalAdvance('W'), metrics.height());
  ui->topicTextEdit->adjustSize();
  ui->topicTextEdit->show();
  ui->topicTextEdit->setFocus();
  ui->topicHelpTxt->show();
  ui->topicEditButton->hide();
  // childrenRect leaves out hidden children, so the help text must be shown and the pencil hidden
  // before the box is measured.
  fitMeetingInfoFrame();
}

// A topic shaped like markup is refused (logged, neither shown nor sent).
void VideoDialog::on_topicTextEdit_returnPressed() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_topicTextEdit_returnPressed");
  const QString text = ui->topicTextEdit->text().trimmed();
  // At least one character is needed between the brackets: "<b>" matches, while "a < b" and "<>"
  // do not. Being static, the pattern is compiled once.
  static const QRegularExpression markup("<[^>]+>");
  if (markup.match(text).hasMatch()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "HTML/XML injection is not allowed");
  } else {
    setTopicText(text);
    controller->setMeetingTopic(text);
  }
  ui->topicHelpTxt->hide();
  ui->topicEditButton->show();
  fitMeetingInfoFrame();
}
