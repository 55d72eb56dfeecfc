/*
 * Runs a fixed-geometry dialog in which the Dial-In, entry, calling and connected panes take turns
 * below two tab buttons. No Qt layouts are used, so a step that changes what is shown must also
 * set the panel height. m_callMeState decides which Call Me pane on_callMeButton_clicked opens, so
 * callers set the state first. A call starts in on_callMeButtonPhone_clicked and ends by an
 * update, the wait timer or the user. On the Dial-In side, location feeds the name and number
 * lines, and the open location row adds 18 pixels that later steps must take back.
 */
#include "home/conferencecallinfodialog.h"

#include <QCollator>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "home/dialinlocation.h"
#include "home/formwiring.h"
#include "home/plixconferencehomedialog.h"
#include "home/programlook.h"
#include "home/shareddialogservices.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/windowmanagerclose.h"
#include "shell/writelog.h"

using SettingsStores::userStore;

namespace {

// The two entry styles differ only in colours. Border width and padding are the same, so the text
// does not shift when an error appears or clears.
const char kEntryStyle[] =
    "QLineEdit {background-color:rgb(255,255,255);border: 2px solid rgb(255,255,255);border-radius:2px;"
    "padding-left:10px;color:rgb(155,155,155);}";
const char kEntryErrorStyle[] =
    "QLineEdit {background-color:rgb(255,255,255);border: 2px solid rgb(238,75,130);border-radius:2px;"
    "padding-left:10px;color:rgb(238,75,130);}";
// The tab styles mirror each other: the pressed colour of one is the resting colour of the other.
const char kSelectedTab[] =
    "QPushButton {border: none;color:white;background-color:rgb(86,79,130);}QPushButton:pressed{background-color:"
    "rgb(132,117,161);}QToolTip{background:white;color:black;}";
const char kOtherTab[] =
    "QPushButton {border: none;color:white;background-color:rgb(132,117,161);}QPushButton:pressed{background-color:"
    "rgb(86,79,130);}QToolTip{background:white;color:black;}";
// Extra height in pixels while the location row is open: the selection button is 42 high and the
// name label it replaces is 24, so everything below moves by 18.
const int kLocationRow = 18;

// Plain text format matters here, because countries, numbers and codes come from outside the
// dialog and Qt would otherwise render anything that looks like markup.
QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels,
              const char *colour = "white") {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QString("color:%1;background:transparent;").arg(colour));
  label->setFont(ProgramLook::pixelFont("ArialMT", pixels));
  return label;
}

// With an empty image the caller has to style the button itself, as the tabs, the close button and
// the arrow do.
QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &image = QString(),
                    const QString &toolTip = QString()) {
  QPushButton *button = FormWiring::flatButton(parent, name, geometry);
  if (!image.isEmpty()) button->setStyleSheet(ProgramLook::imageButtonStyle(ProgramLook::imageButton(image)));
  button->setToolTip(toolTip);
  return button;
}

// The style has no selector, so Qt applies it to the frame's children too. That is why labels set
// their own colour and a transparent background.
QFrame *frame(QWidget *parent, const char *name, const QRect &geometry, const char *style = "border:none;") {
  auto *frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setGeometry(geometry);
  frame->setStyleSheet(style);
  return frame;
}

}  // namespace

ConferenceCallInfoDialog::ConferenceCallInfoDialog(QWidget *parent)
    : QDialog(parent), controller(PlixConference::getInstance()) {
  ProgramLook::loadImages();
  buildForm();
  // Must exist before the first setPanelHeight, which resizes it; layOutDialInPane further down is
  // the first to get there.
  backgroundFrame = FormWiring::makeFramelessPanel(this, ProgramLook::panelStyle(12));
  SharedDialogServices::instance().place(this);

  // The order counts: chooseLocation sets the location that the next two calls read. The result of
  // showNumbers is kept so that a later pick can tell whether the number of lines changed.
  chooseLocation();
  showLocationName();
  tollFreeShown = showNumbers();
  QString hostCodeText, conferenceCodeText;
  controller->getConferenceCallDetails(hostCodeText, conferenceCodeText);
  conferenceCodeValue->setText(conferenceCodeText);
  hostCodeValue->setText(hostCodeText);

  // errorFrame has to be hidden before the entry is filled below. Otherwise
  // on_callPhoneNumber_textChanged would take it for a shown error and set the panel to 284.
  for (QWidget *hidden : std::initializer_list<QWidget *>{countrySelectionButton, downArrow, countryListWidget,
                                                          saveButton, callMeFrame, errorFrame, weAreCallingFrame,
                                                          callConnectedFrame})
    hidden->hide();
  FormWiring::chainTabOrder({dialInButton, callMeButton, selectCountry, dialInButton});
  selectCountry->setFocus();

  callMeEnabled = controller->isCallMeEnabled();
  // Without Call Me there is nothing to switch to, so the tab lines go and the Dial-In button
  // stays as a disabled, unfocusable heading.
  if (!callMeEnabled) {
    for (QWidget *hidden : std::initializer_list<QWidget *>{callMeFrame, callMeButton, horizontolTop, verticalLine,
                                                            horizontalBottom})
      hidden->hide();
    dialInButton->setEnabled(false);
    dialInButton->setFocusPolicy(Qt::NoFocus);
    dialInButton->setStyleSheet(
        "QPushButton {border: none;color:white;background-color:transparent;color:rgb(179,170,196);text-align:left;"
        "padding-left:24px;}QToolTip{background:white;color:black;}");
  }

  // QCollator sorts by the rules of the user's locale, so accented names stand where a reader
  // expects them and not after Z.
  QStringList locations = controller->getConferenceCallInfo();
  QCollator collator;
  std::sort(locations.begin(), locations.end(), collator);
  // The visible text is cut to the list width less 40 pixels (242 - 40 = 202). The full entry
  // travels in Qt::UserRole, which is what a click reads back; the shown text must not be used as
  // a location.
  const QFontMetrics metrics(countryListWidget->font());
  for (const QString &entry : locations) {
    auto *item = new QListWidgetItem(metrics.elidedText(entry, Qt::ElideRight, countryListWidget->width() - 40));
    item->setData(Qt::UserRole, entry);
    item->setToolTip(entry);
    countryListWidget->addItem(item);
  }
  callMeAllowed = DialInLocation::callMeAvailable(callMeEnabled, location);
  callMeButton->setVisible(callMeAllowed);
  layOutDialInPane(callMeAllowed, tollFreeShown);
  // The controller keeps the last typed number, so a newly created dialog starts with it. Setting
  // the text runs on_callPhoneNumber_textChanged, which writes the same number back.
  phoneNumber = controller->callMePhoneNumber;
  callPhoneNumber->setText(phoneNumber);
}

// Creates the widgets first and connects them last, since the click table needs the buttons of
// both panes. Heights set here are provisional; the constructor lays the Dial-In pane out once the
// location is known.
void ConferenceCallInfoDialog::buildForm() {
  setObjectName("ConferenceCallInfoDialog");
  setWindowTitle("Dialog");
  resize(400, 375);
  closeButton = button(this, "closeButton", QRect(377, 12, 10, 10));
  closeButton->setStyleSheet(ProgramLook::imageButtonStyle({"close", "close_hover", QString(), false}));
  closeButton->setToolTip("Close");
  closeButton->setFocusPolicy(Qt::NoFocus);
  label(this, "conferenceCallTitle", QRect(24, 24, 352, 24), "Conference Call Info", 26);
  dialInButton = button(this, "dialInButton", QRect(0, 70, 200, 40), QString(), "Dial In");
  dialInButton->setText("Dial-In");
  callMeButton = button(this, "callMeButton", QRect(200, 70, 200, 40), QString(), "Call Me");
  callMeButton->setText("Call Me");
  horizontolTop = frame(this, "horizontolTop", QRect(0, 70, 201, 1), "background-color:white;");
  verticalLine = frame(this, "verticalLine", QRect(200, 70, 1, 41), "background-color:white;");
  horizontalBottom = frame(this, "horizontalBottom", QRect(200, 110, 200, 1), "background-color:white;");
  // Styles both tab buttons and moves two of the lines, so it has to follow their creation.
  selectTab(true);
  buildDialInPane();
  buildCallMePanes();

  // A close from the window manager takes the same way out as the close button, so a call in
  // progress is cancelled there too.
  WindowManagerClose::route(this, &ConferenceCallInfoDialog::on_closeButton_clicked);
  FormWiring::connectClicks(
      this, {{closeButton, &ConferenceCallInfoDialog::on_closeButton_clicked},
             {dialInButton, &ConferenceCallInfoDialog::on_dialInButton_clicked},
             {callMeButton, &ConferenceCallInfoDialog::on_callMeButton_clicked},
             {selectCountry, &ConferenceCallInfoDialog::on_selectCountry_clicked},
             {saveButton, &ConferenceCallInfoDialog::on_saveButton_clicked},
             {countrySelectionButton, &ConferenceCallInfoDialog::on_countrySelectionButton_clicked},
             {downArrow, &ConferenceCallInfoDialog::on_downArrow_clicked},
             {dialInCancelButton, &ConferenceCallInfoDialog::on_dialInCancelButton_clicked},
             {joinMeetingButton, &ConferenceCallInfoDialog::on_joinMeetingButton_clicked},
             {callMeButtonPhone, &ConferenceCallInfoDialog::on_callMeButtonPhone_clicked},
             {cancelButton, &ConferenceCallInfoDialog::on_cancelButton_clicked},
             {disconnectButton, &ConferenceCallInfoDialog::on_disconnectButton_clicked}});
  connect(countryListWidget, &QListWidget::itemClicked, this,
          &ConferenceCallInfoDialog::on_countryListWidget_itemClicked);
  connect(callPhoneNumber, &QLineEdit::textChanged, this, &ConferenceCallInfoDialog::on_callPhoneNumber_textChanged);
  connect(callPhoneNumber, &QLineEdit::returnPressed, this,
          &ConferenceCallInfoDialog::on_callPhoneNumber_returnPressed);
}

// Positions are relative to dialInFrame. The selection button, arrow, list and save button share
// the space of the name and number lines and appear only while a location is being chosen.
void ConferenceCallInfoDialog::buildDialInPane() {
  dialInFrame = frame(this, "dialInFrame", QRect(19, 131, 358, 225));
  countryName = label(dialInFrame, "countryName", QRect(0, 0, 124, 24), QString(), 15);
  selectCountry = button(dialInFrame, "selectCountry", QRect(115, 1, 101, 24), QString(), "Select Country");
  selectCountry->setText("(change location)");
  selectCountry->setFont(ProgramLook::pixelFont("ArialMT", 12));
  selectCountry->setCursor(Qt::PointingHandCursor);
  selectCountry->setStyleSheet(
      "QPushButton{border:none;padding:0px;color:rgb(238,75,130);}QPushButton:focus{outline:0.5px solid #A296B7;"
      "border-radius:5px;}QToolTip{background:white;color:black;}");
  tollFree = label(dialInFrame, "tollFree", QRect(0, 32, 300, 24), QString(), 15);
  toll = label(dialInFrame, "toll", QRect(0, 56, 200, 24), QString(), 15);
  conferenceCode = label(dialInFrame, "conferenceCode", QRect(0, 88, 130, 24), "Conference Code: ", 15,
                         "rgb(179,170,196)");
  conferenceCodeValue = label(dialInFrame, "conferenceCodeValue", QRect(130, 88, 100, 24), QString(), 15);
  hostCode = label(dialInFrame, "hostCode", QRect(0, 110, 80, 24), "Host Code: ", 15, "rgb(179,170,196)");
  hostCodeValue = label(dialInFrame, "hostCodeValue", QRect(81, 110, 100, 24), QString(), 15);
  countrySelectionButton = button(dialInFrame, "countrySelectionButton", QRect(0, 0, 242, 42), QString(),
                                  "Select Country");
  countrySelectionButton->setFocusPolicy(Qt::NoFocus);
  countrySelectionButton->setStyleSheet(
      "QPushButton{background-color:white;color:rgb(155,155,155);text-align:left;padding-left:16px;border:2px solid "
      "white;border-radius:5px;}QToolTip{background:white;color:black;}");
  // Created after countrySelectionButton and inside its area, so it is stacked on top and gets its
  // own clicks.
  downArrow = button(dialInFrame, "downArrow", QRect(217, 14, 15, 15));
  downArrow->setStyleSheet(ProgramLook::imageButtonStyle({"arrow_dark", QString(), QString(), true}));
  countryListWidget = new QListWidget(dialInFrame);
  countryListWidget->setObjectName("countryListWidget");
  countryListWidget->setGeometry(0, 43, 242, 120);
  countryListWidget->setFocusPolicy(Qt::NoFocus);
  countryListWidget->setFont(ProgramLook::pixelFont("ArialMT", 15));
  countryListWidget->setStyleSheet(
      "QListWidget{background-color:white;color:rgb(155,155,155);border:2px solid white;border-radius:5px;"
      "padding-left:16px;}"
      "QScrollBar:vertical{border:none;background:white;width:16px;margin:0px;}"
      "QScrollBar::handle:vertical{background:rgb(216,216,216);min-height:24px;border-radius:3px;}"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{border:none;background:none;height:0px;}"
      "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical{width:0px;height:0px;background:none;}"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background:white;}");
  saveButton = button(dialInFrame, "saveButton", QRect(251, 1, 68, 40), "save_small", "Save");
  dialInCancelButton = button(dialInFrame, "dialInCancelButton", QRect(0, 170, 155, 40), "cancel", "Cancel");
  joinMeetingButton = button(dialInFrame, "joinMeetingButton", QRect(202, 170, 155, 40), "join-meeting",
                             "Join Meeting");
  // Later siblings are stacked above earlier ones. Raising the list keeps it above the buttons
  // created after it when it drops over the pane.
  countryListWidget->raise();
}

// The entry, calling and connected panes overlap in the dialog, so showing one means hiding the
// others. The error bar is a child of the entry pane and covers y 79 to 109, where the call button
// normally begins at 85.
void ConferenceCallInfoDialog::buildCallMePanes() {
  callMeFrame = frame(this, "callMeFrame", QRect(22, 135, 375, 175));
  callMeTitle = label(callMeFrame, "callMeTitle", QRect(0, 0, 352, 18), "Call My Phone (US & Canada residents only)",
                      15);
  callPhoneNumber = new QLineEdit(callMeFrame);
  callPhoneNumber->setObjectName("callPhoneNumber");
  callPhoneNumber->setGeometry(0, 40, 352, 35);
  callPhoneNumber->setPlaceholderText("Enter Phone");
  callPhoneNumber->setStyleSheet(kEntryStyle);
  callPhoneNumber->setFont(ProgramLook::pixelFont("Arial", 15));
  callMeButtonPhone = button(callMeFrame, "callMeButtonPhone", QRect(197, 85, 155, 40), "callme", "Call Me");
  errorFrame = frame(callMeFrame, "errorFrame", QRect(0, 79, 352, 30),
                     "background-color:rgb(238,75,130);border-radius:5px;color:rgb(255,255,255);");
  auto *errorButton = button(errorFrame, "errorButton", QRect(8, 3, 24, 24));
  errorButton->setStyleSheet(ProgramLook::iconStyle("ic_error_cross_small"));
  errorText = label(errorFrame, "errorText", QRect(40, 7, 236, 16), "Please enter correct phone number.", 14);

  weAreCallingFrame = frame(this, "weAreCallingFrame", QRect(0, 110, 400, 211));
  connectingAnimation = label(weAreCallingFrame, "connectingAnimation", QRect(128, 24, 150, 50), QString(), 15);
  connectingText = label(weAreCallingFrame, "connectingText", QRect(97, 87, 207, 24), QString(), 16);
  connectingText->setAlignment(Qt::AlignCenter);
  connectingPhoneNumber = label(weAreCallingFrame, "connectingPhoneNumber", QRect(97, 107, 207, 31), QString(), 24);
  connectingPhoneNumber->setAlignment(Qt::AlignCenter);
  cancelButton = button(weAreCallingFrame, "cancelButton", QRect(123, 146, 155, 40), QString(), "Cancel");

  callConnectedFrame = frame(this, "callConnectedFrame", QRect(0, 110, 400, 200));
  // A button used as a picture; it takes no focus, so the Tab key does not stop on it.
  auto *icon = button(callConnectedFrame, "staticQuorvantisIcon", QRect(175, 24, 50, 50));
  icon->setFocusPolicy(Qt::NoFocus);
  icon->setStyleSheet(ProgramLook::iconStyle("ic-quorvantis"));
  connectedLabelTop = label(callConnectedFrame, "connectedLabelTop", QRect(102, 80, 197, 25), QString(), 16);
  connectedLabelTop->setAlignment(Qt::AlignHCenter);
  connectedLabel = label(callConnectedFrame, "connectedLabel", QRect(102, 106, 197, 24), QString(), 24);
  connectedLabel->setAlignment(Qt::AlignHCenter);
  disconnectButton = button(callConnectedFrame, "disconnectButton", QRect(123, 146, 155, 40));
}

// --- Location and numbers ------------------------------------------------------

void ConferenceCallInfoDialog::chooseLocation() {
  // A saved location counts only while the controller still has a toll-free or a toll number for
  // it. Otherwise the stored value is emptied as well, and the default is used for this dialog
  // without being saved.
  location = userStore()->value("ConferenceCountry").toString();
  if (!location.isEmpty() && controller->getDialInNumbers(location).isEmpty() &&
      controller->getDialInNumbersText(location).isEmpty()) {
    location.clear();
    userStore()->setValue("ConferenceCountry", QString());
    TRACE_LOG(LOG_SEVERITY_INFO, "Saved country is not available");
  }
  if (location.isEmpty()) location = controller->getDefaultDialInNumber();
  // The location may stay empty after this; showLocationName then leaves the labels as they are.
  if (location.isEmpty()) TRACE_LOG(LOG_SEVERITY_ERROR, "Default/Primary dial in number not available");
}

// Places the change link 10 pixels after the name. A name 80 pixels wide puts it at x = 90; a name
// that fills the 124 pixel label puts it at 134. The selection button gets the uncut name, as it
// has more room.
void ConferenceCallInfoDialog::showLocationName() {
  if (location.isEmpty()) return;
  const QString country = DialInLocation::country(location);
  const QFontMetrics metrics(countryName->font());
  countryName->setText(metrics.elidedText(country, Qt::ElideRight, countryName->width()));
  countrySelectionButton->setText(country);
  const int textWidth = qMin(metrics.horizontalAdvance(countryName->text()), countryName->width());
  selectCountry->move(countryName->x() + textWidth + 10, selectCountry->y());
}

// The toll-free number is used only if the location has one and the meeting's tollFreeDisplay is
// not 0. If it is not used, the toll number moves up into the tollFree label, so that label can
// hold either kind. The result tells callers whether to lay out for the toll-free line.
bool ConferenceCallInfoDialog::showNumbers() {
  const QString tollFreeNumber = controller->getDialInNumbers(location);
  const bool tollFreeInUse = !tollFreeNumber.isEmpty() && controller->getMeetingCustomInfo().tollFreeDisplay != 0;
  if (tollFreeInUse) tollFree->setText(tollFreeNumber + " (Toll Free) ");
  const QString tollNumber = controller->getDialInNumbersText(location);
  if (tollNumber.isEmpty()) {
    toll->hide();
  } else if (tollFreeInUse) {
    toll->setText(tollNumber + " (Toll) ");
    toll->show();
  } else {
    tollFree->setText(tollNumber + " (Toll) ");
    tollFree->show();
    toll->hide();
  }
  return tollFreeInUse;
}

// Sets absolute positions for a closed location row. With Call Me and a toll-free line the panel
// is 356 + 24 = 380 high and the codes start at 88; with neither it is 339 and they start at 64.
// Losing Call Me lifts the pane by 17 (131 to 114) and shortens the panel by the same amount.
void ConferenceCallInfoDialog::layOutDialInPane(bool callMe, bool tollFreeLine) {
  const int panelHeight = (callMe ? 356 : 339) + (tollFreeLine ? 24 : 0);
  const int paneTop = callMe ? 131 : 114;
  setPanelHeight(panelHeight);
  dialInFrame->setGeometry(19, paneTop, 358, tollFreeLine ? 214 : 190);
  // Every line from its own place: a layout made while the location row is
  // open moves them all down by the row afterwards.
  tollFree->move(0, 32);
  toll->move(0, 56);
  // Without a toll-free line the toll number already stands in the tollFree label, so this second
  // line stays hidden.
  toll->setVisible(tollFreeLine && !toll->text().isEmpty());
  const int codesTop = tollFreeLine ? 88 : 64;
  conferenceCode->move(0, codesTop);
  conferenceCodeValue->move(130, codesTop);
  hostCode->move(0, codesTop + 22);
  hostCodeValue->move(81, codesTop + 22);
  const int buttonsTop = tollFreeLine ? 170 : 150;
  dialInCancelButton->move(0, buttonsTop);
  joinMeetingButton->move(202, buttonsTop);
}

// The background is a child without a layout and does not follow the dialog, so both are resized
// together here.
void ConferenceCallInfoDialog::setPanelHeight(int height) {
  resize(width(), height);
  backgroundFrame->resize(size());
}

// A relative move: each shift down needs a matching shift up, unless layOutDialInPane sets the
// places afresh in between.
void ConferenceCallInfoDialog::moveNumberBlock(int dy) {
  for (QWidget *widget : std::initializer_list<QWidget *>{tollFree, toll, conferenceCode, conferenceCodeValue, hostCode,
                                                          hostCodeValue, dialInCancelButton, joinMeetingButton})
    widget->move(widget->x(), widget->y() + dy);
}

// With pane false only the dialog changes height. The country list uses this, as it opens inside a
// pane that keeps its size.
void ConferenceCallInfoDialog::growBy(int dy, bool pane) {
  setPanelHeight(height() + dy);
  if (pane) dialInFrame->resize(dialInFrame->width(), dialInFrame->height() + dy);
}

// Opens the location row: dialog, pane and number block all gain 18 pixels. The link hides itself
// here, so a second click cannot add them again before on_saveButton_clicked takes them back.
void ConferenceCallInfoDialog::on_selectCountry_clicked() {
  locationRowOpen = true;
  growBy(kLocationRow, true);
  countrySelectionButton->show();
  downArrow->show();
  saveButton->show();
  countryListWidget->hide();
  selectCountry->hide();
  countryName->hide();
  moveNumberBlock(kLocationRow);
  FormWiring::chainTabOrder({dialInButton, callMeButton, downArrow, saveButton, dialInButton});
}

// An open list takes the row's 18 pixels off the dialog and closing it gives them back: 380 with
// the row closed becomes 398 with the row open, 380 with the list open and 398 again. The early
// return keeps a repeated call from counting them twice.
void ConferenceCallInfoDialog::showCountryList(bool show) {
  if (!countryListWidget->isHidden() == show) return;
  countryListWidget->setVisible(show);
  growBy(show ? -kLocationRow : kLocationRow, false);
}

void ConferenceCallInfoDialog::on_downArrow_clicked() { showCountryList(countryListWidget->isHidden()); }

void ConferenceCallInfoDialog::on_countrySelectionButton_clicked() { on_downArrow_clicked(); }

// Applies the pick to the display at once, while the store is written only on save. The list is
// hidden directly and not through showCountryList, so both ways out of this method must restore
// the 18 pixels themselves.
void ConferenceCallInfoDialog::on_countryListWidget_itemClicked(QListWidgetItem *item) {
  countryListWidget->hide();
  location = item->data(Qt::UserRole).toString();
  showLocationName();
  const bool tollFreeNow = showNumbers();
  if (callMeEnabled) {
    callMeAllowed = DialInLocation::callMeAvailable(true, location);
    callMeButton->setVisible(callMeAllowed);
  }
  // The same number of lines: nothing has to move, and only the height the open list had taken is
  // given back.
  if (tollFreeNow == tollFreeShown) {
    growBy(kLocationRow, false);
    return;
  }
  // The layout assumes a closed row, so the row's height and shift are added again afterwards.
  // Swapping these steps would lose them, because the layout overwrites positions and heights.
  layOutDialInPane(callMeAllowed, tollFreeNow);
  growBy(kLocationRow, true);
  moveNumberBlock(kLocationRow);
  tollFreeShown = tollFreeNow;
}

void ConferenceCallInfoDialog::on_saveButton_clicked() {
  locationRowOpen = false;
  // The pane always gives its 18 pixels back, but the dialog does so only if the list is closed,
  // since an open list has already taken them off. This must be read before the list is hidden
  // below.
  dialInFrame->resize(dialInFrame->width(), dialInFrame->height() - kLocationRow);
  if (countryListWidget->isHidden()) setPanelHeight(height() - kLocationRow);
  for (QWidget *hidden : std::initializer_list<QWidget *>{countrySelectionButton, downArrow, countryListWidget,
                                                          saveButton})
    hidden->hide();
  selectCountry->show();
  countryName->show();
  moveNumberBlock(-kLocationRow);
  callMeButton->setFocus();
  FormWiring::chainTabOrder({dialInButton, callMeButton, selectCountry, dialInButton});
  // chooseLocation reads this value when the next dialog is created.
  if (!location.isEmpty()) userStore()->setValue("ConferenceCountry", location);
}

// --- Tabs ---------------------------------------------------------------------------

void ConferenceCallInfoDialog::selectTab(bool dialIn) {
  // The lines frame the selected tab: one runs above it and the other below its neighbour, with
  // the vertical line between them. For Dial-In that is x 0 to 201 at the top and 200 to 400 at
  // the bottom.
  dialInButton->setStyleSheet(dialIn ? kSelectedTab : kOtherTab);
  // The appended rule comes later in the sheet and so overrides the "border: none" before it.
  callMeButton->setStyleSheet(dialIn ? kOtherTab : QString(kSelectedTab) + "QPushButton{border:2px solid rgb(86,79,130);}");
  QFont bold = ProgramLook::pixelFont("ArialMT", 15), normal = bold;
  bold.setWeight(QFont::Bold);
  dialInButton->setFont(dialIn ? bold : normal);
  callMeButton->setFont(dialIn ? normal : bold);
  horizontolTop->setGeometry(dialIn ? QRect(0, 70, 201, 1) : QRect(200, 70, 200, 1));
  horizontalBottom->setGeometry(dialIn ? QRect(200, 110, 200, 1) : QRect(0, 110, 201, 1));
}

void ConferenceCallInfoDialog::on_dialInButton_clicked() {
  // isHidden() reads the pane's own flag, so the test also holds while the dialog itself is not on
  // screen.
  if (!dialInFrame->isHidden()) return;
  // Brings back the height from when the tab was left, including an open location row. 0 means
  // nothing was saved.
  if (savedPanelHeight) setPanelHeight(savedPanelHeight);
  savedPanelHeight = 0;
  dialInFrame->show();
  for (QWidget *hidden : std::initializer_list<QWidget *>{callMeFrame, weAreCallingFrame, callConnectedFrame})
    hidden->hide();
  selectTab(true);
  selectCountry->setFocus();
}

// Opens the pane that fits m_callMeState. It does nothing while the entry pane is up, so callers
// that want the panes rebuilt hide callMeFrame first.
void ConferenceCallInfoDialog::on_callMeButton_clicked() {
  if (!callMeFrame->isHidden()) return;
  // Saved only when coming from the Dial-In pane. This method is also called from within the Call
  // Me tab, and those calls must not replace the value with a Call Me height.
  if (!dialInFrame->isHidden()) savedPanelHeight = height();
  dialInFrame->hide();
  if (m_callMeState == CallMeIdle) {
    weAreCallingFrame->hide();
    callConnectedFrame->hide();
    callMeFrame->show();
    callPhoneNumber->setText(phoneNumber);
    callPhoneNumber->setFocus();
    if (errorFrame->isHidden()) setPanelHeight(284);
  } else if (m_callMeState == CallMeCalling) {
    // During a call this only redraws the calling pane; the state check in that method stops it
    // from asking for a second call.
    on_callMeButtonPhone_clicked();
  } else {
    showCallConnected();
  }
  selectTab(false);
  callMeTitle->setFont(ProgramLook::pixelFont("ArialMT", 15));
  FormWiring::chainTabOrder({dialInButton, callMeButton, callPhoneNumber, callMeButtonPhone, dialInButton});
}

void ConferenceCallInfoDialog::showCallMeTab() {
  // Idle makes the next call open the number entry and not the calling or connected pane.
  m_callMeState = CallMeIdle;
  on_callMeButton_clicked();
}

// --- Call me ------------------------------------------------------------------------

void ConferenceCallInfoDialog::on_callPhoneNumber_returnPressed() { on_callMeButtonPhone_clicked(); }

// Checks the number, switches to the calling pane, then starts the call. It also serves to show
// the pane again for a call already under way.
void ConferenceCallInfoDialog::on_callMeButtonPhone_clicked() {
  weAreCallingFrame->hide();
  const QString entry = callPhoneNumber->text();
  const QString digits = CallMeNumber::digits(entry);
  TRACE_LOG(LOG_SEVERITY_INFO, "Call ME phone number: %s", digits.toUtf8().constData());
  if (!CallMeNumber::isValid(entry)) {
    errorFrame->show();
    errorText->setFont(ProgramLook::pixelFont("ArialMT", 14));
    callPhoneNumber->setStyleSheet(kEntryErrorStyle);
    // Moves the button clear of the error bar, which ends at 109. The panel grows by the same 35
    // pixels (85 to 120, 284 to 319), so the space below the button stays equal.
    callMeButtonPhone->move(callMeButtonPhone->x(), 120);
    setPanelHeight(319);
    return;
  }
  weAreCallingFrame->show();
  setPanelHeight(321);
  callMeFrame->hide();
  // Created once per wait and reused when the pane is shown again; stopWaiting and
  // showCallConnected delete it and reset the pointer.
  if (!callingMovie) {
    callingMovie = new QMovie(ProgramLook::imagePath("callme-anim.gif"), QByteArray(), this);
    connectingAnimation->setMovie(callingMovie);
  }
  callingMovie->start();
  cancelButton->setStyleSheet(ProgramLook::imageButtonStyle(ProgramLook::imageButton("cancel_con")));
  connectingText->setText("We are calling you at");
  connectingPhoneNumber->setText(CallMeNumber::display(digits));
  FormWiring::chainTabOrder({dialInButton, cancelButton, dialInButton});
  // The call is already running, so only the pane was redrawn. Without this return, going back to
  // the tab would ring the phone again.
  if (m_callMeState == CallMeCalling) return;
  m_callMeState = CallMeCalling;
  controller->callMeHost(CallMeNumber::requested(digits));
  // The wait runs from the request. A timer that already exists is left alone and not restarted.
  if (!callMeWaitTimer) {
    callMeWaitTimer = new QTimer(this);
    callMeWaitTimer->setSingleShot(true);
    connect(callMeWaitTimer, &QTimer::timeout, this, &ConferenceCallInfoDialog::oncallMeWaitingEnd);
    callMeWaitTimer->start(Timings::instance().callMeAnswerWaitMs);
  }
}

// The first edit after an error undoes what the failed check changed: bar, style, height and
// button place.
void ConferenceCallInfoDialog::on_callPhoneNumber_textChanged(const QString &text) {
  if (!errorFrame->isHidden()) {
    errorFrame->hide();
    callPhoneNumber->setStyleSheet(kEntryStyle);
    setPanelHeight(284);
    callMeButtonPhone->move(callMeButtonPhone->x(), 85);
  }
  phoneNumber = text;
  // The controller's copy outlives this dialog and fills the entry of the next one.
  controller->callMePhoneNumber = text;
}

// Resetting both pointers allows repeated calls with nothing waiting, and lets the next call
// create a fresh timer and animation.
void ConferenceCallInfoDialog::stopWaiting() {
  delete callMeWaitTimer;
  callMeWaitTimer = nullptr;
  if (callingMovie) callingMovie->stop();
  delete callingMovie;
  callingMovie = nullptr;
}

void ConferenceCallInfoDialog::cancelCall() {
  // The entry pane ends here: 135 + 175 = 310.
  setPanelHeight(310);
  stopWaiting();
  weAreCallingFrame->hide();
  callMeFrame->show();
  // The phone leg belongs to the host participant, whose numeric id is passed on as text.
  controller->hangUpParticipant(QString::number(controller->getHostParticipant()));
  m_callMeState = CallMeIdle;
}

void ConferenceCallInfoDialog::on_cancelButton_clicked() { cancelCall(); }

// No answer within the wait: back to the entry. The phone leg is left as it
// is, and the same phone is not called again unless the user asks.
void ConferenceCallInfoDialog::oncallMeWaitingEnd() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Call ME End as remote user has not accepted the call");
  // Idle must be set before on_callMeButton_clicked, or that method would show the calling pane
  // again.
  m_callMeState = CallMeIdle;
  callMeFrame->hide();
  on_callMeButton_clicked();
  controller->updateAudioIcon(AudioConferencing::eIconNoAudio);
  stopWaiting();
  // A dialog that is closed but not yet removed has no user to go back to, so its creator is asked
  // to remove it.
  if (isHidden()) emit sig_conferenceCallInfoQuit();
}

// Acts on changes only. A "not connected" report while calling is ignored, since the phone may
// still be ringing; the timer or the user ends that wait.
void ConferenceCallInfoDialog::updateConferenceCallInfoDialog(bool connected) {
  TRACE_LOG(LOG_SEVERITY_DEBUG, "Call ME State change: %d", connected);
  if (connected && m_callMeState != CallMeConnected)
    on_callMeConnected();
  else if (!connected && m_callMeState == CallMeConnected)
    on_callMeDisConnected();
}

void ConferenceCallInfoDialog::on_callMeConnected() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Call Me Connect");
  // Has to come before on_callConnectTimer: leave() hangs up if the state is still CallMeCalling.
  m_callMeState = CallMeConnected;
  stopWaiting();
  // On the Dial-In tab only the state changes and the dialog stays open. On the Call Me tab the
  // connected pane is set up and the dialog leaves at once.
  if (dialInFrame->isHidden()) {
    showCallConnected();
    on_callConnectTimer();
  }
}

// Ends on the number entry whichever tab was open, because on_callMeButton_clicked switches to
// Call Me and finds the state idle.
void ConferenceCallInfoDialog::on_callMeDisConnected() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Call ME disconnected");
  m_callMeState = CallMeIdle;
  callMeFrame->hide();
  callConnectedFrame->hide();
  on_callMeButton_clicked();
  if (isHidden()) emit sig_conferenceCallInfoQuit();
}

// Expects the Dial-In height to be saved already: it hides that pane without saving, and its
// callers come from the Call Me tab.
void ConferenceCallInfoDialog::showCallConnected() {
  for (QWidget *hidden : std::initializer_list<QWidget *>{dialInFrame, errorFrame, weAreCallingFrame, callMeFrame})
    hidden->hide();
  if (callingMovie) callingMovie->stop();
  delete callingMovie;
  callingMovie = nullptr;
  callConnectedFrame->show();
  disconnectButton->setStyleSheet(ProgramLook::imageButtonStyle(ProgramLook::imageButton("disconnect")));
  setPanelHeight(321);
  connectedLabelTop->setText("Connected to Meeting ID:");
  // The whole ID, dashed as the bar shows it: the service's IDs have ten
  // digits, and a cut to the first eight would name another meeting.
  connectedLabel->setText(PlixConferenceHomeDialog::formatMeetingId(controller->getMeetingID()));
}

void ConferenceCallInfoDialog::on_disconnectButton_clicked() {
  if (callConnectedFrame->isHidden()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Wait hangup is in progress...");
    return;
  }
  callConnectedFrame->hide();
  dialInFrame->hide();
  controller->hangUpParticipant(QString::number(controller->getHostParticipant()));
  // The state is still CallMeConnected here. The entry pane returns when an update reports the
  // audio as gone and on_callMeDisConnected runs.
  on_callMeButton_clicked();
}

// --- Leaving --------------------------------------------------------------------------

void ConferenceCallInfoDialog::leave(bool join) {
  // Joining cancels a call that is still ringing just as quitting does; a connected phone is left
  // alone.
  if (m_callMeState == CallMeCalling)
    cancelCall();
  else
    stopWaiting();
  // close() still uses the dialog after this signal, so a receiver must not delete it on the spot
  // but later, for example with deleteLater().
  emit join ? sig_conferenceCallInfoJoin() : sig_conferenceCallInfoQuit();
  close();
}

void ConferenceCallInfoDialog::on_closeButton_clicked() { leave(false); }

// Called straight from on_callMeConnected, with no delay in between.
void ConferenceCallInfoDialog::on_callConnectTimer() { leave(false); }

void ConferenceCallInfoDialog::on_dialInCancelButton_clicked() { leave(false); }

void ConferenceCallInfoDialog::on_joinMeetingButton_clicked() { leave(true); }

// Other keys are dropped and not passed to QDialog, whose own handling would let Enter press a
// default button on top of the entry's returnPressed.
void ConferenceCallInfoDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() != Qt::Key_Escape) return;
  if (m_callMeState == CallMeCalling) cancelCall();
  emit sig_conferenceCallInfoQuit();
  close();
}

void ConferenceCallInfoDialog::mousePressEvent(QMouseEvent *event) {
  drag.press(this, event);
  // A press beside the open list closes it, through showCountryList so that the height is restored
  // too.
  if (!countryListWidget->isHidden()) showCountryList(false);
}

void ConferenceCallInfoDialog::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
