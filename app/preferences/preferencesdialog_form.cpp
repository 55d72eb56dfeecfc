// The preferences dialog's form: every widget at its fixed place with its
// texts, the looks shared by the pages, and the layout of the audio and
// video page for the account.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "preferences/preferencesdialog.h"
#include "shell/buttonstates.h"
#include "videowindows/clickableviews.h"

namespace {

// Has no selector, so Qt applies it to the page and to the widgets inside it. That is why the
// helpers below give their widgets "border:none" or a border of their own.
const char kPageStyle[] = "background-color: rgb(255, 255, 255);border:1px solid white;border-top-right-radius:3px;";
// Colour pieces like this one are joined to further declarations, so they must keep the closing
// semicolon.
const char kHeadingColour[] = "color:#251f4a;";
const char kOptionColour[] = "color:rgb(132,117,161);";
const char kFieldStyle[] = "color: #443e6e;border: 1px solid #dbd8e3;border-radius:3px;";
const char kProxyFieldStyle[] = "border: 1px solid rgb(219,216,227);border-radius:3px;color: #443e6e;";
const char kSeparatorStyle[] = "background-color: rgb(219,216,227);border:none;";
// %1 takes the corner radius, which dropDown fills in.
const char kListStyle[] =
    "QListWidget{background-color:white;border:1px solid #dbd8e3;border-radius:%1px;color:#8475a1;padding-left:16px;}"
    "QScrollBar:vertical{width:10px;background:white;}"
    "QScrollBar::handle:vertical{background:rgb(216,216,216);border-radius:5px;}";
// %1 takes the text colour. Where two matching rules weigh the same, the later one wins, so the
// disabled indicator rules belong after the hover rule.
const char kCheckBoxLook[] =
    "QCheckBox{spacing:10px;%1}"
    "QCheckBox::indicator:checked{image:url(:/Images/images/checbox_active.png);}"
    "QCheckBox::indicator:unchecked{image:url(:/Images/images/checbox.png);}"
    "QCheckBox::indicator:unchecked:hover{image:url(:/Images/images/checbox_hover.png);}"
    "QCheckBox::indicator:checked:disabled{image:url(:/Images/images/checkbox_active_disabled.png);}"
    "QCheckBox::indicator:unchecked:disabled{image:url(:/Images/images/checkbox_default_disabled.png);}"
    "QCheckBox:disabled{color:rgb(142,127,170);}";
// Built like the check box look, with the radio pictures. The %1 lets the two mode buttons of the
// conference page use the heading colour.
const char kRadioLook[] =
    "QRadioButton{spacing:10px;%1}"
    "QRadioButton::indicator:checked{image:url(:/Images/images/radiobutton_active.png);}"
    "QRadioButton::indicator:unchecked{image:url(:/Images/images/radiobutton.png);}"
    "QRadioButton::indicator:unchecked:hover{image:url(:/Images/images/radiobutton_hover.png);}"
    "QRadioButton::indicator:checked:disabled{image:url(:/Images/images/radio_active_disabled.png);}"
    "QRadioButton::indicator:unchecked:disabled{image:url(:/Images/images/radio_default_disabled.png);}"
    "QRadioButton:disabled{color:rgb(142,127,170);}";
const char kArrowStyle[] =
    "QPushButton{border:none;background-image:url(:/Images/images/arrow_dark.png);background-repeat:no-repeat;"
    "background-position:center center;}";
// Shared by the dialog's own sheet and by pictureButtonStyle, which appends it so that picture
// buttons show the same tool tip.
const char kToolTipStyle[] =
    "QToolTip{background-color:white;border:1px solid black;color:black;font:11px \"Arial\";}";

// Sizes are in pixels rather than points, so texts keep their proportion to the fixed pixel
// geometry whatever the screen's font resolution is.
QFont arialPixels(int pixels, bool bold = false, const char *family = "Arial") {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Returns the widget with its own type, so creating, naming and placing fit in one expression. The
// geometry is relative to the parent, and the name is the one under which Qt can find the widget,
// for example to connect slots by name.
template <class Widget>
Widget *place(Widget *widget, const char *name, const QRect &geometry) {
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  return widget;
}

// The style passed in holds bare declarations and is continued below, so it must end with a
// semicolon.
QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text,
              const QString &style = kHeadingColour) {
  auto *widget = place(new QLabel(text, parent), name, geometry);
  // Some labels receive their text later, such as the user name and the error banner. As plain
  // text, tags in it are shown literally and not rendered.
  widget->setTextFormat(Qt::PlainText);
  widget->setFont(arialPixels(14));
  // Without these two declarations the label would take over the white background and the border
  // that the page style passes down.
  widget->setStyleSheet(style + "border:none;background:transparent;");
  return widget;
}

// A check box or radio button in the pages' option look.
template <typename Option>
Option *option(QWidget *parent, const char *name, const QRect &geometry, const QString &text, const QString &look) {
  auto *widget = place(new Option(text, parent), name, geometry);
  widget->setFont(arialPixels(14));
  // The Tab key skips the options, and a click on one does not take the focus away from a text
  // field.
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setStyleSheet(look);
  return widget;
}

// Fills the colour into the shared look, so a change to kCheckBoxLook reaches all check boxes of
// the form.
QCheckBox *checkBox(QWidget *parent, const char *name, const QRect &geometry, const QString &text) {
  return option<QCheckBox>(parent, name, geometry, text, QString(kCheckBoxLook).arg(kOptionColour));
}

QRadioButton *radio(QWidget *parent, const char *name, const QRect &geometry, const QString &text,
                    const QString &colour = kOptionColour) {
  return option<QRadioButton>(parent, name, geometry, text, QString(kRadioLook).arg(colour));
}

// The base for the tabs, the picture buttons, the device boxes and the level bars. It sets no
// style sheet; callers that want a look set it afterwards.
QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                    const QString &text = QString()) {
  auto *widget = place(new QPushButton(text, parent), name, geometry);
  widget->setFlat(true);
  // In a QDialog, push buttons are auto-default unless told otherwise, and Enter in a text field
  // would then press one of them.
  widget->setAutoDefault(false);
  widget->setFocusPolicy(Qt::NoFocus);
  if (!toolTip.isEmpty()) widget->setToolTip(toolTip);
  return widget;
}

// Fields take the focus by click and by Tab, unlike the buttons and options, so the Tab key moves
// between text fields.
QLineEdit *lineEdit(QWidget *parent, const char *name, const QRect &geometry, const QString &placeholder,
                    const char *style) {
  auto *widget = place(new QLineEdit(parent), name, geometry);
  widget->setFrame(false);
  widget->setFont(arialPixels(14));
  widget->setPlaceholderText(placeholder);
  widget->setStyleSheet(style);
  widget->setFocusPolicy(Qt::StrongFocus);
  return widget;
}

// With an empty style no sheet is set and the frame keeps what it inherits from its parent.
QFrame *frame(QWidget *parent, const char *name, const QRect &geometry, const QString &style = QString()) {
  auto *widget = place(new QFrame(parent), name, geometry);
  if (!style.isEmpty()) widget->setStyleSheet(style);
  return widget;
}

// The list starts hidden because its place overlaps the widgets below its box. It takes no focus
// by default; a caller can change that, as the speaker list does.
QListWidget *dropDown(QWidget *parent, const char *name, const QRect &geometry, int radius) {
  auto *widget = place(new QListWidget(parent), name, geometry);
  widget->setFont(arialPixels(14, false, "ArialMT"));
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setStyleSheet(QString(kListStyle).arg(radius));
  widget->hide();
  return widget;
}

// A button serves here as a picture strip 300 pixels wide. It starts with the picture for level 0
// and shows another level when its style sheet is replaced.
QPushButton *levelBar(QWidget *parent, const char *name, const QRect &geometry) {
  auto *widget = button(parent, name, geometry, QString());
  widget->setStyleSheet(
      "QPushButton{border:none;background-image:url(:/Images/images/sound_test_300px_0.png);"
      "background-repeat:no-repeat;background-position:left;}");
  return widget;
}

// Places the account texts, the tour options and the scaling option. Page builders like this one
// expect their frame to exist already, because it is the parent of all they create.
void buildProfilePage(PreferencesForm &ui) {
  QFrame *page = ui.profileFrame;
  // Empty at first; the name is filled in later, as is the email value below.
  ui.profileUserNameLbl = label(page, "profileUserNameLbl", {30, 30, 396, 17}, QString());
  ui.profileUserNameLbl->setFont(arialPixels(16, true));
  ui.profileAccountLbl = label(page, "profileAccountLbl", {30, 77, 45, 20}, "Email:");
  ui.emailValue = label(page, "emailValue", {126, 77, 300, 20}, QString(), "color:#8475a1;");
  ui.line = frame(page, "line", {30, 123, 547, 2}, kSeparatorStyle);
  ui.accountLabel = label(page, "accountLabel", {30, 144, 80, 20}, "Account ID:");
  ui.accountValue = label(page, "accountValue", {126, 144, 200, 20}, "123-456-789", "color:#8475a1;");
  // The second separator is a thinner line in the same 2 px band.
  ui.line_2 = frame(page, "line_2", {30, 180, 547, 2},
                    "background-color:white;border:none;border-top:1px solid rgb(219,216,227);");
  ui.profileShowQuickTourOnStartupChk =
      checkBox(page, "profileShowQuickTourOnStartupChk", {30, 205, 241, 21}, "Show quick tour on start up");
  // Starts at x 255, while the check box before it reaches to 271. Being created later, the button
  // lies on top and gets the clicks in that overlap.
  ui.quickTourShowNow = button(page, "quickTourShowNow", {255, 205, 80, 21}, QString(), "See it now");
  // The underline has to come from the font, because the style sheet below sets the colour and
  // background but no text decoration.
  QFont link = arialPixels(14);
  link.setUnderline(true);
  ui.quickTourShowNow->setFont(link);
  ui.quickTourShowNow->setStyleSheet("QPushButton{border:none;background:transparent;color:rgb(238,75,130);}");
  ui.quickTourShowNow->setCursor(Qt::PointingHandCursor);
  ui.profileShowEndMeetingConfirmationChk = checkBox(page, "profileShowEndMeetingConfirmationChk",
                                                     {30, 240, 360, 20}, "Show end meeting confirmation before closing");
  ui.profileHighDPIScaleChk =
      checkBox(page, "profileHighDPIScaleChk", {30, 275, 360, 20}, "Override high DPI scaling behavior");
}

void buildScreenSharingPage(PreferencesForm &ui) {
  QFrame *page = ui.screenSharingFrame;
  ui.displayQualityLbl = label(page, "displayQualityLbl", {30, 30, 60, 20}, "Quality");
  // Radio buttons with the same parent exclude each other in Qt by default, so these two need no
  // button group.
  ui.displayHDQualityRadioBtn = radio(page, "displayHDQualityRadioBtn", {30, 59, 141, 30}, "High definition");
  ui.displayGoodQualityRadioBtn = radio(page, "displayGoodQualityRadioBtn", {175, 59, 150, 30}, "Good");
  ui.line_3 = frame(page, "line_3", {30, 99, 547, 2}, "background-color:#dbd8e3;border:none;");
  ui.displayOtherLbl = label(page, "displayOtherLbl", {30, 121, 60, 20}, "Other");
  ui.displayDisableDesktopBGChk =
      checkBox(page, "displayDisableDesktopBGChk", {30, 147, 510, 20}, "Disable desktop background");
}

// Places the proxy choice at the top, then host and port side by side, then the credentials in the
// same two columns (x 30 and x 310).
void buildConnectionPage(PreferencesForm &ui) {
  QFrame *page = ui.connectionFrame;
  // A button drawn as a combo box: its text is the chosen proxy type, which
  // checkConnectionSettingsChanged and saveConnectionTabData read back through proxyTypeOfCaption.
  ui.connectionSelect = button(page, "connectionSelect", {30, 30, 300, 36}, "Select Proxy");
  ui.connectionSelect->setFont(arialPixels(14));
  ui.connectionSelect->setStyleSheet(PreferencesDialog::deviceBoxStyle(false));
  // A white square over the right end of the box, which spans x 30 to 330. It keeps a long caption
  // from running under the arrow, and the arrow is created after it so as to lie on top.
  ui.connectionComboFrame = frame(page, "connectionComboFrame", {304, 35, 21, 21}, "border:none;background:white;");
  ui.connectionDnArrow = button(page, "connectionDnArrow", {307, 40, 16, 16}, "Select Proxy");
  ui.connectionDnArrow->setStyleSheet(kArrowStyle);
  // Opens just under the box (30 + 36 = 66) and reaches down to y 140, over the host and port
  // fields. Those are created later and so stack above the list until it is raised.
  ui.connectionListWidget = dropDown(page, "connectionListWidget", {30, 72, 301, 68}, 5);
  ui.connectionHostLbl = label(page, "connectionHostLbl", {30, 86, 101, 16}, "Host");
  ui.connectionHostEdit = lineEdit(page, "connectionHostEdit", {30, 110, 260, 36}, "Enter Host Name", kProxyFieldStyle);
  ui.connectionPortLbl = label(page, "connectionPortLbl", {310, 86, 101, 16}, "Port");
  ui.connectionPortEdit = lineEdit(page, "connectionPortEdit", {310, 110, 260, 36}, "Enter Port", kProxyFieldStyle);
  ui.connectionProxyAuthenticationChk =
      checkBox(page, "connectionProxyAuthenticationChk", {30, 166, 241, 21}, "Enable Proxy Authentication");
  ui.connectionUserNameLbl = label(page, "connectionUserNameLbl", {30, 206, 110, 20}, "Username");
  ui.connectionUserNameEdit =
      lineEdit(page, "connectionUserNameEdit", {30, 230, 260, 36}, "Enter Username", kProxyFieldStyle);
  ui.connectionPwdLbl = label(page, "connectionPwdLbl", {310, 206, 110, 20}, "Password");
  ui.connectionPwdEdit = lineEdit(page, "connectionPwdEdit", {310, 230, 260, 36}, "Enter Password", kProxyFieldStyle);
  // Hides the characters on screen; text() still returns what was typed, which is what the save
  // reads.
  ui.connectionPwdEdit->setEchoMode(QLineEdit::Password);
  // Ends at x 570 like the password field below it, and shares the line with that field's caption.
  ui.connectionCapsLockLbl = label(page, "connectionCapsLockLbl", {439, 209, 131, 20}, "CAPS Lock is ON", "color:#443e6e;");
  ui.connectionCapsLockLbl->setAlignment(Qt::AlignCenter);
  // With this policy Qt emits customContextMenuRequested in place of opening the line edit's
  // standard menu.
  for (QLineEdit *edit : {ui.connectionHostEdit, ui.connectionPortEdit, ui.connectionUserNameEdit, ui.connectionPwdEdit})
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Builds both modes of the page on top of each other: the text frame for a different service and
// the frame with one's own options. applyCustomConferenceLayout decides which of them is visible.
void buildConferencePage(PreferencesForm &ui) {
  QFrame *page = ui.conferenceFrame;
  const QString heading = "color:#251f4a;";
  ui.myConferenceSetting = radio(page, "myConferenceSetting", {30, 32, 211, 20}, "My Conference Settings", heading);
  ui.customConferenceSettings =
      radio(page, "customConferenceSettings", {254, 32, 311, 20}, "Use a different conference call service", heading);
  // The option helper gives a normal weight, so the two mode buttons are made bold afterwards.
  for (QRadioButton *mode : {ui.myConferenceSetting, ui.customConferenceSettings}) mode->setFont(arialPixels(14, true));
  ui.myConferenceSetting->setChecked(true);
  // The dot in ".QFrame" limits the rule to objects of exactly that class. QTextEdit and QLabel
  // derive from QFrame, and with a plain "QFrame" selector the border would be drawn round them as
  // well.
  ui.customizeConferenceFrame =
      frame(page, "customizeConferenceFrame", {60, 70, 514, 80}, ".QFrame{border:1px solid #dbd8e3;border-radius:3px;}");
  ui.customTextEdit = place(new QTextEdit(ui.customizeConferenceFrame), "customTextEdit", {0, 0, 514, 80});
  // Pasted formatting is dropped, which fits the save: it reads plain text.
  ui.customTextEdit->setAcceptRichText(false);
  ui.customTextEdit->setFont(arialPixels(14));
  ui.customTextEdit->setFocusPolicy(Qt::StrongFocus);
  ui.customTextEdit->setStyleSheet(
      QString("QTextEdit{%1}QScrollBar:vertical{width:8px;background:white;}"
              "QScrollBar::handle:vertical{background:rgb(32,79,130);border-radius:4px;}")
          .arg(kFieldStyle));
  // Covers y 50 to 440 of the page, and the options inside count from its top: y 15 in the frame
  // is y 65 on the page.
  ui.myConferenceFrame = frame(page, "myConferenceFrame", {0, 50, 607, 390}, ".QFrame{border:none;}");
  // Created after myConferenceFrame, because this box and the next lie inside its area and must
  // stack above it to receive clicks. Their places match the ones applyCustomConferenceLayout uses
  // for one's own settings; change both together.
  ui.chatToHostOnlyCheckBox = checkBox(page, "chatToHostOnlyCheckBox", {30, 375, 260, 20}, "Chat to host only");
  ui.dndParticipantCount = checkBox(page, "dndParticipantCount", {30, 405, 260, 20}, "Do not display participant count");

  QFrame *own = ui.myConferenceFrame;
  ui.rollCallRequest = label(own, "rollCallRequest", {30, 15, 210, 20}, "Request From Callers On Entry:");
  // The three boxes from here stand for the request modes 0, 1 and 2, from left to right. They are
  // alternatives, but a QCheckBox is not exclusive by itself; checkOnly works through a
  // QButtonGroup.
  ui.noneRequestCheckBox = checkBox(own, "noneRequestCheckBox", {30, 45, 100, 20}, "None");
  ui.nameRequestCheckBox = checkBox(own, "nameRequestCheckBox", {140, 45, 100, 20}, "Name");
  ui.nameCompanyRequestCheckBox = checkBox(own, "nameCompanyRequestCheckBox", {250, 45, 200, 20}, "Name and Company");
  ui.announcement = label(own, "announcement", {30, 80, 200, 20}, "New attendee announcement:");
  // This row stands for bytes 0 to 2 of the record; Silence has no byte and means that all three
  // are zero.
  ui.audioToneCheckBox = checkBox(own, "audioToneCheckBox", {30, 105, 110, 20}, "Audio tone");
  ui.namesHostCheckBox = checkBox(own, "namesHostCheckBox", {146, 105, 141, 20}, "Names (HOST)");
  ui.namesAllCheckBox = checkBox(own, "namesAllCheckBox", {293, 105, 120, 20}, "Names (ALL)");
  ui.silenceCheckBox = checkBox(own, "silenceCheckBox", {425, 105, 110, 20}, "Silence");
  ui.exitAnnouncement = label(own, "exitAnnouncement", {30, 135, 131, 20}, "Exit announcement:");
  // Uses the same columns as the entry row above, give or take a few pixels of width, so the
  // matching choices line up.
  ui.audioToneExit = checkBox(own, "audioToneExit", {30, 160, 110, 20}, "Audio tone");
  // This box and the next are disabled while no names are requested from callers, as there would
  // be nothing to announce.
  ui.namesHostExit = checkBox(own, "namesHostExit", {146, 160, 148, 20}, "Names (HOST)");
  ui.namesAllExit = checkBox(own, "namesAllExit", {293, 160, 120, 20}, "Names (ALL)");
  ui.silenceExit = checkBox(own, "silenceExit", {425, 160, 110, 20}, "Silence");
  // The label and the captions of the two boxes read as one sentence, so translating or reordering
  // one of them affects the others.
  ui.callStartsWhenLabel = label(own, "callStartsWhenLabel", {30, 197, 114, 20}, "Calls starts when");
  ui.callStartHostJoin = checkBox(own, "callStartHostJoin", {153, 197, 131, 20}, "host joins or");
  ui.callStartWhencallJoins = checkBox(own, "callStartWhencallJoins", {278, 197, 260, 20}, "any second caller joins");
  // From here the options form two columns, at x 30 and x 325, with rows 30 pixels apart.
  ui.dialOutCheckbox = checkBox(own, "dialOutCheckbox", {30, 235, 260, 20}, "Attendee Dial-Out (US only)");
  ui.hostJoinedAnnouncement =
      checkBox(own, "hostJoinedAnnouncement", {325, 235, 260, 20}, "Host Has Joined Announcement");
  ui.displayTollFreeCheckbox =
      checkBox(own, "displayTollFreeCheckbox", {30, 265, 260, 20}, "Display toll-free dial-in options");
  ui.hostLeftAnnouncement = checkBox(own, "hostLeftAnnouncement", {325, 265, 260, 20}, "Host Has Left Announcement");
  // The caption and the byte behind this box, kLectureMode, speak of lecture mode, while the
  // widget is named after muting.
  ui.muteAllCheckBox = checkBox(own, "muteAllCheckBox", {30, 295, 291, 20}, "Lecture Mode");
}

void buildAboutPage(PreferencesForm &ui) {
  QFrame *page = ui.aboutFrame;
  ui.appLogoLbl = label(page, "appLogoLbl", {166, 191, 80, 70}, QString());
  ui.appLogoLbl->setPixmap(QPixmap(":/Images/images/logo_about_page.png"));
  ui.appLogoLbl->setAlignment(Qt::AlignCenter);
  ui.appNameLbl = label(page, "appNameLbl", {255, 188, 150, 20}, "Plix Conference ", "color:rgb(37,31,74);");
  ui.appNameLbl->setFont(arialPixels(16, true));
  ui.appVersionLbl = label(page, "appVersionLbl", {255, 209, 261, 20}, "Version: 1.0.0.0");
  ui.appCopyrightsLbl = label(page, "appCopyrightsLbl", {255, 230, 200, 20}, QString());
  for (QLabel *text : {ui.appVersionLbl, ui.appCopyrightsLbl}) text->setFont(arialPixels(16));
  ui.sendLogsButton = button(page, "sendLogsButton", {259, 269, 117, 30}, "Submit Log");
  ui.sendLogsButton->setStyleSheet(
      PreferencesDialog::pictureButtonStyle("bt_submit_log.png", "bt_submit_log_hover.png", "bt_submit_log_press.png"));
}

// Lays out three device rows 70 pixels apart: microphone at y 30, speakers at 100, camera at 170.
// applyAudioVideoRows later shows, enables and moves them.
void buildAudioVideoPage(PreferencesForm &ui) {
  QFrame *page = ui.audioFrame;
  // The three helpers fix what the device rows share: the ArialMT font, the box look without an
  // error and the arrow picture. They capture the page pointer by value and are used in this
  // function only.
  auto deviceLabel = [page](const char *name, const QRect &geometry, const QString &text) {
    QLabel *widget = label(page, name, geometry, text);
    widget->setFont(arialPixels(14, false, "ArialMT"));
    return widget;
  };
  auto deviceBox = [page](const char *name, const QRect &geometry, const QString &toolTip,
                          const QString &text = QString()) {
    QPushButton *widget = button(page, name, geometry, toolTip, text);
    widget->setFont(arialPixels(14, false, "ArialMT"));
    widget->setStyleSheet(PreferencesDialog::deviceBoxStyle(false));
    return widget;
  };
  auto arrow = [page](const char *name, const QRect &geometry, const QString &toolTip) {
    QPushButton *widget = button(page, name, geometry, toolTip);
    widget->setStyleSheet(kArrowStyle);
    return widget;
  };
  ui.microphoneLabel = deviceLabel("microphoneLabel", {30, 40, 87, 20}, "Microphone:");
  ui.microphonePushButton = deviceBox("microphonePushButton", {118, 30, 300, 36}, "Select microphone");
  // Lies over the right end of the box, which spans x 118 to 418. It has the box's tool tip, so
  // the two appear as one control.
  ui.downArrowMic = arrow("downArrowMic", {380, 40, 20, 20}, "Select microphone");
  // Opens at y 70, just below the box that ends at 66, and covers the level bar while it is open.
  ui.microphoneList = dropDown(page, "microphoneList", {118, 70, 300, 61}, 5);
  ui.microphoneLevel = levelBar(page, "microphoneLevel", {118, 76, 300, 4});
  ui.speakerLabel = deviceLabel("speakerLabel", {30, 110, 82, 25}, "Speakers:");
  ui.speakerPushButton = deviceBox("speakerPushButton", {118, 100, 300, 36}, "Select speaker");
  ui.downArrowSpk = arrow("downArrowSpk", {380, 110, 20, 20}, "Select speaker");
  ui.playButton = button(page, "playButton", {428, 103, 30, 30}, "Play");
  ui.playButton->setStyleSheet(PreferencesDialog::pictureButtonStyle(
      "ic_play_test_dark.png", "ic_play_test_dark_press.png", "ic_play_test_dark_hover.png"));
  ui.speakerList = dropDown(page, "speakerList", {118, 140, 300, 61}, 3);
  // Unlike the other lists, this one can take the keyboard focus, so the line undoes the NoFocus
  // set in dropDown.
  ui.speakerList->setFocusPolicy(Qt::StrongFocus);
  ui.speakerLevel = levelBar(page, "speakerLevel", {118, 146, 300, 4});
  // The speaker level starts hidden, whereas the microphone level is shown and hidden together
  // with the audio rows.
  ui.speakerLevel->hide();
  ui.cameraStaticLabel = deviceLabel("cameraStaticLabel", {30, 180, 87, 20}, "Video:");
  ui.cameraPushButton = deviceBox("cameraPushButton", {118, 170, 300, 36}, "Select camera", "Select camera");
  ui.downloadArrowCamera = arrow("downloadArrowCamera", {380, 180, 20, 20}, "Select camera");
  ui.cameraList = dropDown(page, "cameraList", {118, 210, 300, 61}, 5);
  // The selector names QFrame exactly, so the grey background and the border stay off the labels
  // and the view inside.
  ui.cameraPreviewFrame =
      frame(page, "cameraPreviewFrame", {432, 168, 146, 110}, ".QFrame{background-color:#dbd8e3;border:1px solid #b3aac4;}");
  // The first child of the preview frame and so the lowest: it can be seen only while the view and
  // the starting label above it do not cover it.
  ui.noCameraLabel = label(ui.cameraPreviewFrame, "noCameraLabel", {36, 37, 74, 36}, "No camera selected", "color:#847bb4;");
  ui.noCameraLabel->setAlignment(Qt::AlignCenter);
  ui.noCameraLabel->setWordWrap(true);
  ui.noCameraLabel->setFont(arialPixels(12));
  // Fills the whole preview frame, 146 by 110, and covers the "No camera selected" label when
  // visible.
  ui.localView = place(new CustomGraphicsView(ui.cameraPreviewFrame), "localView", {0, 0, 146, 110});
  ui.localView->setStyleSheet("border:1px solid #857ab4;");
  // Created last, so that it lies above the camera view. It has the same size and starts without
  // text.
  ui.cameraStartingLabel = label(ui.cameraPreviewFrame, "cameraStartingLabel", {0, 0, 146, 110}, QString());
  ui.cameraStartingLabel->setAlignment(Qt::AlignCenter);
  ui.rememberAVSetting = checkBox(page, "rememberAVSetting", {30, 250, 280, 20}, "Remember this setting");
  ui.rememberAVSetting->setFont(arialPixels(14, false, "ArialMT"));
  // This place and that of the strip below are for the layout with audio rows. The same numbers
  // appear again in applyAudioVideoRows.
  ui.customBackgroundLabel = deviceLabel("customBackgroundLabel", {30, 275, 140, 20}, "Custom Background: ");
  // Created empty as the container for the background choices; it has no border of its own.
  ui.bgrpFrame = frame(page, "bgrpFrame", {30, 295, 551, 72}, ".QFrame{border:none;}");
}

// Places the explanation, the check box and the password field with its visibility button and CAPS
// lock label.
void buildSecurityPage(PreferencesForm &ui) {
  QFrame *page = ui.securityFrame;
  ui.securityLableTop = label(page, "securityLableTop", {30, 28, 523, 41},
                              "Choosing to password protect your meeting, will require you give the password to your "
                              "attendees in a separate communication to be able to join.");
  // Text that wraps must start at the top: with the default vertical centring, a text shorter than
  // the label would move down.
  ui.securityLableTop->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ui.securityLableTop->setWordWrap(true);
  ui.securityLabelBottom =
      label(page, "securityLabelBottom", {30, 70, 523, 20},
            "Without the password you're creating, they will not be allowed into meeting. ");
  ui.requiredPasswordCheckBox =
      checkBox(page, "requiredPasswordCheckBox", {30, 128, 310, 20}, "Require a password to join the meeting.");
  // Reaches from x 30 to 319, so the visibility button at 290 to 310 lies inside its right end.
  ui.securityPasswordEdit = lineEdit(page, "securityPasswordEdit", {30, 168, 289, 36}, "Enter password", kFieldStyle);
  ui.securityPasswordEdit->setEchoMode(QLineEdit::Password);
  // The crossed-out picture goes with the hidden characters set on the field above; whoever
  // changes the echo mode has to change the picture too.
  ui.securityVisibilityButton = button(page, "securityVisibilityButton", {290, 176, 20, 20}, QString());
  ui.securityVisibilityButton->setStyleSheet(
      "QPushButton {border: none;background-image: url(:/Images/images/visibility_off.png);"
      "background-repeat: no-repeat;background-position: center center;}");
  ui.capsLockSecurity = label(page, "capsLockSecurity", {360, 173, 200, 16}, "CAPS lock is ON.", "color:#8475a1;");
  ui.capsLockSecurity->setFont(arialPixels(13, true));
}

}  // namespace

QString PreferencesDialog::pictureButtonStyle(const QString &normal, const QString &pressed, const QString &hover) {
  // arg() binds tighter than the plus signs, so the picture name goes into the first piece only
  // and the rules appended after it are not searched for %1.
  return QString("QPushButton{border:none;background-repeat:no-repeat;background-position:center;"
                 "background-image:url(:/Images/images/%1);}")
             .arg(normal) +
         ButtonStates::pictureRules(hover, pressed) + kToolTipStyle;
}

// Both looks have a border of the same width and differ in colour alone, so marking an error does
// not shift the text. Being static, it also serves the page builders, which have no dialog object.
QString PreferencesDialog::deviceBoxStyle(bool error) {
  const char *colours = error ? "border:1px solid #ee4b82;border-radius:3px;color:#ee4b82;"
                              : "border:1px solid #dbd8e3;border-radius:3px;color:#8475a1;";
  return QString("QPushButton{background-color:white;%1text-align:left;padding-left:16px;}").arg(colours);
}

// Creates the form in the order frame, pages, stacking. Widgets created later lie above earlier
// ones with the same parent, so the order of the calls is part of the layout.
void PreferencesDialog::buildForm() {
  // Comes first, because the lines below store their widgets in this structure. The widgets
  // themselves belong to their Qt parents.
  ui = new PreferencesForm();
  setObjectName("PreferencesDialog");
  setWindowTitle("Dialog");
  // The form uses fixed places throughout, without layouts. The pages end at x 783 (177 + 606),
  // one pixel before the right edge.
  resize(784, 502);
  setFont(QFont("Arial", 9));
  setStyleSheet(QString("background-color:#dbd8e3;") + kToolTipStyle);

  // The tabs are 46 pixels high and follow each other without a gap, from y 16 to 338. Logout
  // stands apart, with one tab's height left free above it.
  ui->tabAudioSetup = button(this, "tabAudioSetup", {4, 16, 173, 46}, QString());
  ui->tabConferenceSettings = button(this, "tabConferenceSettings", {4, 62, 173, 46}, "Conference Settings");
  ui->tabScreenSharingButton = button(this, "tabScreenSharingButton", {4, 108, 173, 46}, "Screen Sharing");
  ui->tabConnectionButton = button(this, "tabConnectionButton", {4, 154, 173, 46}, "Connection");
  ui->tabSecurityButton = button(this, "tabSecurityButton", {4, 200, 173, 46}, "Security");
  ui->tabMyProfileButton = button(this, "tabMyProfileButton", {4, 246, 173, 46}, "My Profile");
  ui->tabAboutSettingButton = button(this, "tabAboutSettingButton", {4, 292, 173, 46}, "About");
  ui->tabLogoutButton = button(this, "tabLogoutButton", {4, 384, 173, 46}, "Logout");
  ui->closeButton = button(this, "closeButton", {760, 4, 20, 20}, "Close");
  ui->saveButton = button(this, "saveButton", {417, 451, 160, 45}, "Save");
  ui->cancelButton = button(this, "cancelButton", {599, 451, 160, 45}, "Cancel");
  // Occupies nearly the same place as tabAccessInfoMsg below, so the two messages must not be
  // visible together. applyLooks hides both at the start.
  ui->confirmationLabel = label(this, "confirmationLabel", {8, 452, 412, 41}, "Do you want to Save changes or Cancel?",
                                "color:#251f4a;");
  ui->confirmationLabel->setAlignment(Qt::AlignCenter);
  ui->tabAccessInfoMsg = label(this, "tabAccessInfoMsg", {6, 452, 400, 41},
                               "Settings can't be edited while meeting is active.", "color:#ff0000;");
  ui->tabAccessInfoMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Lies over the lower part of the pages, y 375 to 415, and therefore has to be raised after they
  // are created.
  ui->errorFrame = frame(this, "errorFrame", {207, 375, 550, 40}, ".QFrame{background-color:#ee4b82;border:none;}");
  ui->errorBannerLbl = label(ui->errorFrame, "errorBannerLbl", {13, 6, 524, 28}, QString(), "color:white;");
  ui->errorBannerLbl->setFont(arialPixels(12));

  // All seven pages share this rectangle and cover each other; selecting a tab decides which one
  // is seen.
  const QRect pageRect(177, 1, 606, 440);
  ui->profileFrame = frame(this, "profileFrame", pageRect, kPageStyle);
  ui->screenSharingFrame = frame(this, "screenSharingFrame", pageRect, kPageStyle);
  ui->connectionFrame = frame(this, "connectionFrame", pageRect, kPageStyle);
  ui->conferenceFrame = frame(this, "conferenceFrame", pageRect, kPageStyle);
  ui->aboutFrame = frame(this, "aboutFrame", pageRect, kPageStyle);
  ui->audioFrame = frame(this, "audioFrame", pageRect, kPageStyle);
  ui->securityFrame = frame(this, "securityFrame", pageRect, kPageStyle);
  // The builders read their page frame from the form as the parent, so the frames above must be
  // created before these calls.
  buildProfilePage(*ui);
  buildScreenSharingPage(*ui);
  buildConnectionPage(*ui);
  buildConferencePage(*ui);
  buildAboutPage(*ui);
  buildAudioVideoPage(*ui);
  buildSecurityPage(*ui);
  // The banner was created before the pages and would otherwise stay hidden behind them.
  ui->errorFrame->raise();
  // The pages reach the dialog's top right corner: the round close button
  // stays above them.
  ui->closeButton->raise();
}

// Sets the starting state and needs the widgets that buildForm creates. Error, hint and list
// widgets begin hidden and are shown when there is a reason.
void PreferencesDialog::applyLooks() {
  for (QWidget *hidden : std::initializer_list<QWidget *>{
           ui->errorBannerLbl, ui->errorFrame, ui->connectionCapsLockLbl, ui->speakerLevel, ui->confirmationLabel,
           ui->tabAccessInfoMsg, ui->connectionListWidget, ui->capsLockSecurity, ui->securityVisibilityButton,
           ui->customizeConferenceFrame, ui->microphoneList, ui->speakerList, ui->cameraList})
    hidden->hide();
  // The extra rule in front makes the button's corners transparent, so that the page shows around
  // the round picture.
  ui->closeButton->setStyleSheet(
      "QPushButton{background-color:transparent;}" +
      pictureButtonStyle("ic_circle_close.png", "ic_circle_close_press.png", "ic_circle_close_hover.png"));
  ui->cancelButton->setStyleSheet(pictureButtonStyle("cancel.png", "cancel_pressed.png", "cancel_hover.png"));
  ui->tabLogoutButton->setStyleSheet(
      pictureButtonStyle("tab_log_out.png", "tab_log_out_active.png", "tab_log_out_hover.png"));
  ui->confirmationLabel->setFont(arialPixels(14));
  // proxyTypeOfCaption recognises these captions by their exact text. A changed spelling here
  // would turn a proxy choice into type 0, automatic detection.
  ui->connectionListWidget->addItems({"Automatic Proxy Detection", "HTTP", "SOCKS"});
  // Emits textChanged if there was a text, which leads to updateConferenceSettingsButtons; that
  // method does nothing until the dialog is initialized.
  ui->customTextEdit->clear();
  ui->customTextEdit->setPlaceholderText("Enter conference call information");
}

// The audio rows need computer audio, the camera rows and the background
// strip need video; without computer audio the camera rows move up.
AudioVideoRows PreferencesDialog::audioVideoRows() const {
  AudioVideoRowsState state;
  state.inMeeting = meeting.inMeeting;
  state.voipEnabled = meeting.voipEnabled;
  state.videoAllowed = meeting.videoAllowed;
  state.backgroundAvailable = meeting.backgroundReplacementAvailable;
  state.audioEditable = audioEditable;
  state.videoEditable = videoEditable;
  // A speaker that has not been chosen counts the same as one with an error.
  state.speakerError = speakerError || !speakerChosen;
  return AudioVideoChecks::rows(state);
}

// Every row of the page as audioVideoRows() has it. The page itself is
// shown by its tab's selection.
void PreferencesDialog::applyAudioVideoRows() {
  // Worked out once and used for the whole method, so all rows follow the same state.
  const AudioVideoRows rows = audioVideoRows();
  ui->tabAudioSetup->setVisible(rows.pageShown);
  // Hiding the tab alone would leave its page on screen if it was the current one.
  if (!rows.pageShown) ui->audioFrame->hide();

  for (QWidget *audioRow : std::initializer_list<QWidget *>{ui->microphoneLabel, ui->microphoneLevel,
                                                             ui->microphonePushButton, ui->downArrowMic,
                                                             ui->speakerLabel, ui->speakerPushButton,
                                                             ui->downArrowSpk, ui->playButton}) {
    audioRow->setVisible(rows.audioShown);
    audioRow->setEnabled(rows.audioEnabled);
  }
  // The loop above gave the play button the state of the audio rows. Its own condition has to be
  // applied afterwards or it would be overwritten.
  ui->playButton->setEnabled(rows.playEnabled);
  // These three are not part of the loop, because they must not appear just because the row does.
  // Here they are closed with it, so that no open list is left without its box.
  if (!rows.audioShown) {
    ui->microphoneList->hide();
    ui->speakerList->hide();
    ui->speakerLevel->hide();
  }

  for (QWidget *cameraRow : std::initializer_list<QWidget *>{ui->cameraPreviewFrame, ui->cameraPushButton,
                                                              ui->cameraStaticLabel, ui->downloadArrowCamera})
    cameraRow->setVisible(rows.cameraShown);
  // An open list is closed with its row, but showing the row does not open it.
  if (!rows.cameraShown) ui->cameraList->hide();
  // Being enabled is separate from being visible: the camera rows and the strip can be shown and
  // still be closed to changes.
  for (QWidget *control : std::initializer_list<QWidget *>{ui->cameraPushButton, ui->downloadArrowCamera, ui->bgrpFrame})
    control->setEnabled(rows.cameraEnabled);
  ui->bgrpFrame->setVisible(rows.backgroundShown);
  ui->customBackgroundLabel->setVisible(rows.backgroundShown);
  ui->rememberAVSetting->setVisible(rows.rememberShown);

  // Changes the height only; the columns stay as buildAudioVideoPage set them.
  auto moveToY = [](QWidget *widget, int y) { widget->move(widget->x(), y); };
  // Without audio rows the camera rows move up by the two free rows, 2 x 70 = 140 pixels: the list
  // goes from 210 to 70, the box from 170 to 30. The second number in each of these lines repeats
  // the place given in buildAudioVideoPage, so change both together.
  moveToY(ui->cameraList, rows.cameraFirst ? 70 : 210);
  moveToY(ui->cameraPreviewFrame, rows.cameraFirst ? 28 : 168);
  moveToY(ui->cameraPushButton, rows.cameraFirst ? 30 : 170);
  moveToY(ui->cameraStaticLabel, rows.cameraFirst ? 40 : 180);
  moveToY(ui->downloadArrowCamera, rows.cameraFirst ? 40 : 180);
  moveToY(ui->rememberAVSetting, rows.cameraFirst ? 110 : 250);
  // The heading moves by 145 pixels, not 140, so it stands 25 pixels above the strip in the moved
  // layout and 20 in the normal one.
  moveToY(ui->customBackgroundLabel, rows.cameraFirst ? 130 : 275);
  moveToY(ui->bgrpFrame, rows.cameraFirst ? 155 : 295);
}
