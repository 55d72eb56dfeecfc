// The home bar's form: its widgets, their geometry, texts and looks.

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "home/clickablelabel.h"
#include "home/formwiring.h"
#include "home/plixconferencehomedialog.h"
#include "home/programlook.h"

namespace {

// The %1 is the strip's colour, filled by arg() in buildForm. The border is drawn inside the
// label's rectangle, so it takes the lowest two pixel rows.
const char kStripStyle[] =
    "background-color:%1;\nborder-bottom: 2px solid;\nborder-bottom-color: rgb(184, 165, 219);\n\n";
const char kMeetingIdStyle[] = "color: rgb(255, 255, 255);\nbackground-color: #564f82;\n\n";
// The leading dot limits the rule to plain QFrame objects. Without it, subclasses such as QLabel
// inside the frame would get the border too.
const char kLockFrameStyle[] =
    ".QFrame{background-color: rgb(37,31,74); border: 1px solid rgb(37,31,74); border-radius: 2px;}";
const char kFocusOutline[] = "#A296B7";

QString image(const QString &name) { return "url(" + ProgramLook::imagePath(name + ".png") + ")"; }

// A picture button of the bar: its image, and the hover and pressed images
// where it has them.
QString barButtonStyle(const QString &normal, const QString &hover, const QString &pressed,
                       bool focusOutline = false) {
  // A tooltip takes its style from the widget it belongs to, so it gets its own colours here
  // instead of the bar's transparent background.
  QString style = "QPushButton {border: none;background-image: " + image(normal) +
                  ";background-repeat: no-repeat;background-position: center center;}"
                  "QToolTip{background:white;color:black;}";
  if (!hover.isEmpty()) style += "QPushButton:hover{background-image: " + image(hover) + ";}";
  // This must stay after the hover rule: a button pressed under the mouse matches both, and the
  // later rule wins. With an empty name the hover image stays during the press, as on the close
  // button.
  if (!pressed.isEmpty()) style += "QPushButton:pressed{background-image: " + image(pressed) + ";}";
  // The %1 is still open when the string is returned, so a caller that passes true must fill in
  // the colour with arg().
  if (focusOutline) style += QString("QPushButton:focus{outline: 0.5px solid %1;border-radius: 5px;}");
  return style;
}

// The bottom-row buttons use base_hover and base_press.
QString meetingButtonStyle(const QString &base) { return barButtonStyle(base, base + "_hover", base + "_press"); }

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip) {
  auto *widget = new QPushButton(parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  widget->setFocusPolicy(Qt::NoFocus);
  // Push buttons in a QDialog are auto-default, which would let the Enter key click one of them.
  widget->setAutoDefault(false);
  widget->setDefault(false);
  widget->setFlat(true);
  widget->setToolTip(toolTip);
  return widget;
}

QLabel *label(QWidget *parent, const char *name, const QRect &geometry) {
  auto *widget = new QLabel(parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  // Qt's default would guess the format and render text that looks like markup; here it is shown
  // literally.
  widget->setTextFormat(Qt::PlainText);
  return widget;
}

}  // namespace

// Siblings created later lie on top, so each background label must come before what stands on it.
// applyButtonLooks uses these pointers and can run only after this.
void PlixConferenceHomeDialog::buildForm() {
  setObjectName("PlixConferenceHomeDialog");
  setWindowTitle("PlixConference");
  resize(261, 88);
  setFont(QFont("Arial", 9));
  // A sheet without a selector also reaches the child widgets; a child's own sheet overrides it.
  setStyleSheet("background-color: transparent;\n");

  ui.titleBackground = label(this, "TitleBackground", QRect(0, 0, 261, 28));
  ui.titleBackground->setStyleSheet(QString(kStripStyle).arg("rgb(37,31,74)"));
  ui.appLogo = label(this, "AppLogo", QRect(71, 4, 102, 18));
  ui.appLogo->setPixmap(QPixmap(ProgramLook::imagePath("logo_bar.png")));
  ui.appLogo->setAlignment(Qt::AlignCenter);
  // The three title buttons adjoin, each 26 wide: 183, 209 and 235, ending at the form's right
  // edge, 261.
  ui.preferencesButton = button(this, "PreferencesButton", QRect(183, 2, 26, 22), "Preferences");
  ui.minimizeButton = button(this, "MinimizeButton", QRect(209, 2, 26, 22), "Minimize");
  ui.closeButton = button(this, "CloseButton", QRect(235, 2, 26, 22), "End Meeting");
  // Starting at 26 in a title strip 28 high, this label covers the title's two border rows, so
  // only its own border shows.
  ui.meetingIdBackground = label(this, "MeetingIDBackground", QRect(0, 26, 261, 22));
  ui.meetingIdBackground->setStyleSheet(QString(kStripStyle).arg("#564f82"));
  ui.meetingIdBackground->setFont(QFont("Arial", 10));
  ui.presenceStatus = button(this, "PresenceStatus", QRect(8, 30, 12, 12), QString());
  ui.meetingIdLabel = label(this, "MeetingIDlbl", QRect(28, 28, 61, 15));
  ui.meetingIdLabel->setText("Meeting ID:");
  // Wide enough for the service's ten-digit IDs with their dashes
  // ("555-0100-001"), up to the invitation button.
  ui.meetingId = label(this, "MeetingID", QRect(92, 29, 120, 16));
  // A right click emits customContextMenuRequested instead of opening QLabel's built-in menu for
  // selectable text.
  ui.meetingId->setContextMenuPolicy(Qt::CustomContextMenu);
  ui.meetingId->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ui.participantList = button(this, "ParticipantList", QRect(217, 28, 24, 16), "Copy/Paste Invite");
  // Spans 235 to 255 and so overlaps the last 6 pixels of the invitation button, which ends at
  // 241. Being created later, it is drawn on top.
  ui.participantCount = label(this, "ParticipantCount", QRect(235, 27, 20, 16));
  ui.participantCount->setAlignment(Qt::AlignCenter);
  for (QLabel *text : {ui.meetingIdLabel, ui.meetingId, ui.participantCount}) {
    text->setStyleSheet(kMeetingIdStyle);
    text->setFont(ProgramLook::pixelFont("Arial", 12));
  }

  ui.lockFrame = new QFrame(this);
  ui.lockFrame->setObjectName("LockFrame");
  ui.lockFrame->setGeometry(4, 39, 68, 20);
  ui.lockFrame->setStyleSheet(kLockFrameStyle);
  // Without an explicit hide, a child created before its parent is shown would appear along with
  // it.
  ui.lockFrame->hide();
  // The position is relative to the frame: (2, 2) is (6, 41) on the bar, leaving a 2-pixel margin
  // on each side.
  ui.lockMenu = button(ui.lockFrame, "LockMenu", QRect(2, 2, 64, 16), QString());

  // The row overlaps slightly and runs past the form, which clips it: it starts at -1, the chat
  // button ends at 264 of 261, and the bottom is 89 of 88.
  ui.playButton = button(this, "PlayButton", QRect(-1, 47, 56, 42), "Begin Sharing");
  ui.playButton->setContextMenuPolicy(Qt::NoContextMenu);
  ui.conferenceServiceInfoButton =
      button(this, "ConferenceServiceInfoButton", QRect(52, 47, 54, 42), "Audio Conferencing");
  // Takes nearly the same place as the audio button, 2 pixels right and 1 down, and starts hidden
  // so that the button shows.
  ui.audioConferencingLabel = new ClickableLabel(this);
  ui.audioConferencingLabel->setObjectName("AudioConferencingLabel");
  ui.audioConferencingLabel->setGeometry(54, 48, 54, 42);
  ui.audioConferencingLabel->hide();
  ui.videoButton = button(this, "VideoButton", QRect(103, 47, 54, 42), "Video Conferencing");
  ui.recordMeetingButton = button(this, "RecordMeetingButton", QRect(154, 47, 54, 42), "Record Meeting");
  ui.chatButton = button(this, "ChatButton", QRect(204, 47, 60, 42), "Chat");

  FormWiring::chainTabOrder({ui.preferencesButton, ui.minimizeButton, ui.closeButton, ui.playButton, ui.videoButton,
                             ui.conferenceServiceInfoButton, ui.chatButton});
}

// Sets the starting looks. Each call replaces a button's whole sheet, so calling this again
// discards any look set since.
void PlixConferenceHomeDialog::applyButtonLooks() {
  ui.preferencesButton->setStyleSheet(
      barButtonStyle("ic_setting", "ic_setting_hover", "ic_setting_press", true).arg(kFocusOutline));
  ui.minimizeButton->setStyleSheet(barButtonStyle("ic_minimalize", "ic_minimalize_hover", "ic_minimalize_press"));
  ui.closeButton->setStyleSheet(barButtonStyle("ic_close", "ic_close_hover", QString()));
  ui.presenceStatus->setStyleSheet(barButtonStyle("dot_disconnect", QString(), QString()));
  ui.participantList->setStyleSheet(barButtonStyle("ic_nav_invite", QString(), QString()));
  // The begin-sharing button sits on a lighter plate than the other four.
  ui.playButton->setStyleSheet(meetingButtonStyle("bt_play") + "QPushButton{background-color: #8475a1;}");
  setAudioLook(AudioLook::PhoneAudio);
  ui.videoButton->setStyleSheet(meetingButtonStyle("bt_video"));
  // The disabled rule is appended because the shared style has no image for that state and would
  // keep the normal one.
  ui.recordMeetingButton->setStyleSheet(
      meetingButtonStyle("bt_record_off") + "QPushButton:disabled{background-image: " + image("rec_off_disabled") + ";}");
  resetChatButton();
}

void PlixConferenceHomeDialog::setChatButtonLook(bool active) {
  // The flag and the picture change together, so they agree as long as changes go through here.
  // With true, the images are bt_chat_active, bt_chat_active_hover and bt_chat_active_press.
  chatUnread = active;
  ui.chatButton->setStyleSheet(meetingButtonStyle(active ? "bt_chat_active" : "bt_chat"));
}
