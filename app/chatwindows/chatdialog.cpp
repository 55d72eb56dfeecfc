/*
 * Builds and drives a frameless chat panel: a participant list and a message view, both QML, in a
 * splitter above a text input. The constructor creates the widgets, starts the chat on the shared
 * conference controller, loads the views and only then connects the signals. Conference updates go
 * through the roster, which gets a snapshot of the panel's state and whose signals the dialog
 * passes on. User actions travel the other way, from the QML views and buttons to the controller.
 * Without a window frame, the dialog handles its own moving, vertical resizing and closing, and it
 * hands the first two over while docked.
 */
#include "chatwindows/chatdialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickWindow>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "chat/highlighter.h"
#include "chatwindows/chatsymbols.h"
#include "chatwindows/customtextedit.h"
#include "chatwindows/removeparticipantconfirmation.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "sharingwindows/remotecontrolinterface.h"
#include "shell/windowfonts.h"
#include "shell/windowmanagerclose.h"
#include "shell/writelog.h"

namespace {

// The first roster update waits this long after construction, so it runs from the event loop and
// not inside the constructor.
constexpr int kInitializeDelayMs = 100;
constexpr int kFlashTickMs = 300;
// Counts the lit phases only. With 8 lit and 7 plain phases between them, a flash takes 15 ticks
// of 300 ms, or 4.5 seconds.
constexpr int kFlashPhases = 8;

// The leading dot in ".QFrame" limits a rule to plain QFrame objects. Without it the rule would
// also reach subclasses such as the QLabels inside a frame.
constexpr char kBackgroundStyle[] =
    ".QFrame{background-color: rgb(37,31,74); border: 0px solid rgb(37,31,74); border-radius:0px;}";
// flashCollapsedSection recognises a lit header by the red value 114 of this colour, so a new lit
// colour, here or in kParticipantFlashLit, needs the same change there.
constexpr char kChatFlashLit[] =
    ".QFrame{background-color:rgb(114,92,146);border:1px solid transparent; "
    "border-bottom-left-radius:10px;border-bottom-right-radius:10px}";
constexpr char kChatFlashPlain[] =
    ".QFrame{background-color:transparent;border:1px solid transparent;border-bottom-left-radius:10px; "
    "border-bottom-right-radius:10px}";
constexpr char kParticipantFlashLit[] =
    ".QFrame{background-color:rgb(114,92,146);border-top:1px solid transparent; border-bottom:1px solid "
    "#8475A1;border-top-left-radius:10px;border-top-right-radius:10px}";
constexpr char kParticipantFlashPlain[] =
    ".QFrame { background-color:transparent;border-top:1px solid transparent;border-bottom:1px solid "
    "#8475A1;border-top-left-radius:10px; border-top-right-radius:10px}";
constexpr char kToolTipStyle[] = "QToolTip{background:white;color:black;}";
// The keyboard focus on a button of the input frame shows as an outline.
constexpr char kFocusOutlineStyle[] = "QPushButton:focus{border:0.5px solid #A296B7;border-radius:5px;}";

// Makes a flat button that shows only a background image, at a fixed place in its parent and
// outside any layout. Image names are relative to :/Images/images/, and an empty hover name leaves
// out the hover rule, so the picture stays the same under the pointer.
QPushButton *imageButton(QWidget *parent, const char *name, const QRect &geometry, const QString &image,
                         const QString &hover, const QString &toolTip) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setCursor(Qt::PointingHandCursor);
  button->setFlat(true);
  // Keeps clicks and Tab from taking the focus away from the text input. Buttons that should be
  // reachable by keyboard set another policy afterwards.
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolTip(toolTip);
  QString style = QString("QPushButton{border:none;background-image:url(:/Images/images/%1);"
                          "background-repeat:no-repeat;background-position:center center;}")
                      .arg(image);
  if (!hover.isEmpty()) style += QString("QPushButton:hover{background-image:url(:/Images/images/%1);}").arg(hover);
  // A tool tip takes the style sheet of its widget, and the dialog's own sheet makes backgrounds
  // transparent, so the tip gets explicit colours.
  button->setStyleSheet(style + kToolTipStyle);
  return button;
}

}  // namespace

ChatDialog::ChatDialog(QWidget *parent) : QDialog(parent) {
  // Registers the compiled-in resources ahead of setupUi and createView, which load images and QML
  // by resource path.
  Q_INIT_RESOURCE(chatwindows);
  registerChatMetaTypes();
  setupUi();
  // This rule passes down to the child widgets, which is why the frames that need a colour set
  // their own style sheet. The visible background comes from backgroundFrame.
  setStyleSheet("background:transparent;");
  setAttribute(Qt::WA_TranslucentBackground);
  // Without the system frame there is no title bar or border to drag, so the mouse handlers below
  // do the moving and resizing.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(rect());
  // Lowered beneath its siblings, because a child created later is otherwise stacked on top and
  // would cover the widgets made in setupUi.
  backgroundFrame->lower();
  backgroundFrame->setStyleSheet(kBackgroundStyle);

  informationFrame->hide();
  // Taken out of the layout as well as hidden, so the layout no longer manages its place or size.
  verticalLayout_2->removeWidget(informationFrame);
  moveToTopRightCorner();

  selectedParticipantName->setFont(WindowFonts::pixelFont("Arial", 12));
  chatEditBox->setFont(WindowFonts::pixelFont("Arial", 12));
  lineEdit->setFont(WindowFonts::pixelFont("Arial", 12));
  sendFileButton->setFont(WindowFonts::pixelFont("Arial", 10));
  typingNotifier->setFont(WindowFonts::pixelFont("Arial", 10));
  // The edit box filters its own events, so its eventFilter sees them before its ordinary event
  // handlers do.
  chatEditBox->installEventFilter(chatEditBox);
  highlighter = new Highlighter(chatEditBox->document());

  controller = PlixConference::getInstance();
  // Paired with chatUnInit in the destructor.
  controller->chatInit();
  // Written straight to the member, without a change signal: the views do not exist yet and read
  // the value when they load.
  currentParticipantId = controller->getSelfParticipantId();

  participantView = createView("participantModel", &participantModel, "qrc:/QML/ParticipantList.qml");
  verticalLayout->addWidget(participantView);
  chatView = createView("chatMessageModel", &chatMessageModel, "qrc:/QML/MainChatView.qml");
  chatView->setMinimumHeight(0);
  chatVerticalLayout->addWidget(chatView);

  // The controller's signals are connected after both views exist, so a slot that they trigger
  // finds the widgets and models in place.
  connect(controller, &PlixConference::sig_updateMeetingDetails, this, &ChatDialog::on_UpdateMeetingDetails);
  connect(controller, &PlixConference::sig_unhideAllWindows, this, &ChatDialog::on_unhideAllWindows);
  connect(controller, &PlixConference::sig_removeParticipantFromVideo, this,
          &ChatDialog::on_removeParticipantFromVideo);
  connectRoster();
  connectMessages();
  connectFiles();
  connectRemoteControl();
  connectPresenterRole();

  chatEditBox->setFocus();
  // Tab now leaves the input instead of inserting a tab character.
  chatEditBox->setTabChangesFocus(true);
  // Tab goes round the input frame: input, send, add file, input (the input
  // itself hands Tab to the send button).
  setTabOrder(chatEditBox, sendMessageButton);
  setTabOrder(sendMessageButton, addFileButton);
  setTabOrder(addFileButton, chatEditBox);
  displayParticipantCount = controller->getMeetingCustomInfo().secondSetting != 0;
  // With the dialog as the context object, the call is dropped if the panel is destroyed before
  // the delay is over.
  QTimer::singleShot(kInitializeDelayMs, this, &ChatDialog::on_initializeChat);
}

ChatDialog::~ChatDialog() {
  on_destroyProgress();
  controller->chatUnInit();
  // The views go before the models they display. The models are members and die right after this
  // body, whereas child widgets are deleted later still, in the QWidget destructor, so views left
  // to it would outlive their models.
  delete participantView;
  participantView = nullptr;
  delete chatView;
  chatView = nullptr;
  // The remote-control state outlives the panel: a later offer must not
  // find it busy with this panel's.
  if (remoteControlInterface) remoteControlInterface->setState(RemoteControlInterface::Idle);
  // Null when no legend is open, which delete accepts. A legend closed earlier has already been
  // handed to deleteLater and its pointer cleared.
  delete symbolsDialog;
}

// Creates the widget tree from top to bottom: count bar, splitter with the participant and chat
// sections, input frame and information line. The layouts verticalLayout and chatVerticalLayout
// stay empty here; the constructor puts the QML views into them, so this has to run first.
void ChatDialog::setupUi() {
  setObjectName("ChatDialog");
  resize(kPanelWidth, 600);
  setMinimumSize(kPanelWidth, kMinimumHeight);
  // The same minimum and maximum width leaves only the height free to change.
  setMaximumSize(kPanelWidth, QWIDGETSIZE_MAX);
  setFont(QFont("Arial", 10));
  // Makes Qt send move events while no button is held, which mouseMoveEvent needs to detect the
  // edges and change the cursor.
  setMouseTracking(true);
  setWindowTitle(QString());

  verticalLayout_2 = new QVBoxLayout(this);
  verticalLayout_2->setObjectName("verticalLayout_2");
  verticalLayout_2->setSpacing(0);
  verticalLayout_2->setContentsMargins(0, 0, 0, 2);

  participantCountFrame = new QFrame(this);
  participantCountFrame->setObjectName("participantCountFrame");
  participantCountFrame->setFixedSize(kPanelWidth, 30);
  participantCountFrame->setStyleSheet(
      ".QFrame{background-color:#564f82;border-bottom:1px solid rgba(132, 117, 161, 102);}");
  closeButton = imageButton(participantCountFrame, "closeButton", {239, 8, 16, 16}, "close.png", "close_hover.png",
                            "Close");
  helpButton = imageButton(participantCountFrame, "helpButton", {216, 8, 16, 16}, "ic_legend.png",
                           "ic_legend_hover.png", "Help");
  verticalLayout_2->addWidget(participantCountFrame);

  chatViewSplitter = new QSplitter(Qt::Vertical, this);
  chatViewSplitter->setObjectName("chatViewSplitter");
  // The height is the sum of the two sections' minimum heights below, 193 + 142 = 335.
  chatViewSplitter->setMinimumSize(kPanelWidth, 335);
  chatViewSplitter->setHandleWidth(4);
  chatViewSplitter->setOpaqueResize(true);
  chatViewSplitter->setChildrenCollapsible(false);
  chatViewSplitter->setStyleSheet("QSplitter::handle{image:url(:/Images/images/ic_resize_container.png);}");

  participantVerticalFrame = new QFrame(chatViewSplitter);
  participantVerticalFrame->setObjectName("participantVerticalFrame");
  participantVerticalFrame->setMinimumSize(kPanelWidth, 193);
  participantVerticalFrame->setMaximumWidth(kPanelWidth);
  auto *verticalLayout_3 = new QVBoxLayout(participantVerticalFrame);
  verticalLayout_3->setObjectName("verticalLayout_3");
  verticalLayout_3->setSpacing(0);
  verticalLayout_3->setContentsMargins(0, 0, 0, 3);
  verticalLayout = new QVBoxLayout();
  verticalLayout->setObjectName("verticalLayout");
  verticalLayout->setSpacing(2);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  verticalLayout_3->addLayout(verticalLayout);
  dividerFrame = new QFrame(participantVerticalFrame);
  dividerFrame->setObjectName("dividerFrame");
  dividerFrame->setFixedSize(kPanelWidth, 1);
  dividerFrame->setStyleSheet("background-color:#8475A1;");
  verticalLayout_3->addWidget(dividerFrame);

  chatVerticalFrame = new QFrame(chatViewSplitter);
  chatVerticalFrame->setObjectName("chatVerticalFrame");
  chatVerticalFrame->setMinimumSize(kPanelWidth, 142);
  chatVerticalFrame->setMaximumWidth(kPanelWidth);
  auto *gridLayout = new QGridLayout(chatVerticalFrame);
  gridLayout->setObjectName("gridLayout");
  gridLayout->setHorizontalSpacing(0);
  gridLayout->setVerticalSpacing(1);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  selectedParticipantFrame = new QFrame(chatVerticalFrame);
  selectedParticipantFrame->setObjectName("selectedParticipantFrame");
  selectedParticipantFrame->setFixedSize(kPanelWidth, 27);
  selectedParticipantFrame->setStyleSheet(".QFrame{border-bottom:1px solid rgba(132, 117, 161, 102);}");
  chatConversationCloseButton = imageButton(selectedParticipantFrame, "chatConversationCloseButton", {239, 1, 16, 16},
                                            "close.png", "close_hover.png", "Close");
  selectedParticipantName = new QLabel("All Participants", selectedParticipantFrame);
  selectedParticipantName->setObjectName("selectedParticipantName");
  // Plain text keeps a participant's name that contains markup from being rendered as rich text.
  selectedParticipantName->setTextFormat(Qt::PlainText);
  selectedParticipantName->setGeometry(12, 2, 191, 16);
  selectedParticipantName->setStyleSheet("color: rgb(61, 184, 218);");
  gridLayout->addWidget(selectedParticipantFrame, 0, 0);
  chatVerticalLayout = new QVBoxLayout();
  chatVerticalLayout->setObjectName("chatVerticalLayout");
  chatVerticalLayout->setSpacing(6);
  chatVerticalLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addLayout(chatVerticalLayout, 1, 0);
  verticalLayout_2->addWidget(chatViewSplitter);

  messageFrame = new QFrame(this);
  messageFrame->setObjectName("messageFrame");
  messageFrame->setFixedSize(kPanelWidth, 71);
  messageFrame->setStyleSheet(".QFrame{border-top:1px solid rgba(132, 117, 161, 102);}");
  addFileButton = imageButton(messageFrame, "addFileButton", {235, 2, 20, 20}, "icChatAddFile.png", QString(),
                              "Send file");
  // imageButton turned the focus off. This button and the send button take it back, as the Tab
  // order set in the constructor skips widgets that refuse the focus.
  addFileButton->setFocusPolicy(Qt::WheelFocus);
  // Appended to the present sheet, since setStyleSheet replaces the whole sheet and the image
  // would be lost.
  addFileButton->setStyleSheet(addFileButton->styleSheet() + kFocusOutlineStyle);
  frame = new QFrame(messageFrame);
  frame->setObjectName("frame");
  frame->setGeometry(10, 27, 240, 35);
  frame->setStyleSheet(".QFrame{background-color:white;border-radius:2px;}");
  chatEditBox = new CustomTextEdit(frame);
  chatEditBox->setObjectName("chatEditBox");
  chatEditBox->setGeometry(2, 1, 220, 31);
  chatEditBox->setFocusPolicy(Qt::WheelFocus);
  chatEditBox->setFrameShape(QFrame::NoFrame);
  // Pasted or dropped formatted text comes in as plain text.
  chatEditBox->setAcceptRichText(false);
  chatEditBox->setPlaceholderText("Type a message or drop a file...");
  chatEditBox->setStyleSheet(
      "QTextEdit{background-color:white;color:black;}"
      "QScrollBar:vertical{width:10px;background:rgb(243,243,243);}"
      "QScrollBar::handle:vertical{background:rgb(37,31,74);}");
  sendMessageButton = imageButton(frame, "sendMessageButton", {220, 10, 20, 20}, "icChatSend.png", QString(), "Send");
  sendMessageButton->setFocusPolicy(Qt::WheelFocus);
  sendMessageButton->setStyleSheet(sendMessageButton->styleSheet() + kFocusOutlineStyle);
  sendFileButton = new QPushButton("Send File", messageFrame);
  sendFileButton->setObjectName("sendFileButton");
  sendFileButton->setGeometry(185, 2, 50, 20);
  sendFileButton->setCursor(Qt::PointingHandCursor);
  sendFileButton->setFocusPolicy(Qt::NoFocus);
  sendFileButton->setFlat(true);
  sendFileButton->setToolTip("Send File");
  sendFileButton->setStyleSheet(QString("QPushButton{border:none;color:#B3AAC4;}") + kToolTipStyle);
  typingNotifier = new QLabel(messageFrame);
  typingNotifier->setObjectName("typingNotifier");
  typingNotifier->setTextFormat(Qt::PlainText);
  typingNotifier->setGeometry(10, 2, 160, 20);
  typingNotifier->setStyleSheet("color:#B3AAC4;");
  verticalLayout_2->addWidget(messageFrame);

  informationFrame = new QFrame(this);
  informationFrame->setObjectName("informationFrame");
  informationFrame->setFixedSize(kPanelWidth, 20);
  informationFrame->setStyleSheet(".QFrame{border-top:1px solid #8475A1;}");
  lineEdit = new QLineEdit("Choose from the list to chat.", informationFrame);
  lineEdit->setObjectName("lineEdit");
  lineEdit->setGeometry(45, 0, 161, 20);
  lineEdit->setEnabled(false);
  lineEdit->setReadOnly(true);
  lineEdit->setFrame(false);
  lineEdit->setAlignment(Qt::AlignCenter);
  lineEdit->setStyleSheet("background:transparent;color:white;");
  verticalLayout_2->addWidget(informationFrame);

  connect(closeButton, &QPushButton::clicked, this, &ChatDialog::on_closeButton_clicked);
  // Hands over the same slot that the close button uses, so both ways of closing run the same
  // steps.
  WindowManagerClose::route(this, &ChatDialog::on_closeButton_clicked);
  connect(helpButton, &QPushButton::clicked, this, &ChatDialog::on_helpButton_clicked);
}

// Loads one QML file into a widget of its own. The file sees the dialog as "chatDialog" and its
// model under modelName; the caller places the view in a layout. The model is not owned by the
// view, so it has to live longer.
QQuickWidget *ChatDialog::createView(const char *modelName, QAbstractItemModel *model, const QString &source) {
  auto *view = new QQuickWidget(this);
  // Context properties are set before the source, because the bindings are evaluated during
  // loading and would otherwise meet undefined names.
  view->rootContext()->setContextProperty("chatDialog", QVariant::fromValue<QObject *>(this));
  view->rootContext()->setContextProperty(modelName, model);
  view->setSource(QUrl(source));
  // The root QML item follows the size of the widget, so the layout and the splitter decide how
  // large it is.
  view->setResizeMode(QQuickWidget::SizeRootObjectToView);
  view->setAttribute(Qt::WA_AlwaysStackOnTop);
  view->setFocusPolicy(Qt::TabFocus);
  view->quickWindow()->setPersistentSceneGraph(true);
  view->setMouseTracking(true);
  connect(view, &QQuickWidget::statusChanged, this, &ChatDialog::quickWidgetStatusChanged);
  if (view->status() == QQuickWidget::Error) quickWidgetStatusChanged(QQuickWidget::Error);
  return view;
}

void ChatDialog::connectRoster() {
  // These connections go from signal to signal: the dialog emits the roster's events again under
  // the same names, so a listener needs to know only the dialog.
  connect(&roster, &ParticipantRoster::sig_newParticipantJoin, this, &ChatDialog::sig_newParticipantJoin);
  connect(&roster, &ParticipantRoster::sig_participantLeave, this, &ChatDialog::sig_participantLeave);
  connect(&roster, &ParticipantRoster::sig_participantStateChange, this, &ChatDialog::sig_participantStateChange);
  connect(&roster, &ParticipantRoster::sig_videoCapableParticipantFound, this,
          &ChatDialog::sig_videoCapableParticipantFound);
  connect(&roster, &ParticipantRoster::sig_videoCapableParticipantLeave, this,
          &ChatDialog::sig_videoCapableParticipantLeave);
  connect(&roster, &ParticipantRoster::sig_remoteVideoInitlaunchVideoDialog, this,
          &ChatDialog::sig_remoteVideoInitlaunchVideoDialog);
  connect(&roster, &ParticipantRoster::sig_destroyVideoCallingScreen, this, &ChatDialog::sig_destroyVideoCallingScreen);
  connect(&roster, &ParticipantRoster::sig_removeAllConfereceParticipants, this,
          &ChatDialog::sig_removeAllConfereceParticipants);
  // Stored without its change signal: the view reads it again when the
  // roster rewrites the "All Participants" row right after.
  connect(&roster, &ParticipantRoster::sig_conferenceRunningChanged, this,
          [this](bool running) { isConferenceRunning = running; });
  connect(&roster, &ParticipantRoster::joinToastRequested, this, &ChatDialog::displayParticipantToast);
  connect(&roster, &ParticipantRoster::handRaiseToastRequested, this, &ChatDialog::displayHandRaiseToast);
  // The conversation's participant is gone: the chat goes back to everybody.
  connect(&roster, &ParticipantRoster::selectAllParticipantsRequested, this,
          [this] { participantDidSelect(0, "All Participants", true); });
}

// Uses the conference info that the controller already holds, so the list is filled without
// waiting for the next update signal. A null info is ignored by the called slot.
void ChatDialog::on_initializeChat() { on_UpdateMeetingDetails(controller->getConferenceInfo()); }

// Collects what the roster needs to know about the session and the panel into one value, taken
// afresh for each update.
ParticipantRoster::Facts ChatDialog::currentFacts() const {
  ParticipantRoster::Facts facts;
  facts.selfParticipantId = controller->getSelfParticipantId();
  facts.ownScreenShareActive = controller->isScreenShareActive();
  facts.presenterRolePassed = controller->isPresenterRolePassed();
  facts.participantCountHidden = controller->getMeetingCustomInfo().secondSetting != 0;
  facts.selectedParticipantId = conversations.selectedParticipantId();
  const QWidget *owner = parentWidget();
  // The panel counts as hidden when it, or the window that owns it, is invisible or minimised. A
  // panel shown beside a minimised owner therefore gives true; without an owner only its own state
  // counts.
  facts.panelHidden = !isVisible() || isMinimized() || (owner && (!owner->isVisible() || owner->isMinimized()));
  return facts;
}

// Runs for each conference update and once after construction. The roster is updated first because
// the two counts copied after it are results of that update. The sharing status is taken from the
// conference info only while the presenter role is passed.
void ChatDialog::on_UpdateMeetingDetails(pConferenceInfo info) {
  if (!info) return;
  roster.update(info, currentFacts());
  setDisplayParticipantCount(roster.displayParticipantCount());
  controller->participantCount = roster.participantCount();
  if (controller->isPresenterRolePassed()) controller->setScreenSharingStatus(info->properties.screenShareActive);
}

// Asks for confirmation and returns at once; the removal itself happens in on_removePartAccepted.
// If a confirmation is still open it is reused, and the new name and ids replace the old ones, so
// the answer applies to the latest request.
void ChatDialog::removeMeetConfPartcipant(int meetingParticipantId, int conferenceParticipantId, int participantType,
                                          QString participantName) {
  if (!removeConfirmation) {
    removeConfirmation = new RemoveParticipantConfirmation(this);
    connect(removeConfirmation, &RemoveParticipantConfirmation::sig_accetPartRemove, this,
            &ChatDialog::on_removePartAccepted);
    connect(removeConfirmation, &RemoveParticipantConfirmation::sig_removePartRejected, this,
            &ChatDialog::on_removePartRejected);
  }
  removeConfirmation->setModal(true);
  removeConfirmation->setParticipantName(participantName);
  removeConfirmation->show();
  // show() does not wait for the answer, so the ids are kept here until one of the two slots runs.
  pendingRemoval = {meetingParticipantId, conferenceParticipantId, participantType};
}

void ChatDialog::on_removeParticipantFromVideo(int meetingParticipantId, int conferenceParticipantId,
                                               int participantType, QString participantName) {
  removeMeetConfPartcipant(meetingParticipantId, conferenceParticipantId, participantType, participantName);
}

// Closes the confirmation after either answer, as the accepting slot calls it too. It can run
// inside a signal of that very dialog, hence deleteLater instead of delete. Clearing the pointer
// makes the next request build a new dialog.
void ChatDialog::on_removePartRejected() {
  if (!removeConfirmation) return;
  removeConfirmation->hide();
  removeConfirmation->deleteLater();
  removeConfirmation = nullptr;
}

void ChatDialog::on_removePartAccepted() {
  on_removePartRejected();
  const PendingRemoval removal = pendingRemoval;
  // Cleared before acting, so the same ids cannot be used for a second removal.
  pendingRemoval = PendingRemoval();
  // The type decides which ids count: 0 uses the meeting id, 1 the conference id and 2 both. A
  // request {12, 7, 2} removes meeting participant 12 and then hangs up conference participant
  // "7". Other types do nothing.
  switch (removal.participantType) {
    case 0:
      TRACE_LOG(LOG_SEVERITY_INFO, "RemovePartcipantFromMeeting- %d", removal.meetingParticipantId);
      controller->removeUserFromConferenceParticipant(removal.meetingParticipantId);
      break;
    case 1:
      TRACE_LOG(LOG_SEVERITY_INFO, "RemovePartcipantFromConference- %d", removal.conferenceParticipantId);
      controller->hangUpParticipant(QString::number(removal.conferenceParticipantId));
      break;
    case 2:
      TRACE_LOG(LOG_SEVERITY_INFO, "RemovePartcipantFromMeetingAndConference- %d  %d", removal.meetingParticipantId,
                removal.conferenceParticipantId);
      controller->removeUserFromConferenceParticipant(removal.meetingParticipantId);
      controller->hangUpParticipant(QString::number(removal.conferenceParticipantId));
      break;
    default:
      break;
  }
}

// A muteOption of 0 addresses the whole conference; other values address just the given
// participant. The controller takes the id as decimal text.
void ChatDialog::muteConfActiveParticipant(int confParticipantId, bool muteState, int muteOption) {
  controller->muteUnmute(QString::number(confParticipantId), muteState,
                         muteOption != 0 ? eMuteOneParticipant : eMuteWholeConference);
}

void ChatDialog::lowerAllHands() { controller->lowerAllHands(); }

void ChatDialog::lowerParticipantHand(int confParticipantId) {
  controller->lowerParticipantHand(QString::number(confParticipantId));
}

void ChatDialog::setConferenceMode(bool lectureMode) { controller->setConferenceMode(lectureMode); }

// Docking folds the count bar to height 0 and undocking restores its 30 pixels. The flag also
// makes the mouse handlers ignore their events and on_unhideAllWindows return early.
void ChatDialog::setDockedInVideoWindow(bool docked) {
  const int height = docked ? 0 : 30;
  // The minimum changes before the size, as resize() does not go below the minimum and the bar was
  // created with a fixed height of 30.
  participantCountFrame->setMinimumSize(participantCountFrame->width(), height);
  participantCountFrame->resize(participantCountFrame->width(), height);
  isDocked = docked;
}

// Places the panel 20 pixels from the top and right edges of the owner's screen, leaving out task
// bars and docks. Without an owner it uses the full area of the primary screen, and without a
// screen it stays where it is.
void ChatDialog::moveToTopRightCorner() {
  const QWidget *owner = parentWidget();
  QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = owner ? screen->availableGeometry() : screen->geometry();
  // QRect::right() is the last column inside the area, hence the + 1. With right() at 1919 and a
  // width of 260, x is 1640; the panel ends at column 1899 and 20 columns stay free.
  move(area.right() - width() + 1 - 20, area.top() + 20);
}

// Starts a drag with the left button. Whether it moves or resizes the panel was settled by the
// last move event before the press, which set the two edge flags. While docked, the ignored event
// goes on to the parent widget.
void ChatDialog::mousePressEvent(QMouseEvent *event) {
  if (isDocked) {
    event->ignore();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  isDragging = true;
  pressPos = event->pos();
  emit sig_mousePressed();
  event->accept();
}

void ChatDialog::mouseReleaseEvent(QMouseEvent *event) {
  if (isDocked) {
    event->ignore();
    return;
  }
  pressPos = QPoint();
  isDragging = false;
}

// Has two modes. With no drag going on, it only notes whether the pointer is near the top or
// bottom edge and sets the cursor to match. During a drag the flags stay frozen, so the action
// cannot change halfway; the top edge is tested first if both are set.
void ChatDialog::mouseMoveEvent(QMouseEvent *event) {
  if (isDocked) {
    event->ignore();
    return;
  }
  if (!isDragging) {
    const int y = qRound(event->localPos().y());
    // The last row is height() - 1: in a panel 600 high, y = 599 has distance 0 from the bottom.
    resizeFromBottom = qAbs(y - (height() - 1)) <= kEdgeBand;
    resizeFromTop = qAbs(y) <= kEdgeBand;
    if (resizeFromTop || resizeFromBottom) {
      setCursor(Qt::SizeVerCursor);
    } else {
      setCursor(Qt::ArrowCursor);
      resizeFromTop = resizeFromBottom = false;
    }
    return;
  }
  // Resizing uses global coordinates, since local ones shift as soon as the top edge moves.
  const int globalY = event->globalPos().y();
  if (resizeFromTop) {
    QRect area = geometry();
    // The bottom edge stays put, and the limit stops the top where the minimum height is reached.
    // With bottom 700 and a minimum of 400 the top goes no lower than 301, giving 700 - 301 + 1 =
    // 400. Without it, a further drag would push the whole panel down.
    area.setTop(qMin(globalY, area.bottom() - minimumHeight() + 1));
    setGeometry(area);
  } else if (resizeFromBottom) {
    // The top stays and the height follows the pointer: top 100 and pointer 700 give 600. resize()
    // itself keeps to the minimum height.
    resize(width(), globalY - geometry().top());
  } else {
    // Moves by the pointer's distance from the pressed point, which brings that point back under
    // the pointer. Pressed at (50, 10) and now at (58, 13), the panel shifts by (8, 3).
    move(pos() + (event->pos() - pressPos));
  }
}

// Does not call the base class. QDialog would answer Escape with reject() and Enter with a click
// on a default button; here Escape takes the close button's path and other keys that arrive have
// no effect.
void ChatDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) on_closeButton_clicked();
}

// Closes the legend first, then leaves the closing of the panel to the controller; the dialog does
// not hide itself here.
void ChatDialog::on_closeButton_clicked() {
  closeLegend();
  controller->closeChatDialog();
}

// Shows or hides the panel together with the other windows. A docked panel is left alone, and the
// restore signal goes out only after showing.
void ChatDialog::on_unhideAllWindows(bool show) {
  if (isDocked) return;
  if (!show) {
    hide();
    return;
  }
  this->show();
  emit sig_restoreChatButton();
}

void ChatDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  // The background frame is in no layout, so it has to follow the dialog's size by hand. The test
  // covers a resize that comes before the constructor has created it.
  if (backgroundFrame) backgroundFrame->setGeometry(backgroundFrame->x(), backgroundFrame->y(), width(), height());
}

// The signal carries only a status and not its view, so both views are asked for their errors; one
// without errors logs nothing.
void ChatDialog::quickWidgetStatusChanged(QQuickWidget::Status status) {
  if (status != QQuickWidget::Error) return;
  const QPair<QQuickWidget *, const char *> views[] = {{participantView, "Particiapnt Quick Widget Error: %s"},
                                                        {chatView, "Chat Message Quick Widget Error: %s"}};
  for (const auto &view : views) {
    if (!view.first) continue;
    QStringList errors;
    for (const QQmlError &error : view.first->errors()) {
      errors << error.toString();
      TRACE_LOG(LOG_SEVERITY_INFO, view.second, errors.join(", ").toUtf8().constData());
    }
  }
}

// Works as a toggle: the first click opens the legend, the next one closes it. The legend is
// created on demand, since closeLegend disposes of it each time.
void ChatDialog::on_helpButton_clicked() {
  if (symbolsDialogShown) {
    closeLegend();
    return;
  }
  symbolsDialogShown = true;
  if (!symbolsDialog) {
    symbolsDialog = new ChatSymbols(this);
    connect(symbolsDialog, &ChatSymbols::sig_chatSymbolsHidden, this, &ChatDialog::on_destroySymbolsDialog);
  }
  symbolsDialog->show();
}

void ChatDialog::on_destroySymbolsDialog() { closeLegend(); }

// Shared by the help button, the panel's close path and the legend's own hidden signal. Because of
// that last caller the legend is deleted later, not while its signal is still running. Pointer and
// flag are reset together, and a call without a legend does nothing.
void ChatDialog::closeLegend() {
  if (!symbolsDialog) return;
  symbolsDialog->hide();
  symbolsDialog->deleteLater();
  symbolsDialog = nullptr;
  symbolsDialogShown = false;
}

// Draws attention to a section that is folded to height 0. If the key is that of the selected
// conversation, the chat section's header flashes; otherwise the participant section's bar does.
void ChatDialog::flashCollapsedSection(int conversationKey, int selectedParticipantId) {
  const bool chatSection = conversationKey == selectedParticipantId;
  QFrame *section = chatSection ? chatVerticalFrame : participantVerticalFrame;
  QFrame *header = chatSection ? selectedParticipantFrame : participantCountFrame;
  // A reference to the member pointer, so the assignment below stores the new timer where the tick
  // slots and the next call find it.
  QTimer *&timer = chatSection ? chatFlashTimer : participantFlashTimer;
  // Nothing starts if the section is open, its header already has the lit colour, or a flash is
  // running.
  if (section->height() != 0 || header->palette().color(header->backgroundRole()).red() == 114 || timer) return;
  timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, chatSection ? &ChatDialog::onChatTimerStop : &ChatDialog::onPartCountTimerStop);
  timer->start(kFlashTickMs);
  (chatSection ? chatFlashOn : participantFlashOn) = false;
  (chatSection ? chatFlashCount : participantFlashCount) = 0;
}

void ChatDialog::onChatTimerStop() {
  flashTick(selectedParticipantFrame, chatFlashTimer, chatFlashOn, chatFlashCount, kChatFlashLit, kChatFlashPlain);
}

void ChatDialog::onPartCountTimerStop() {
  flashTick(participantCountFrame, participantFlashTimer, participantFlashOn, participantFlashCount,
            kParticipantFlashLit, kParticipantFlashPlain);
}

// One step of a flash, shared by both headers through references to their own timer, flag and
// counter. The first tick lights the header, the next makes it plain, and so on.
void ChatDialog::flashTick(QFrame *header, QTimer *&timer, bool &on, int &count, const char *lit, const char *plain) {
  if (on) {
    header->setStyleSheet(plain);
    on = false;
    return;
  }
  header->setStyleSheet(lit);
  on = true;
  // Only lit steps are counted, so the eighth one ends the flash and the header stays lit.
  // Clearing the caller's timer pointer marks the flash as finished for flashCollapsedSection.
  if (++count < kFlashPhases) return;
  timer->stop();
  timer = nullptr;
  on = false;
  count = 0;
}

// Generates the property setters. An unchanged value returns without a signal, which keeps
// bindings from triggering each other endlessly; a new value is stored before the signal, so a
// receiver that reads the property gets the new one. Setting false to true twice therefore
// notifies once. Code that assigns the member directly skips the signal.
#define PROPERTY_WRITER(setter, member, notify) \
  void ChatDialog::setter(decltype(member) value) {  \
    if (member == value) return;                     \
    member = value;                                  \
    emit notify(value);                              \
  }
PROPERTY_WRITER(setCurrentParticipantId, currentParticipantId, currentParticipantIdChanged)
PROPERTY_WRITER(setIsChatHistoryAvailable, isChatHistoryAvailable, isChatHistoryAvailableChanged)
PROPERTY_WRITER(setDisplayParticipantCount, displayParticipantCount, displayParticipantCountChanged)
PROPERTY_WRITER(setIsConferenceRunning, isConferenceRunning, isConferenceRunningChanged)
#undef PROPERTY_WRITER
