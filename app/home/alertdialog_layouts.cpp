// The alternative layouts of AlertDialog: yes/no, save/discard, the update
// result and the call failure alerts.

#include <QLabel>
#include <QPushButton>

#include "home/alertdialog.h"
#include "home/programlook.h"

namespace {

// "We attempted to connect you to integrated ..." for what the call carried.
QString attemptedMedia(bool audio, bool video) {
  // The pair is tested first, then audio alone. The video sentence is what remains, so it needs no
  // test of its own.
  if (audio && video) return "We attempted to connect you to integrated audio-video.";
  if (audio) return "We attempted to connect you to integrated computer audio.";
  return "We attempted to connect you to integrated computer video.";
}

// Chooses in the same order as attemptedMedia(), so the tool tip and the message speak of the same
// media for one call.
QString settingsToolTip(bool audio, bool video) {
  if (audio && video) return "Visit Audio Video Settings";
  return audio ? "Visit Audio Settings" : "Visit Video Settings";
}

// Replaces just the horizontal part of the alignment. The vertical bits are masked out and put
// back, so a label aligned to the top stays there.
void centreHorizontally(QLabel *label) {
  label->setAlignment(Qt::AlignHCenter | (label->alignment() & Qt::AlignVertical_Mask));
}

}  // namespace

// A null toolTip leaves the button's present tool tip alone; setYesNoLayout() and
// setSaveCancelLayout() rely on this by passing QString().
void AlertDialog::setButtonImage(QPushButton *button, const QString &base, const QString &toolTip) {
  button->setStyleSheet(ProgramLook::imageButtonStyle(ProgramLook::imageButton(base)));
  if (!toolTip.isNull()) button->setToolTip(toolTip);
}

// Each button keeps the y it has at the time of the call, so whatever places it vertically must
// have run before.
void AlertDialog::setYesNoLayout() {
  setButtonImage(okButton, "yes", QString());
  okButton->resize(115, 42);
  okButton->move(70, okButton->y());
  okButton->setFocus();
  setButtonImage(cancelButton, "no", QString());
  cancelButton->resize(114, 44);
  cancelButton->move(207, cancelButton->y());
}

void AlertDialog::setSaveCancelLayout() {
  setButtonImage(okButton, "saveclose", QString());
  okButton->setFocus();
  okButton->move(25, 102);
  setButtonImage(cancelButton, "cancelclose", QString());
  cancelButton->resize(179, 40);
  cancelButton->move(192, 105);
  description->setFont(ProgramLook::pixelFont("Arial", 16));
  description->move(31, 24);
  // From here on the owner has to answer sig_handleEscKeyOnAlert(), because the close button no
  // longer ends the box itself.
  closeEmitsEscape = true;
}

// With the description hidden the title is the one text left. It moves below the icon into a box
// of fixed width, which gives the centring its extent.
void AlertDialog::setUpdateResultLayout() {
  description->hide();
  displayImage->move(146, 36);
  titleLabel->setFont(ProgramLook::pixelFont("ArialMT", 26));
  titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  titleLabel->setGeometry(61, 98, 220, 30);
  closeButton->move(318, 10);
  centerButton->move(93, 150);
}

// The fixed positions fit a panel 450 wide: texts 24 + 402 + 24, buttons 85 + 280 + 85. The close
// button alone is placed from the current width, so the box must have its size before this call.
void AlertDialog::setCallFailureLayout(CallFailureLayout layout, int attempts, bool audio, bool video) {
  closeButton->move(width() - 30, 10);
  description->move(24, 62);
  // The text of ConnectionFailed has a line break and needs two lines of 17 px, hence 34.
  description->resize(402, layout == CallFailureLayout::ConnectionFailed ? 34 : 17);
  centreHorizontally(description);
  titleLabel->move(24, 24);
  titleLabel->resize(402, 30);
  centreHorizontally(titleLabel);

  if (layout == CallFailureLayout::ContinueOrSwitch) {
    if (audio && video) {
      setButtonImage(okButton, "continue_com_audio_video", "Continue with Computer Audio and Video");
      okButton->setGeometry(50, 103, 344, 40);
    } else if (audio) {
      setButtonImage(okButton, "continue_com_audio", "Continue with Computer Audio");
      okButton->setGeometry(85, 103, 280, 40);
    } else {
      setButtonImage(okButton, "continue_video", "Continue with Computer Video");
      okButton->setGeometry(85, 103, 280, 40);
    }
    okButton->setFocus();
    // The phone can replace the audio of a call but not its video, so a call with video alone gets
    // no second button.
    if (audio) {
      setButtonImage(cancelButton, "switch_phone_dialin", "Switch to Phone Dial-In");
      cancelButton->setGeometry(85, 153, 280, 40);
    } else {
      cancelButton->hide();
    }
  } else if (layout == CallFailureLayout::ConnectionFailed) {
    okButton->hide();
    cancelButton->hide();
    // Attempts 0 to 2 still show the retry picture; from 3 on it is the phone one. The centre
    // button ends the box with the same result in both cases, so the caller must tell them apart
    // by its own count.
    const bool retry = attempts < 3;
    setButtonImage(centerButton, retry ? "try_connect" : "switch_phone_dialin", "Try Again to Connect");
    if (retry) centerButton->setFocus();
    centerButton->setGeometry(85, 120, 280, 40);
    setTitle("Your connection has failed");
    setDescription(attemptedMedia(audio, video) + "\n" + QString::number(attempts) + " failed attempt.");
  } else if (layout == CallFailureLayout::DeviceProblem) {
    okButton->hide();
    cancelButton->hide();
    setButtonImage(centerButton, "visit_av_settings", settingsToolTip(audio, video));
    centerButton->setFocus();
    centerButton->setGeometry(85, 103, 280, 40);
    setTitle("Your connection has failed");
    setDescription("We detect an issue with the device you have selected.");
  }
}
