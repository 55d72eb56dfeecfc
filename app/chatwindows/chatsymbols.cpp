/*
 * Shows a small frameless legend that pairs each icon of the chat panel with a caption. The
 * constructor builds the rows from a fixed table at absolute positions and then slides a rounded
 * background beneath them. Esc and the window manager's close do not hide the dialog directly:
 * both emit sig_chatSymbolsHidden and leave the hiding to its receiver. The conference's
 * sig_unhideAllWindows sets the visibility directly.
 */
#include "chatwindows/chatsymbols.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include "session/plixconference.h"
#include "shell/utilities.h"
#include "shell/windowfonts.h"
#include "shell/windowmanagerclose.h"

namespace {

struct LegendLine {
  const char *iconName;
  QRect iconGeometry;
  const char *icon;
  const char *captionName;
  QRect captionGeometry;
  const char *caption;
};

// Rows lie 30 pixels apart, from y 30 to y 300. The last one ends at 316, inside the dialog's
// height of 329, so another row needs a taller dialog. Captions are translated when the labels are
// made, not here.
const LegendLine kLines[] = {
    {"HostLogo", {8, 30, 16, 16}, "icParticipantsAttendeeLight.png", "Host", {38, 31, 61, 16}, "Host"},
    {"ParticipantLogo", {8, 60, 16, 16}, "icParticipantsAttendee.png", "Participant", {38, 62, 61, 16}, "Participant"},
    {"CurrentParticipantLogo", {8, 90, 16, 16}, "icChatCurrentAttendee.png", "CurrentParticipant", {38, 92, 91, 16},
     "Current Participant"},
    {"RemoteControlLogo", {8, 120, 16, 16}, "icAsystentLight.png", "RemoteControl", {38, 121, 91, 16},
     "Remote Control"},
    {"PendingChatLogo", {10, 150, 16, 16}, "icIncomingMessage.png", "PendingChat", {38, 150, 91, 16}, "Pending Chat"},
    {"RemotePresenterLogo", {10, 180, 16, 16}, "passing-popup-icon.png", "RemotePresenter", {38, 180, 91, 16},
     "Current Presenter"},
    {"RemoveParticipantLogo", {10, 210, 16, 16}, "ic_remove_participant.png", "RemoveParticipant", {38, 210, 100, 16},
     "Remove Participant"},
    {"RaiseHangLogo", {10, 240, 16, 16}, "ic_rise_hand.png", "RaiseHand", {38, 240, 100, 16}, "Hand Raised"},
    {"MuteLogo", {10, 270, 16, 16}, "ic_participant_muted.png", "Mute", {38, 270, 100, 16}, "Mute"},
    {"VideoLogo", {10, 300, 16, 16}, "ic_thum_video.png", "Video", {38, 300, 100, 16}, "Video"},
};

// The parent owns the label, so the constructor can ignore the returned pointer.
QLabel *caption(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setStyleSheet("color: rgb(255, 255, 255);\n");
  label->setFont(WindowFonts::pixelFont("Arial", pixels));
  return label;
}

}  // namespace

ChatSymbols::ChatSymbols(QWidget *parent) : QDialog(parent) {
  setObjectName("ChatSymbols");
  setWindowTitle("Dialog");
  resize(143, 329);
  setFont(QFont("Arial"));
  setStyleSheet("background:transparent;");
  caption(this, "ChatSymbol", {10, 4, 111, 24}, tr("Chat Symbols"), 13);
  for (const LegendLine &line : kLines) {
    auto *icon = new QLabel(this);
    icon->setObjectName(line.iconName);
    icon->setGeometry(line.iconGeometry);
    icon->setStyleSheet(QString("QLabel{image:url(:/Images/images/%1);background-repeat:no-repeat;"
                                "background-position:center;}")
                            .arg(line.icon));
    caption(this, line.captionName, line.captionGeometry, tr(line.caption), 11);
  }
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto *background = new QFrame(this);
  // Takes the dialog's size, so it must come after resize. Being created last, the frame would
  // cover the labels if it were not lowered.
  background->setGeometry(rect());
  background->lower();
  background->setStyleSheet(
      ".QFrame{background-color: rgb(37,31,74); border: 2px solid rgb(37,31,74); border-radius: 12px;}");
  // Lets whatever lies behind the window show through outside the frame's rounded corners.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  Utilities::getInstance()->placeBesideParent(this);
  connect(PlixConference::getInstance(), &PlixConference::sig_unhideAllWindows, this,
          &ChatSymbols::on_unhideAllWindows);
  // As Esc, the window manager's close hides the symbols.
  WindowManagerClose::route(this, [this] { emit sig_chatSymbolsHidden(); });
}

// QDialog's own handler is not called, so Esc does not reject the dialog and other keys, such as
// Enter, do nothing here.
void ChatSymbols::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) emit sig_chatSymbolsHidden();
}

// Works both ways: false hides the legend.
void ChatSymbols::on_unhideAllWindows(bool show) { setVisible(show); }
