// The preferences dialog's shell: construction, tabs and their locks,
// pending changes and the validation summary, Save, Cancel and closing,
// Logout, keys and the mouse.

#include "preferences/preferencesdialog.h"

#include "audio/audioplayer.h"
#include "audio/audiorecorder.h"
#include "preferences/backgroundpreview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include "home/alertdialog.h"
#include "home/formwiring.h"
#include "home/preloaderdialog.h"
#include "home/quicktourdialog.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"
#include "shell/windowteardown.h"
#include "shell/writelog.h"
#include "videowindows/backgroundstrip.h"

namespace {

// The two field styles differ only in the border colour, so marking or clearing a field never
// shifts the layout.
const char kErrorFieldStyle[] = "color: #443e6e;border: 1px solid #ee4b82;border-radius:3px;";
const char kNormalFieldStyle[] = "color: #443e6e;border: 1px solid #dbd8e3;border-radius:3px;";
const char kContextMenuStyle[] =
    "QMenu {background-color: rgb(255, 255, 255);border: 1px solid black;}"
    "QMenu::item{background-color: rgb(255, 255, 255);color: rgb(0, 0, 0);}"
    "QMenu::item:selected{background-color: rgb(128, 128, 128);color: rgb(0, 0, 0);}"
    "QMenu::item:disabled{background-color: rgb(255, 255, 255);color: rgb(128, 128, 128);}";
const char kMeetingLockText[] = "Settings can't be edited while meeting is active.";
const char kShareLockText[] = "Stop screen share before changing settings.";
const char kSaveOrCancelText[] = "Do you want to Save changes or Cancel?";
const int kTabHeight = 46;
// The form's places of the first page tab and of Logout.
const int kFirstTabY = 16;
const int kLogoutY = 384;

}  // namespace

// The steps depend on their order: the form is built before anything is connected, the meeting
// state is read before the pages are loaded, and the tabs come last because they read what the
// pages loaded. initialized is false while stored values are filled in, here as in
// on_cancelButton_clicked().
PreferencesDialog::PreferencesDialog(QWidget *parent) : PreferencesWindow(parent) {
  buildForm();
  backgroundFrame = FormWiring::makeFramelessPanel(
      this, ".QFrame{background-color:#dbd8e3 ; border: 1px solid #b3aac4; border-radius:3px; }");

  controller = PlixConference::getInstance();
  utilities = Utilities::getInstance();
  preloader = PreloaderDialog::getInstance();
  utilities->placeDialog(this);
  initialized = false;
  // An installed source takes the controller's place as the origin of the meeting state. An empty
  // std::function tests false, so without one the controller is asked.
  meeting = meetingStateSource() ? meetingStateSource()() : PreferencesMeetingState::fromController(controller);

  applyLooks();
  showIdleLook();
  ui->cancelButton->setToolTip("Cancel");
  ui->securityPasswordEdit->setEchoMode(QLineEdit::Password);
  preloader->placeNearRect(true, x(), y(), width(), height());

  connect(controller, &PlixConference::sig_escapeKeyPressed, this, &PreferencesDialog::on_hotKeyEvent);
  // The window manager's close asks as the close button does, and a close
  // then releases the cameras and the device check.
  WindowManagerClose::route(this, &PreferencesDialog::on_closeButton_clicked);
  for (QLineEdit *edit : {ui->connectionHostEdit, ui->connectionPortEdit, ui->connectionUserNameEdit,
                          ui->connectionPwdEdit})
    connect(edit, &QWidget::customContextMenuRequested, this, &PreferencesDialog::showContextMenu);
  connect(ui->connectionHostEdit, &QLineEdit::textChanged, this, &PreferencesDialog::connectionHostTextChanged);
  connect(ui->connectionPortEdit, &QLineEdit::textChanged, this, &PreferencesDialog::connectionPortTextChanged);
  connect(ui->connectionPwdEdit, &QLineEdit::editingFinished, this, &PreferencesDialog::connectionPwdEditFocusOut);
  connect(ui->securityPasswordEdit, &QLineEdit::textChanged, this,
          &PreferencesDialog::on_securityPasswordEdit_textChanged, Qt::QueuedConnection);
  // Connects the slots named on_object_signal to the form's children by object name. The children
  // must exist and be named by now, and renaming a widget or a slot breaks its connection without
  // a compile error.
  QMetaObject::connectSlotsByName(this);
  connectAudioVideoPage();
  setupBackgroundImageList();

  ui->myConferenceSetting->setChecked(true);
  clearValidation();
  // clearValidation() leaves this flag alone, so it is reset separately.
  cameraFormatError = false;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // The preview starts from the streaming camera each time, so a preview choice left by an earlier
  // dialog does not carry over.
  store->setValue("PreviewCameraID", store->value("StreamingCameraID"));

  using Group = std::initializer_list<QAbstractButton *>;
  // A QButtonGroup is exclusive by default, so these boxes behave like radio buttons: checking one
  // unchecks the others of its group. Joining and leaving announcements are separate groups and
  // keep one choice each.
  for (Group members : {Group{ui->noneRequestCheckBox, ui->nameRequestCheckBox, ui->nameCompanyRequestCheckBox},
                        Group{ui->audioToneCheckBox, ui->namesHostCheckBox, ui->namesAllCheckBox, ui->silenceCheckBox},
                        Group{ui->audioToneExit, ui->namesAllExit, ui->namesHostExit, ui->silenceExit},
                        Group{ui->callStartHostJoin, ui->callStartWhencallJoins}}) {
    auto *group = new QButtonGroup(this);
    for (QAbstractButton *member : members) group->addButton(member);
    conferenceGroups.append(group);
  }

  // on_saveButton_clicked() passes these three members to the controller in a meeting, once all
  // pending areas are saved.
  meetingCustomInfo = meeting.meetingCustomInfo;
  conferenceSettings = meeting.conferenceSettings;
  accountSetting = meeting.accountSetting;
  loadPages();

  TRACE_LOG(LOG_SEVERITY_INFO, "audio call running = %d", meeting.conferenceCallRunning);
  // Has to follow loadPages(): selecting a tab reads the loaded check boxes and the connection
  // type to decide which controls are enabled.
  initializeTabs(meeting.inMeeting, meeting.screenShareActive, meeting.conferenceCallRunning);

  initialized = true;
}

// The state is taken once, when the dialog is built. Of its fields, voipEnabled is read again
// later, by updateAudioVideoSetupLayout().
PreferencesMeetingState PreferencesMeetingState::fromController(PlixConference *controller) {
  PreferencesMeetingState state;
  state.inMeeting = controller->isInMeeting();
  state.screenShareActive = controller->isScreenShareActive();
  // A host participant of 0 means no running call, and outside a meeting the host is not asked for
  // at all.
  state.conferenceCallRunning = state.inMeeting && controller->getHostParticipant() != 0;
  state.videoActive = controller->isVideoActive();
  state.voipEnabled = controller->isVoipEnabled();
  state.videoAllowed = controller->isVideoAllowed();
  state.backgroundReplacementAvailable = controller->isBackgroundReplacementEnabled();
  state.meetingCustomInfo = controller->getMeetingCustomInfo();
  state.conferenceSettings = controller->getConferenceSettings();
  state.accountSetting = controller->getAccountSetting();
  return state;
}

// The function-local static is returned by reference so that a caller can assign it. The
// constructor calls the source once, so it must be installed before the dialog is created.
std::function<PreferencesMeetingState()> &PreferencesDialog::meetingStateSource() {
  static std::function<PreferencesMeetingState()> source;
  return source;
}

PreferencesDialog::~PreferencesDialog() {
  disconnectChildrenFrom(this);
  // After closeDialog() both the device release and the picture restore below run a second time,
  // so both must stay harmless when repeated.
  releaseDevices();
  // A dialog ended without its close (the meeting ended, sleep, removal, a
  // logout from it) leaves the saved own picture as it found it too.
  restoreCustomBackground();
  if (previewScene) previewScene->deleteLater();
  delete ui;
}

// Stores a function that creates the dialog as a PreferencesWindow, so the code that opens it
// needs only the base class. It has to run before the first dialog is requested through the
// factory.
void PreferencesDialog::registerWithHomeWindow() {
  PreferencesWindow::factory() = [](QWidget *parent) -> PreferencesWindow * { return new PreferencesDialog(parent); };
}

// --- Outside operations ---------------------------------------------------------------------

void PreferencesDialog::showPreloader() {
  preloader->show();
  preloader->activateWindow();
  preloader->raise();
  preloader->placeNearRect(true, x(), y(), width(), height());
}

bool PreferencesDialog::isProfileFrameVisible() const { return ui->profileFrame->isVisible(); }

void PreferencesDialog::centerOnScreen() { utilities->placeDialog(this); }

// Computer audio came or went under the open dialog. Without it an account
// without video has no Audio & Video Setup page: the page ends what it ran,
// the column closes up and, when that page was shown, the first tab left is.
void PreferencesDialog::updateAudioVideoSetupLayout() {
  meeting.voipEnabled = controller->isVoipEnabled();
  // Remembered before the rows are applied, so the last step can tell that the page has just gone.
  // isHidden() asks about the page's own state; isVisible() would also be false while the whole
  // dialog is off screen.
  const bool pageShown = !ui->audioFrame->isHidden();
  if (pageShown && !audioVideoRows().pageShown) releaseDevices();
  applyAudioVideoRows();
  closeUpTabColumn();
  if (pageShown && ui->audioFrame->isHidden()) selectFirstShownTab();
}

// --- Tabs ------------------------------------------------------------------------------------

// Pages and buttons the meeting state does not offer are hidden, the locks
// are set once, the column is closed up and the first offered tab chosen.
void PreferencesDialog::initializeTabs(bool inMeeting, bool screenShareActive, bool conferenceCallRunning) {
  if (!inMeeting) {
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->tabLogoutButton, ui->sendLogsButton,
                                                             ui->tabConferenceSettings, ui->conferenceFrame,
                                                             ui->tabSecurityButton, ui->securityFrame})
      widget->hide();
  }
  applyAudioVideoRows();
  // The locks add up and nothing here sets them back: a screen share together with a running call
  // locks all three areas. They must be settled before selectFirstShownTab(), because the page
  // functions enable their controls from these flags.
  if (screenShareActive) connectionEditable = screenSharingEditable = false;
  if (conferenceCallRunning) conferenceSettingsEditable = connectionEditable = false;
  if (meeting.videoActive) conferenceSettingsEditable = connectionEditable = false;
  if (screenShareActive || conferenceCallRunning || meeting.videoActive) ui->tabLogoutButton->hide();
  closeUpTabColumn();
  selectFirstShownTab();
}

// The page tabs shown take the slots from the top in their order; each
// hidden one moves Logout up one tab height. Laid out from the slots, so
// the column can be closed up again when a tab comes or goes.
void PreferencesDialog::closeUpTabColumn() {
  // The list order is the order on screen. Keep it the same as in selectFirstShownTab(), or the
  // tab chosen at the start would not be the top one.
  const QList<QPushButton *> tabs = {ui->tabAudioSetup,       ui->tabConferenceSettings, ui->tabScreenSharingButton,
                                     ui->tabConnectionButton, ui->tabSecurityButton,     ui->tabMyProfileButton,
                                     ui->tabAboutSettingButton};
  int slot = 0;
  for (QPushButton *tab : tabs) {
    if (tab->isHidden()) continue;
    // Shown tabs land at 16, 62, 108 and so on; a hidden tab uses up no slot.
    tab->move(tab->x(), kFirstTabY + slot * kTabHeight);
    ++slot;
  }
  // With all seven tabs shown Logout stays at 384. With two hidden, slot ends at 5 and Logout
  // moves to 384 - 2 * 46 = 292.
  ui->tabLogoutButton->move(ui->tabLogoutButton->x(), kLogoutY - (tabs.size() - slot) * kTabHeight);
}

void PreferencesDialog::selectFirstShownTab() {
  for (QPushButton *tab : {ui->tabAudioSetup, ui->tabConferenceSettings, ui->tabScreenSharingButton,
                           ui->tabConnectionButton, ui->tabSecurityButton, ui->tabMyProfileButton,
                           ui->tabAboutSettingButton}) {
    if (tab->isHidden()) continue;
    // The audio tab goes through its click handler because that one also sets the microphone focus
    // and drops device errors that no longer matter. The other handlers only call switchToTab().
    if (tab == ui->tabAudioSetup)
      on_tabAudioSetup_clicked();
    else
      switchToTab(tab);
    return;
  }
}

void PreferencesDialog::setTabLook(QPushButton *tab, bool selected) {
  static const QHash<QString, QString> keys = {
      {"tabAudioSetup", "audio_setup"},       {"tabConferenceSettings", "conference_settings"},
      {"tabScreenSharingButton", "screen_sharing"}, {"tabConnectionButton", "connection"},
      {"tabSecurityButton", "security"},      {"tabMyProfileButton", "my_profile"},
      {"tabAboutSettingButton", "about"}};
  // The object name leads to the picture names: tabConnectionButton gives tab_connection.png,
  // tab_connection_active.png and tab_connection_hover.png. A new tab needs an entry in the table,
  // or its key is just the bare prefix.
  const QString key = "tab_" + keys.value(tab->objectName());
  const QString active = key + "_active.png";
  tab->setStyleSheet(selected ? pictureButtonStyle(active, active, active)
                              : pictureButtonStyle(key + ".png", active, key + "_hover.png"));
  // Only an audio tab without a tool tip gets the default text; in the other cases the tab is
  // given back the text it already has.
  tab->setToolTip(tab == ui->tabAudioSetup && tab->toolTip().isEmpty() ? QString("Audio & Video Setup")
                                                                       : tab->toolTip());
}

// A further tab needs its line here as well as in setTabLook(), switchToTab(), closeUpTabColumn()
// and selectFirstShownTab(). Left out here, its page would neither appear when chosen nor go away
// when another tab is.
void PreferencesDialog::selectTab(QPushButton *tab, bool selected) {
  if (tab == ui->tabConferenceSettings) selectConferenceSettingsTab(selected);
  if (tab == ui->tabScreenSharingButton) selectScreenSharingTab(selected);
  if (tab == ui->tabConnectionButton) selectConnectionTab(selected);
  if (tab == ui->tabSecurityButton) selectSecurityTab(selected);
  if (tab == ui->tabMyProfileButton) selectMyProfileTab(selected);
  if (tab == ui->tabAboutSettingButton) selectAboutTab(selected);
  if (tab == ui->tabAudioSetup) selectAudioVideoSetupTab(selected);
}

void PreferencesDialog::switchToTab(QPushButton *chosen) {
  struct TabPage {
    QPushButton *tab;
    QList<QWidget *> chain;
  };
  const QList<TabPage> tabs = {
      {ui->tabAudioSetup, {ui->speakerList}},
      {ui->tabConferenceSettings, {ui->customTextEdit}},
      {ui->tabScreenSharingButton, {}},
      {ui->tabConnectionButton,
       {ui->connectionHostEdit, ui->connectionPortEdit, ui->connectionUserNameEdit, ui->connectionPwdEdit}},
      {ui->tabSecurityButton, {ui->securityPasswordEdit}},
      {ui->tabMyProfileButton, {}},
      {ui->tabAboutSettingButton, {ui->sendLogsButton}}};
  // The other pages are hidden before the chosen one is shown. The page functions finish by
  // refreshing the error banner and the lock message from the pages in view, so the last refresh
  // has to find the chosen page alone.
  for (const TabPage &page : tabs)
    if (page.tab != chosen) selectTab(page.tab, false);
  selectTab(chosen, true);
  for (const TabPage &page : tabs) {
    if (page.tab != chosen) continue;
    QWidget *previous = nullptr;
    // Links the page's fields, Save and Cancel in keyboard order. The security page, for example,
    // runs from the password field to Save to Cancel; a page without fields links only Save to
    // Cancel.
    for (QWidget *widget : page.chain + QList<QWidget *>{ui->saveButton, ui->cancelButton}) {
      if (previous) setTabOrder(previous, widget);
      previous = widget;
    }
    if (!page.chain.isEmpty()) page.chain.first()->setFocus();
  }
  static const QHash<QString, QString> firstControls = {
      {"tabConferenceSettings", "customConferenceSettings"}, {"tabScreenSharingButton", "displayHDQualityRadioBtn"},
      {"tabConnectionButton", "connectionDnArrow"},          {"tabSecurityButton", "requiredPasswordCheckBox"},
      {"tabMyProfileButton", "profileShowQuickTourOnStartupChk"}, {"tabAboutSettingButton", "sendLogsButton"}};
  // Comes after the chain's focus and so wins over it: the connection page ends up with the focus
  // on connectionDnArrow, when that is enabled, and not on the host field. The lookup goes by
  // object name, so a renamed widget no longer takes the focus.
  if (auto *first = findChild<QWidget *>(firstControls.value(chosen->objectName()))) first->setFocus();
}

void PreferencesDialog::on_tabAudioSetup_clicked() {
  switchToTab(ui->tabAudioSetup);
  if (meeting.voipEnabled && ui->downArrowMic->isEnabled()) ui->downArrowMic->setFocus();
  // With another conference-call service the meeting's audio devices are
  // not the user's concern: their errors go.
  if (ui->customConferenceSettings->isChecked() && (speakerError || microphoneError)) {
    speakerError = microphoneError = false;
    updateAudioSetupErrorMessage(eSpeakerDevice, false, false);
    updateAudioSetupErrorMessage(eMicrophoneDevice, false, false);
  }
}
void PreferencesDialog::on_tabConferenceSettings_clicked() { switchToTab(ui->tabConferenceSettings); }
void PreferencesDialog::on_tabScreenSharingButton_clicked() { switchToTab(ui->tabScreenSharingButton); }
void PreferencesDialog::on_tabConnectionButton_clicked() { switchToTab(ui->tabConnectionButton); }
void PreferencesDialog::on_tabSecurityButton_clicked() { switchToTab(ui->tabSecurityButton); }
void PreferencesDialog::on_tabMyProfileButton_clicked() { switchToTab(ui->tabMyProfileButton); }
void PreferencesDialog::on_tabAboutSettingButton_clicked() { switchToTab(ui->tabAboutSettingButton); }

void PreferencesDialog::selectConferenceSettingsTab(bool selected) {
  setTabLook(ui->tabConferenceSettings, selected);
  ui->conferenceFrame->setVisible(selected);
  // Applied on each call, for a page being hidden too. It has to come before the two exit controls
  // below, whose narrower rule must have the last word.
  for (QWidget *control : conferenceOptionControls()) control->setEnabled(conferenceSettingsEditable);
  ui->customTextEdit->setEnabled(conferenceSettingsEditable);
  // Nobody is announced by name on leaving while no names are requested.
  const bool namesCollected = ui->nameRequestCheckBox->isChecked() || ui->nameCompanyRequestCheckBox->isChecked();
  ui->namesHostExit->setEnabled(conferenceSettingsEditable && namesCollected);
  ui->namesAllExit->setEnabled(conferenceSettingsEditable && namesCollected);
  updateSaveState();
  updateTabAccessMessage();
}

void PreferencesDialog::selectScreenSharingTab(bool selected) {
  setTabLook(ui->tabScreenSharingButton, selected);
  ui->screenSharingFrame->setVisible(selected);
  for (QWidget *control : std::initializer_list<QWidget *>{ui->displayHDQualityRadioBtn, ui->displayGoodQualityRadioBtn,
                                                            ui->displayDisableDesktopBGChk})
    control->setEnabled(screenSharingEditable);
  updateSaveState();
  updateTabAccessMessage();
}

void PreferencesDialog::selectConnectionTab(bool selected) {
  setTabLook(ui->tabConnectionButton, selected);
  ui->connectionFrame->setVisible(selected);
  // Closed on every tab change, so an open list does not lie over the next page or reopen with
  // this one.
  ui->connectionListWidget->hide();
  ui->connectionDnArrow->setEnabled(connectionEditable);
  ui->connectionSelect->setEnabled(connectionEditable);
  const QString type = ui->connectionSelect->text();
  // A connection type other than HTTP or SOCKS disables all five proxy fields, whatever the lock
  // says.
  const bool proxyFields = connectionEditable && (type == "HTTP" || type == "SOCKS");
  for (QWidget *field : std::initializer_list<QWidget *>{ui->connectionHostEdit, ui->connectionPortEdit,
                                                          ui->connectionProxyAuthenticationChk,
                                                          ui->connectionUserNameEdit, ui->connectionPwdEdit})
    field->setEnabled(proxyFields);
  // User name and password also need the authentication box. With HTTP chosen and the box
  // unchecked, host, port and the box itself stay enabled and these two do not.
  if (proxyFields && !ui->connectionProxyAuthenticationChk->isChecked()) {
    ui->connectionUserNameEdit->setEnabled(false);
    ui->connectionPwdEdit->setEnabled(false);
  }
  updateSaveState();
  updateTabAccessMessage();
}

void PreferencesDialog::selectSecurityTab(bool selected) {
  setTabLook(ui->tabSecurityButton, selected);
  ui->securityFrame->setVisible(selected);
  updateSaveState();
  updateTabAccessMessage();
}

void PreferencesDialog::selectMyProfileTab(bool selected) {
  setTabLook(ui->tabMyProfileButton, selected);
  ui->profileFrame->setVisible(selected);
  updateSaveState();
  updateTabAccessMessage();
}

void PreferencesDialog::selectAboutTab(bool selected) {
  setTabLook(ui->tabAboutSettingButton, selected);
  ui->aboutFrame->setVisible(selected);
  // Filled on each visit, and not when the page is merely being hidden.
  if (selected) fillAboutPage();
  updateSaveState();
  updateTabAccessMessage();
}

// --- Pending changes and validation -----------------------------------------------------------

void PreferencesDialog::showPendingLook() {
  ui->saveButton->setStyleSheet(pictureButtonStyle("save_pref.png", "save_pressed.png", "save_pref_hover.png"));
  ui->saveButton->setToolTip("Save");
  ui->saveButton->setEnabled(true);
  ui->cancelButton->setToolTip("Cancel");
  ui->cancelButton->setEnabled(true);
  // The label asks to save or cancel unless it lists the pages' validation errors.
  if (audioErrorText.isEmpty() && securityErrorText.isEmpty() && conferenceSettingsErrorText.isEmpty() &&
      connectionErrorText.isEmpty())
    ui->confirmationLabel->setText(kSaveOrCancelText);
  ui->confirmationLabel->show();
}

void PreferencesDialog::showIdleLook() {
  ui->saveButton->setStyleSheet(
      pictureButtonStyle("save_pref_disabled.png", "save_pref_disabled.png", "save_pref_disabled.png"));
  ui->saveButton->setToolTip("Save");
  // on_closeButton_clicked() reads the enabled state of Save as a sign of pending work, so this
  // line also decides whether closing asks.
  ui->saveButton->setEnabled(false);
  ui->cancelButton->setToolTip("Cancel");
  ui->cancelButton->setEnabled(true);
  ui->confirmationLabel->clear();
  ui->confirmationLabel->hide();
}

// Has to cover each area that on_saveButton_clicked() saves. A flag missing here would let the
// dialog close without asking and lose that area's edits.
bool PreferencesDialog::hasUnsavedChanges() const {
  return audioChanged || videoChanged || securityChanged || conferenceSettingsChanged || connectionChanged ||
         screenSharingChanged || profileChanged;
}

// This also forgets the pending changes, so hasUnsavedChanges() is false afterwards. Call it only
// when the edits are given up or, as in the constructor, when filling the form may have marked
// some.
void PreferencesDialog::clearValidation() {
  audioErrorText.clear();
  conferenceSettingsErrorText.clear();
  connectionErrorText.clear();
  securityErrorText.clear();
  hostError = portError = userNameError = passwordError = false;
  microphoneError = speakerError = cameraError = imageSizeError = imagePixelsError = imageFormatError = false;
  audioChanged = videoChanged = securityChanged = conferenceSettingsChanged = false;
  connectionChanged = screenSharingChanged = profileChanged = false;
}

// Brings the banner, the field borders, the summary label and the idle look in line with the error
// texts and flags. Callers change those first and then call this; it does not enable Save, which
// showPendingLook() does.
void PreferencesDialog::updateSaveState() {
  struct PageText {
    QFrame *page;
    const QString *text;
  };
  QString shownText;
  // Only a page in view can supply the banner text. isVisible() is false until the dialog itself
  // is shown, so the calls made during construction raise no banner.
  for (const PageText &entry : {PageText{ui->audioFrame, &audioErrorText}, PageText{ui->securityFrame, &securityErrorText},
                                PageText{ui->conferenceFrame, &conferenceSettingsErrorText},
                                PageText{ui->connectionFrame, &connectionErrorText}})
    if (entry.page->isVisible() && !entry.text->isEmpty()) shownText = *entry.text;

  if (!shownText.isEmpty()) {
    ui->errorFrame->show();
    ui->errorBannerLbl->setText(shownText);
    ui->errorFrame->raise();
    ui->errorBannerLbl->raise();
    ui->errorBannerLbl->show();
    // The security page has a single field to mark, so the page text is enough. The connection
    // page keeps one flag for each field instead.
    if (ui->securityFrame->isVisible()) ui->securityPasswordEdit->setStyleSheet(kErrorFieldStyle);
    if (ui->conferenceFrame->isVisible() && ui->customConferenceSettings->isChecked())
      ui->customTextEdit->setStyleSheet(kErrorFieldStyle);
    if (ui->connectionFrame->isVisible()) {
      const std::pair<QLineEdit *, bool> fields[] = {{ui->connectionHostEdit, hostError},
                                                     {ui->connectionPortEdit, portError},
                                                     {ui->connectionUserNameEdit, userNameError},
                                                     {ui->connectionPwdEdit, passwordError}};
      // Both styles are written on each pass, so a corrected field loses its red border while
      // another one still keeps the banner up.
      for (const auto &field : fields) field.first->setStyleSheet(field.second ? kErrorFieldStyle : kNormalFieldStyle);
    }
    if (ui->audioFrame->isVisible()) markAudioVideoErrors();
  } else {
    hideErrorBanner();
  }

  // Unlike the banner, the summary names the failing pages whether they are in view or not: with
  // two texts set it reads "Security Tab, Connection Tab have validation errors."
  QStringList failing;
  if (!securityErrorText.isEmpty()) failing << "Security Tab";
  if (!conferenceSettingsErrorText.isEmpty()) failing << "Conference Settings Tab";
  if (!connectionErrorText.isEmpty()) failing << "Connection Tab";
  if (!audioErrorText.isEmpty()) failing << "Audio-Video Settings Tab";
  if (!failing.isEmpty()) {
    const bool one = failing.size() == 1;
    ui->confirmationLabel->setText(failing.join(", ") +
                                   (one ? " has validation error." : " have validation errors.") +
                                   (one ? "\n Please fix the issue and try again or cancel."
                                        : "\n Please fix the issues and try again or cancel."));
    QFont font("Arial");
    font.setPixelSize(one ? 14 : 12);
    ui->confirmationLabel->setFont(font);
    ui->confirmationLabel->show();
  } else {
    ui->confirmationLabel->clear();
    ui->confirmationLabel->hide();
  }
  // Has to come last. Without unsaved changes the idle look hides the label even when error texts
  // remain, and the save or cancel question is put only when no page has an error.
  if (!hasUnsavedChanges()) showIdleLook();
  else if (failing.isEmpty()) {
    ui->confirmationLabel->setText(kSaveOrCancelText);
    ui->confirmationLabel->show();
  }
}

void PreferencesDialog::hideErrorBanner() {
  // With no banner up there is nothing to undo. Below, only the page in view gets its normal
  // borders back; a marked page that was hidden keeps its marks until it is refreshed in view.
  if (!ui->errorBannerLbl->isVisible()) return;
  ui->errorBannerLbl->hide();
  ui->errorFrame->hide();
  if (ui->securityFrame->isVisible()) ui->securityPasswordEdit->setStyleSheet(kNormalFieldStyle);
  if (ui->conferenceFrame->isVisible() && ui->customConferenceSettings->isChecked())
    ui->customTextEdit->setStyleSheet(kNormalFieldStyle);
  if (ui->connectionFrame->isVisible())
    for (QLineEdit *edit : {ui->connectionHostEdit, ui->connectionPortEdit, ui->connectionUserNameEdit,
                            ui->connectionPwdEdit})
      edit->setStyleSheet(kNormalFieldStyle);
  if (ui->audioFrame->isVisible()) clearAudioVideoMarks();
}

void PreferencesDialog::updateTabAccessMessage() {
  const bool sharingShown = ui->screenSharingFrame->isVisible();
  const bool connectionShown = ui->connectionFrame->isVisible();
  const bool locked = (ui->conferenceFrame->isVisible() && !conferenceSettingsEditable) ||
                      (sharingShown && !screenSharingEditable) || (connectionShown && !connectionEditable);
  if (!locked) {
    ui->tabAccessInfoMsg->clear();
    ui->tabAccessInfoMsg->hide();
    return;
  }
  // The connection page can be locked by a share and by the meeting at once, and then the share
  // text wins. The conference page gets the meeting text, since a share does not lock it.
  ui->tabAccessInfoMsg->setText(!screenSharingEditable && (sharingShown || connectionShown) ? kShareLockText
                                                                                              : kMeetingLockText);
  ui->tabAccessInfoMsg->show();
}

// --- Save, Cancel, closing --------------------------------------------------------------------

void PreferencesDialog::on_saveButton_clicked() {
  // Taken before the areas run, because each successful save clears its flag. Afterwards it tells
  // "nothing to save" from "everything saved".
  const bool anyPending = hasUnsavedChanges();
  bool failed = false;
  // Each pending area in turn; the first failure stops the run.
  auto saveArea = [&failed](bool &pending, const std::function<bool()> &save) {
    // After a failure the remaining areas are passed over and stay pending. If the connection page
    // fails, audio, video and conference settings are already saved and their flags cleared, so
    // the next Save starts again with the connection.
    if (failed || !pending) return;
    if (save())
      pending = false;
    else
      failed = true;
  };
  saveArea(audioChanged, [this] {
    if (!saveComputerAudioData()) return false;
    audioErrorText.clear();
    microphoneError = speakerError = cameraError = imageSizeError = imagePixelsError = imageFormatError = false;
    return true;
  });
  saveArea(videoChanged, [this] {
    if (!saveComputerVideoData()) return false;
    cameraError = imageSizeError = imagePixelsError = imageFormatError = false;
    return true;
  });
  saveArea(conferenceSettingsChanged, [this] {
    if (!saveConferenceSettingsTab()) return false;
    conferenceSettingsErrorText.clear();
    return true;
  });
  saveArea(connectionChanged, [this] {
    if (!saveConnectionTabData()) return false;
    connectionErrorText.clear();
    hostError = portError = userNameError = passwordError = false;
    return true;
  });
  saveArea(profileChanged, [this] { return saveProfileTab(); });
  saveArea(securityChanged, [this] {
    if (!saveSecurityTab()) return false;
    securityErrorText.clear();
    return true;
  });
  // saveScreenSharingTab() gives no result to check, so this area counts as saved once it returns.
  saveArea(screenSharingChanged, [this] {
    saveScreenSharingTab();
    return true;
  });

  if (failed) {
    // Shows the error text of the area that failed; the dialog stays open and its flag stays set.
    updateSaveState();
    return;
  }
  if (!anyPending) {
    showIdleLook();
    return;
  }
  // The controller is updated once, after all pending areas have succeeded, so it never gets the
  // settings of a half-finished save.
  if (meeting.inMeeting)
    controller->updateConferenceSettings(meetingCustomInfo, conferenceSettings, accountSetting);
  // Save is now disabled and the flags are clear, so the close that follows goes through without
  // asking.
  showIdleLook();
  on_closeButton_clicked();
}

// The devices are the meeting's: outside a meeting the page is not offered,
// and nothing of it is read or written.
void PreferencesDialog::loadPages() {
  if (meeting.inMeeting && (meeting.voipEnabled || meeting.videoAllowed)) getComputerAudioDefaultSettings();
  loadConferenceSettingsTab();
  loadConnectionTab();
  loadProfileTab();
  loadSecurityTab();
  loadScreenSharingTab();
}

void PreferencesDialog::on_cancelButton_clicked() {
  ui->confirmationLabel->hide();
  on_playbackComplete();
  on_uninitMicrophone();
  if (meeting.inMeeting) {
    const bool wasInitialized = initialized;
    // The reload writes to the form's widgets, so it runs as construction does, with initialized
    // off, and the former value is put back afterwards.
    initialized = false;
    loadPages();
    initialized = wasInitialized;
  }
  // Comes after the reload, so anything that loading marked as changed is dropped as well, and
  // before the close, which would otherwise ask about the edits just cancelled.
  clearValidation();
  hideErrorBanner();
  showIdleLook();
  on_closeButton_clicked();
}

void PreferencesDialog::on_closeButton_clicked() {
  // closeDialog() sets this before it calls close(), so a request arriving during or after
  // closing, such as one routed from the window manager, does nothing.
  if (closing) return;
  // Either sign is enough to ask: an enabled Save button or a set change flag.
  if (!ui->saveButton->isEnabled() && !hasUnsavedChanges()) {
    closeDialog();
    return;
  }
  // One prompt at a time; further requests leave the open one as it is.
  if (unsavedChangesAlert) return;
  unsavedChangesAlert = new AlertDialog(this, 164, 395);
  unsavedChangesAlert->setTitle(QString());
  unsavedChangesAlert->setDescription("You have unsaved changes. \nwould you like to save or cancel them?");
  unsavedChangesAlert->setSingleButtonMode(false);
  unsavedChangesAlert->centerOnRect(true, x(), y(), width(), height());
  unsavedChangesAlert->setSaveCancelLayout();
  unsavedChangesAlert->setModal(true);
  // show() does not wait for an answer, so it arrives through these signals. Accepting saves and
  // then closes, rejecting closes without saving, and Escape removes only the prompt and leaves
  // the edits pending.
  connect(unsavedChangesAlert, &QDialog::accepted, this, &PreferencesDialog::on_saveCloseButton);
  connect(unsavedChangesAlert, &QDialog::rejected, this, &PreferencesDialog::on_cancelCloseButton);
  connect(unsavedChangesAlert, &AlertDialog::sig_handleEscKeyOnAlert, this, &PreferencesDialog::on_handleEscKeyOnAlert);
  unsavedChangesAlert->show();
}

// A click of the close button also reports the press: the request made by
// the press finds the prompt open or the dialog closed and makes no second.
void PreferencesDialog::on_closeButton_pressed() { on_closeButton_clicked(); }

void PreferencesDialog::on_hotKeyEvent() { on_closeButton_clicked(); }

namespace {
// Safe to call without an alert, as the logout does when it was not asked about. The signals are
// cut first, so hiding cannot trigger an answer. Deletion is deferred because the alert may be the
// very sender of the running slot, and the pointer is cleared at once, so a new alert can be
// opened before the old one is gone.
void dismiss(QPointer<AlertDialog> &alert) {
  if (!alert) return;
  alert->disconnect();
  alert->hide();
  alert->deleteLater();
  alert.clear();
}
}  // namespace

void PreferencesDialog::on_saveCloseButton() {
  dismiss(unsavedChangesAlert);
  on_saveButton_clicked();
  // A successful save has closed the dialog already. A visible label means a page failed and the
  // dialog must stay. What is left is a save that found nothing pending and returned with the
  // dialog open, which is closed here.
  if (!ui->confirmationLabel->isVisible() && isVisible()) closeDialog();
}

void PreferencesDialog::on_cancelCloseButton() {
  dismiss(unsavedChangesAlert);
  // Closes directly, because the change flags are still set and on_closeButton_clicked() would ask
  // again.
  closeDialog();
}

void PreferencesDialog::on_handleEscKeyOnAlert() { dismiss(unsavedChangesAlert); }

void PreferencesDialog::closeDialog() {
  releaseDevices();
  restoreCustomBackground();
  closing = true;
  // Sent before close(), so a directly connected receiver runs while this function is still at
  // work and must not delete the dialog on the spot.
  emit sig_destroyPreferenceDialog();
  close();
}

void PreferencesDialog::on_closeQuickTourDialog() {
  if (!quickTourDialog) return;
  quickTourDialog->hide();
  quickTourDialog->deleteLater();
  quickTourDialog.clear();
}

// --- Logout -----------------------------------------------------------------------------------

void PreferencesDialog::on_tabLogoutButton_clicked() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // A missing value reads as false, so without the setting the logout starts without a question.
  if (!store->value("ShowEndMeetingDialog").toBool()) {
    on_endMeetingDlgOKBtnPressed();
    return;
  }
  if (endMeetingAlert) return;
  const QString description = "You are about to end this meeting \nfor all attendees.";
  endMeetingAlert = new AlertDialog(this);
  endMeetingAlert->setTitle("End this meeting?");
  endMeetingAlert->setDisplayImage(AlertImageType::Warning);
  endMeetingAlert->setDescription(description);
  endMeetingAlert->centerOnRect(true, x(), y(), width(), height());
  endMeetingAlert->setSingleButtonMode(false);
  endMeetingAlert->setModal(true);
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", qPrintable(description));
  // Queued, so the logout begins only after the alert has finished handling its own acceptance.
  // The logout can end this dialog, which owns the alert.
  connect(endMeetingAlert, &QDialog::accepted, this, &PreferencesDialog::on_endMeetingDlgOKBtnPressed,
          Qt::QueuedConnection);
  connect(endMeetingAlert, &QDialog::rejected, this, &PreferencesDialog::on_endMeetingDlgCancelBtnPressed);
  endMeetingAlert->show();
}

void PreferencesDialog::on_endMeetingDlgCancelBtnPressed() { dismiss(endMeetingAlert); }

void PreferencesDialog::on_endMeetingDlgOKBtnPressed() {
  dismiss(endMeetingAlert);
  // The dialog is only hidden here and closeDialog() is not used, so the saved own picture is put
  // back by the destructor. The devices are released before the signal, while the dialog certainly
  // still exists.
  hide();
  preloader->show();
  preloader->activateWindow();
  preloader->raise();
  preloader->placeBelow(parentWidget());
  releaseDevices();
  emit sig_initiateLogout();
}

// --- Drop-downs, keys, mouse --------------------------------------------------------------------

void PreferencesDialog::on_connectionSelect_clicked() {
  // A second click closes the list again. It is raised so that it lies above the fields it
  // overlaps.
  ui->connectionListWidget->setVisible(ui->connectionListWidget->isHidden());
  ui->connectionListWidget->raise();
}

void PreferencesDialog::on_connectionDnArrow_clicked() { on_connectionSelect_clicked(); }

void PreferencesDialog::showContextMenu(const QPoint &pos) {
  // The signal carries only a position, so the field is taken from the focus, and anything but the
  // four proxy fields is ignored.
  auto *edit = qobject_cast<QLineEdit *>(focusWidget());
  const QList<QLineEdit *> proxyEdits = {ui->connectionHostEdit, ui->connectionPortEdit, ui->connectionUserNameEdit,
                                         ui->connectionPwdEdit};
  if (!edit || !proxyEdits.contains(edit)) return;
  QMenu *menu = edit->createStandardContextMenu();
  menu->setStyleSheet(kContextMenuStyle);
  menu->exec(edit->mapToGlobal(pos));
  // createStandardContextMenu() leaves the menu to its caller. exec() returns only once the menu
  // is closed, so it can be deleted right away.
  delete menu;
}

void PreferencesDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_CapsLock) {
    // The key event does not say whether Caps Lock is now on, so each press flips the hint, and
    // only for a page in view whose password is in use.
    if (ui->securityFrame->isVisible() && ui->requiredPasswordCheckBox->isChecked())
      ui->capsLockSecurity->setVisible(ui->capsLockSecurity->isHidden());
    if (ui->connectionFrame->isVisible() && ui->connectionProxyAuthenticationChk->isChecked())
      ui->connectionCapsLockLbl->setVisible(ui->connectionCapsLockLbl->isHidden());
  }
  if (event->key() == Qt::Key_Escape) {
    // Handled here and not passed on, because QDialog answers Escape by rejecting the dialog,
    // which would skip the question about unsaved changes.
    on_closeButton_clicked();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PreferencesDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  // Keeps the distance from the window's corner to the cursor. With the window at (100, 50) and a
  // press at (130, 70) it is (30, 20); moving the cursor to (180, 90) then puts the window at
  // (150, 70).
  dragOffset = event->globalPos() - frameGeometry().topLeft();
  event->accept();
}

void PreferencesDialog::mouseMoveEvent(QMouseEvent *event) {
  // A move event names no single button, so the held ones are tested with buttons(). Moves over
  // the close button are left out, so a slightly shaky click on it does not drag the window.
  if (!(event->buttons() & Qt::LeftButton) || ui->closeButton->underMouse()) return;
  move(event->globalPos() - dragOffset);
  event->accept();
}

// A release that reaches the dialog was not taken by a control, so it counts as a click beside the
// drop-downs and closes those that are open.
void PreferencesDialog::mouseReleaseEvent(QMouseEvent *) {
  for (QListWidget *list : {ui->connectionListWidget, ui->speakerList, ui->microphoneList, ui->cameraList})
    if (!list->isHidden()) list->hide();
}
