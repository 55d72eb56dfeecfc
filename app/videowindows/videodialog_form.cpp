// The video window's widget tree, with the geometry and looks of its form.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "videowindows/clickableviews.h"
#include "videowindows/videodialog.h"

namespace {

// Equal to Qt's QWIDGETSIZE_MAX, the maximum a widget has by default. Used in one direction of
// setMaximumSize it leaves that direction free while the other is pinned: (kUnbounded, 28)
// together with a minimum height of 28 gives a strip that stretches sideways only.
constexpr int kUnbounded = 16777215;

template <class Widget>
Widget *named(QWidget *parent, const char *name) {
  // The Qt parent owns the new widget and deletes it, so the pointers kept in VideoDialogUi are
  // borrowed and must not be deleted while the window lives.
  auto *widget = new Widget(parent);
  widget->setObjectName(name);
  return widget;
}

// The window's buttons act on a click only: they never hold the keyboard
// focus and none becomes the button that Return presses.
QPushButton *flatButton(QWidget *parent, const char *name, QRect geometry) {
  auto *button = named<QPushButton>(parent, name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  // Qt turns auto-default on for push buttons inside a QDialog, so it has to be switched off for
  // each one explicitly.
  button->setAutoDefault(false);
  return button;
}

// Tracking makes Qt deliver mouse moves while no button is held. A frame that does not handle such
// a move passes it up to its parent, which is how the frameless dialog can follow the cursor over
// its own surface; without tracking here the move would stop at the frame.
QFrame *plainFrame(QWidget *parent, const char *name) {
  auto *frame = named<QFrame>(parent, name);
  frame->setFrameShape(QFrame::NoFrame);
  frame->setMouseTracking(true);
  return frame;
}

// A hairline placed by hand at x, one pixel wide and covering y 18 to 30 of the 45 pixel high bar.
// The parent has no layout, so x has to follow the neighbouring widgets when they move.
QFrame *divider(QWidget *parent, const char *name, int x) {
  auto *line = named<QFrame>(parent, name);
  line->setGeometry(x, 18, 1, 12);
  line->setFixedSize(1, 12);
  line->setStyleSheet("background-color: rgb(202, 200, 238);");
  return line;
}

// Plain text is set explicitly because QLabel otherwise guesses the format: a host name containing
// something like <b> is then shown as typed instead of being rendered.
QLabel *infoLabel(QWidget *parent, const char *name, QRect geometry, const QString &text, const char *colour) {
  auto *label = named<QLabel>(parent, name);
  label->setGeometry(geometry);
  label->setText(text);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QString("color:%1;").arg(colour));
  return label;
}

}  // namespace

// Builds from the outside in, since every widget needs its parent and each layout its owner first.
// The struct gives its pointers no initial values, so they are usable only after this has run, and
// it expects a dialog that has no layout yet. Where siblings overlap, the one made later lies on
// top, so the order of creation matters too.
void VideoDialogUi::setupUi(QDialog *dialog) {
  const char *grey = "rgb(179, 170, 196)";
  gridLayout = new QGridLayout(dialog);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(0);

  titlebarFrame = plainFrame(dialog, "titlebarFrame");
  titlebarFrame->setMinimumSize(915, 28);
  titlebarFrame->setMaximumSize(kUnbounded, 28);
  titlebarHLayout = new QHBoxLayout(titlebarFrame);
  titlebarHLayout->setContentsMargins(0, 0, 0, 0);
  titlebarHLayout->setSpacing(0);
  titleLabel = named<QLabel>(titlebarFrame, "titleLabel");
  titleLabel->setMinimumSize(150, 28);
  titleLabel->setMaximumSize(kUnbounded, 28);
  titleLabel->setAlignment(Qt::AlignCenter);
  titleLabel->setStyleSheet("color: rgba(179, 170, 196,184);");
  titleLabel->setMouseTracking(true);
  // The leading spaces belong to the centred text, so the visible words sit to the right of the
  // label's middle.
  titleLabel->setText("                                 Plix Conference Video Conference");
  frame = named<QFrame>(titlebarFrame, "frame");
  frame->setFixedSize(110, 28);
  frame->setMouseTracking(true);
  titlebarHLayout->addWidget(titleLabel);
  titlebarHLayout->addWidget(frame);
  actualSize = flatButton(frame, "actualSize", QRect(5, 4, 24, 24));
  minimizeButton = flatButton(frame, "minimizeButton", QRect(33, 4, 21, 21));
  maximizeButton = flatButton(frame, "maximizeButton", QRect(60, 4, 21, 21));
  closeButton = flatButton(frame, "closeButton", QRect(85, 4, 21, 21));
  closeButton->setIconSize(QSize(20, 16));
  minimizeButton->setToolTip("Minimize");
  maximizeButton->setToolTip("Maximize");
  closeButton->setToolTip("Close");
  // A button passes on a move that comes with no mouse button held, so with tracking the window
  // also hears of moves near its corner: closeButton ends at 85 + 21 = 106 of the frame's 110
  // pixels.
  for (QPushButton *button : {minimizeButton, maximizeButton, closeButton}) button->setMouseTracking(true);
  gridLayout->addWidget(titlebarFrame, 0, 0, 1, 2);

  mainFrame = plainFrame(dialog, "mainFrame");
  // The height is the sum of the rows inside: 1 for line_2, 45 for the top bar and 399 for the
  // video view make 445. The columns need 654 + 1 + 260 = 915, so the width of 918 leaves three
  // spare pixels. Changing a minimum below means checking these sums.
  mainFrame->setMinimumSize(918, 445);
  videoGridLayout = new QGridLayout(mainFrame);
  videoGridLayout->setContentsMargins(0, 0, 0, 0);
  videoGridLayout->setSpacing(0);
  gridLayout->addWidget(mainFrame, 1, 0, 1, 2);

  line_2 = named<QFrame>(mainFrame, "line_2");
  line_2->setMinimumSize(654, 1);
  line_2->setMaximumSize(kUnbounded, 1);
  line_2->setStyleSheet("background-color:#8475a1;");
  videoGridLayout->addWidget(line_2, 0, 0, 1, 3);

  topBarFrame = named<QFrame>(mainFrame, "topBarFrame");
  topBarFrame->setMinimumSize(654, 45);
  topBarFrame->setMaximumSize(kUnbounded, 45);
  topBarFrame->setStyleSheet("background-color:#564f82;");
  topBarFrame->setFrameShape(QFrame::StyledPanel);
  topBarFrame->setMouseTracking(true);
  horizontalLayout = new QHBoxLayout(topBarFrame);
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  horizontalLayout->setSpacing(0);
  videoGridLayout->addWidget(topBarFrame, 1, 0);

  topBarLeftFrame = plainFrame(topBarFrame, "topBarLeftFrame");
  topBarLeftFrame->setMinimumSize(250, 45);
  topBarLeftFrame->setMaximumSize(kUnbounded, 45);
  horizontalLayout->addWidget(topBarLeftFrame);
  quorvantisLogo = named<QLabel>(topBarLeftFrame, "quorvantisLogo");
  quorvantisLogo->setGeometry(0, 0, 135, 45);
  quorvantisLogo->setStyleSheet("image: url(:/Images/images/logo_quorvantis.png);");
  quorvantisLogo->setMouseTracking(true);
  // Each divider follows the end of a section: the logo ends at 135, the participant count at 157
  // + 90 = 247, and the invite button at 250 + 60 = 310, just before 313. Widening one section
  // means moving everything to its right.
  divider1 = divider(topBarLeftFrame, "divider1", 135);
  divider2 = divider(topBarLeftFrame, "divider2", 247);
  divider3 = divider(topBarLeftFrame, "divider3", 313);
  lockMeetingButton = flatButton(topBarLeftFrame, "lockMeetingButton", QRect(140, 13, 20, 20));
  lockMeetingButton->setIconSize(QSize(14, 14));
  lockMeetingButton->setToolTip("Lock/Unlock Meeting");
  participantCountLable = named<QLabel>(topBarLeftFrame, "participantCountLable");
  participantCountLable->setGeometry(157, 13, 90, 21);
  participantCountLable->setFixedSize(90, 21);
  participantCountLable->setAlignment(Qt::AlignCenter);
  participantCountLable->setStyleSheet("color: white;");
  participantCountLable->setText("0 Participants");
  meetingInviteButton = flatButton(topBarLeftFrame, "meetingInviteButton", QRect(250, 12, 60, 25));
  meetingInviteButton->setIconSize(QSize(25, 25));
  meetingInviteButton->setToolTip("Invite");
  meetingInviteButton->setText("     Invite");
  preferencesButton = flatButton(topBarLeftFrame, "preferencesButton", QRect(316, 12, 25, 25));
  preferencesButton->setIconSize(QSize(12, 12));
  preferencesButton->setToolTip("Settings");
  lockFrame = named<QFrame>(topBarLeftFrame, "lockFrame");
  // Ends at 25 + 20 = 45, the bottom of the bar, and overlaps the participant count, which it
  // covers while visible because it was made later.
  lockFrame->setGeometry(156, 25, 68, 20);
  lockFrame->setFrameShape(QFrame::StyledPanel);
  lockMenu = flatButton(lockFrame, "lockMenu", QRect(2, 2, 64, 16));

  topBarRightFrame = plainFrame(topBarFrame, "topBarRightFrame");
  // The fixed width sends all extra room in the bar to the left frame, so the call buttons stay at
  // the right end.
  topBarRightFrame->setFixedSize(342, 45);
  horizontalLayout->addWidget(topBarRightFrame);
  // The five buttons stand 52 pixels apart, from 89 to 297, and the last ends at 327 of the
  // frame's 342.
  screenSharingButton = flatButton(topBarRightFrame, "screenSharingButton", QRect(89, 7, 30, 30));
  audioCallButton = flatButton(topBarRightFrame, "audioCallButton", QRect(141, 7, 30, 30));
  videoCallButton = flatButton(topBarRightFrame, "videoCallButton", QRect(193, 7, 30, 30));
  recordButton = flatButton(topBarRightFrame, "recordButton", QRect(245, 7, 30, 30));
  chatButton = flatButton(topBarRightFrame, "chatButton", QRect(297, 7, 30, 30));
  for (QPushButton *button : {screenSharingButton, audioCallButton, videoCallButton, recordButton, chatButton})
    button->setFixedSize(30, 30);
  // Takes exactly the rectangle of audioCallButton and is made after it, so it hides that button
  // while shown. If the button moves, this has to move with it.
  audioConnectingLabel = new CustomLabel(topBarRightFrame);
  audioConnectingLabel->setObjectName("audioConnectingLabel");
  audioConnectingLabel->setGeometry(141, 7, 30, 30);
  audioConnectingLabel->setMinimumSize(30, 30);
  RoleRevokeButton = flatButton(topBarRightFrame, "RoleRevokeButton", QRect(0, 6, 68, 34));
  RoleRevokeButton->setText("Revoke\nPresenter");
  RoleRevokeButton->setStyleSheet("QPushButton { color: white; font-family: Arial; font-size: 10px; border: none; }");

  line = named<QFrame>(mainFrame, "line");
  line->setMinimumSize(1, 410);
  line->setMaximumSize(1, kUnbounded);
  line->setStyleSheet("background-color: #8475a1;");
  videoGridLayout->addWidget(line, 1, 1, 2, 1);

  chatFrame = plainFrame(mainFrame, "chatFrame");
  chatFrame->setMinimumSize(260, 443);
  chatFrame->setMaximumSize(260, kUnbounded);
  chatFrame->setLineWidth(0);
  verticalLayout = new QVBoxLayout(chatFrame);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  verticalLayout->setSpacing(0);
  widget = named<QWidget>(chatFrame, "widget");
  // The same limits as chatFrame, so the column keeps its 260 pixel width.
  widget->setMinimumSize(260, 443);
  widget->setMaximumSize(260, kUnbounded);
  verticalLayout->addWidget(widget);
  videoGridLayout->addWidget(chatFrame, 1, 2, 2, 1);

  videoViewFrame = new VideoFrame(mainFrame);
  videoViewFrame->setObjectName("videoViewFrame");
  videoViewFrame->setMinimumSize(654, 399);
  videoViewFrame->setStyleSheet("background-color: #251f4a;");
  // The one cell that can grow both ways: the top bar is held to 45 pixels in height and the line
  // and the chat column to 1 and 260 in width, so enlarging the window enlarges the video.
  videoGridLayout->addWidget(videoViewFrame, 2, 0);

  // Added to no layout here, so it floats over the video at a fixed offset and depends on being
  // raised above whatever the view creates later.
  meetingInfoFrame = named<QFrame>(videoViewFrame, "meetingInfoFrame");
  meetingInfoFrame->setGeometry(40, 30, 229, 130);
  // Reads back the size set just above, making 229 x 130 the floor below which later resizing
  // cannot shrink the box.
  meetingInfoFrame->setMinimumSize(meetingInfoFrame->size());
  meetingInfoImage = named<QLabel>(meetingInfoFrame, "meetingInfoImage");
  meetingInfoImage->setGeometry(0, 4, 20, 20);
  meetingInfoImage->setStyleSheet("background-image: url(:/Images/images/ic_meeting_info.png);");
  hostTodayLbl = infoLabel(meetingInfoFrame, "hostTodayLbl", QRect(27, -1, 60, 13), "Host Today:", grey);
  // Reaches to 27 + 300 = 327, past the box's 229. A child is clipped to its parent, so a long
  // name shows in full only once the box is wider; the same goes for topicHelpTxt, which ends at
  // 320.
  hostNameLbl = infoLabel(meetingInfoFrame, "hostNameLbl", QRect(27, 11, 300, 16), "Host Name", "white");
  meetingIdLbl = infoLabel(meetingInfoFrame, "meetingIdLbl", QRect(27, 43, 66, 16), "Meeting ID:", grey);
  meetingIdValueLbl = infoLabel(meetingInfoFrame, "meetingIdValueLbl", QRect(100, 43, 100, 16), "", "white");
  topicLbl = infoLabel(meetingInfoFrame, "topicLbl", QRect(27, 66, 39, 16), "Topic:", grey);
  topicTextEdit = named<QLineEdit>(meetingInfoFrame, "topicTextEdit");
  // Ends at 65 + 50 = 115, exactly where topicEditButton begins; the two have to be moved
  // together.
  topicTextEdit->setGeometry(65, 66, 50, 16);
  topicTextEdit->setStyleSheet("color:rgb(255, 255, 255);\nborder:none;");
  topicTextEdit->setPlaceholderText("Untitled");
  topicEditButton = flatButton(meetingInfoFrame, "topicEditButton", QRect(115, 66, 20, 20));
  topicEditButton->setIconSize(QSize(14, 14));
  topicHelpTxt = infoLabel(meetingInfoFrame, "topicHelpTxt", QRect(70, 86, 250, 21),
                           "Press return to confirm topic changes. ", grey);
  meetingInfoFrame->setGeometry(40, 30, 229, 130);
}
