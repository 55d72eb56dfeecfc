#pragma once

#include <QImage>
#include <QPointer>
#include <QSharedPointer>
#include <memory>
#include <QString>

#include "home/preferenceswindow.h"
#include "records/conferencecalldetails.h"
#include "records/enginemetatypes.h"
#include "records/videorecords.h"
#include "preferences/audiovideochecks.h"
#include "home/devicemessages.h"

class AlertDialog;
class AudioPlayer;
class AudioRecorder;
class BackgroundPreview;
class BackgroundStrip;
class QGraphicsPixmapItem;
class CrashLogReporter;
class CustomGraphicsView;
class PlixConference;
class PreloaderDialog;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QObject;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QuickTourDialog;
class Utilities;

// The widgets of the preferences dialog, built by buildForm
// (preferencesdialog_form.cpp) at fixed places, without layouts.
struct PreferencesForm {
  // The tab column, the bottom row and the messages.
  QPushButton *tabAudioSetup, *tabConferenceSettings, *tabScreenSharingButton, *tabConnectionButton,
      *tabSecurityButton, *tabMyProfileButton, *tabAboutSettingButton, *tabLogoutButton;
  QPushButton *closeButton, *saveButton, *cancelButton;
  QLabel *confirmationLabel, *tabAccessInfoMsg;
  QFrame *errorFrame;
  QLabel *errorBannerLbl;
  // The seven pages.
  QFrame *profileFrame, *screenSharingFrame, *connectionFrame, *conferenceFrame, *aboutFrame, *audioFrame,
      *securityFrame;
  // My Profile.
  QLabel *profileUserNameLbl, *profileAccountLbl, *emailValue, *accountLabel, *accountValue;
  QFrame *line, *line_2;
  QCheckBox *profileShowQuickTourOnStartupChk, *profileShowEndMeetingConfirmationChk, *profileHighDPIScaleChk;
  QPushButton *quickTourShowNow;
  // Screen Sharing.
  QLabel *displayQualityLbl, *displayOtherLbl;
  QRadioButton *displayHDQualityRadioBtn, *displayGoodQualityRadioBtn;
  QFrame *line_3;
  QCheckBox *displayDisableDesktopBGChk;
  // Connection.
  QPushButton *connectionSelect, *connectionDnArrow;
  QFrame *connectionComboFrame;
  QListWidget *connectionListWidget;
  QLabel *connectionHostLbl, *connectionPortLbl, *connectionUserNameLbl, *connectionPwdLbl, *connectionCapsLockLbl;
  QLineEdit *connectionHostEdit, *connectionPortEdit, *connectionUserNameEdit, *connectionPwdEdit;
  QCheckBox *connectionProxyAuthenticationChk;
  // Conference Settings.
  QRadioButton *myConferenceSetting, *customConferenceSettings;
  QFrame *customizeConferenceFrame, *myConferenceFrame;
  QTextEdit *customTextEdit;
  QCheckBox *chatToHostOnlyCheckBox, *dndParticipantCount;
  QLabel *rollCallRequest, *announcement, *exitAnnouncement, *callStartsWhenLabel;
  QCheckBox *noneRequestCheckBox, *nameRequestCheckBox, *nameCompanyRequestCheckBox;
  QCheckBox *audioToneCheckBox, *namesHostCheckBox, *namesAllCheckBox, *silenceCheckBox;
  QCheckBox *audioToneExit, *namesHostExit, *namesAllExit, *silenceExit;
  QCheckBox *callStartHostJoin, *callStartWhencallJoins;
  QCheckBox *dialOutCheckbox, *hostJoinedAnnouncement, *displayTollFreeCheckbox, *hostLeftAnnouncement,
      *muteAllCheckBox;
  // About.
  QLabel *appLogoLbl, *appNameLbl, *appVersionLbl, *appCopyrightsLbl;
  QPushButton *sendLogsButton;
  // Audio & Video Setup.
  QLabel *microphoneLabel, *speakerLabel, *cameraStaticLabel, *noCameraLabel, *cameraStartingLabel,
      *customBackgroundLabel;
  QPushButton *microphonePushButton, *downArrowMic, *microphoneLevel;
  QPushButton *speakerPushButton, *downArrowSpk, *playButton, *speakerLevel;
  QPushButton *cameraPushButton, *downloadArrowCamera;
  QListWidget *microphoneList, *speakerList, *cameraList;
  QFrame *cameraPreviewFrame, *bgrpFrame;
  CustomGraphicsView *localView;
  QCheckBox *rememberAVSetting;
  // Security.
  QLabel *securityLableTop, *securityLabelBottom, *capsLockSecurity;
  QCheckBox *requiredPasswordCheckBox;
  QLineEdit *securityPasswordEdit;
  QPushButton *securityVisibilityButton;
};

// What the dialog takes from the session controller once, when it is built:
// the meeting's state that decides the tabs and their locks, the account's
// permissions and copies of the three meeting settings records.
struct PreferencesMeetingState {
  bool inMeeting = false;
  bool screenShareActive = false;
  bool conferenceCallRunning = false;  // in a meeting with the host present
  bool videoActive = false;            // the user's own camera video runs
  bool voipEnabled = false;
  bool videoAllowed = false;
  bool backgroundReplacementAvailable = false;
  ConferenceCallDetails meetingCustomInfo;
  ConferencePreference conferenceSettings;
  AccountSetting accountSetting;

  static PreferencesMeetingState fromController(PlixConference *controller);
};

// The program's settings window: a frameless, always-on-top modal dialog
// with a column of tab buttons (Audio & Video Setup, Conference Settings,
// Screen Sharing, Connection, Security, My Profile, About, and Logout), one
// page per tab, Save and Cancel at the bottom and a round close button.
//
// The home window creates it on demand and deletes it after
// sig_destroyPreferenceDialog. Which tabs exist and which pages are locked
// is decided once, at construction, from the meeting's state. Each page
// marks its pending changes and validation text; Save stores the pending
// pages in a fixed order and stops at the first that fails, Cancel reloads
// them, and closing with pending changes asks first.
//
// The implementation is split by page: preferencesdialog.cpp (the shell),
// _form.cpp (widgets, texts and looks), _connection.cpp, _profile.cpp,
// _sharing.cpp, _security.cpp, _about.cpp, _conference.cpp, and the audio
// and video page in preferencesdialog_audiovideo*.cpp. GUI thread only.
class PreferencesDialog : public PreferencesWindow {
  Q_OBJECT
 public:
  // Values of previewState.
  enum PreviewState { PreviewRunning = 1, PreviewStopped = 3 };

  explicit PreferencesDialog(QWidget *parent);
  ~PreferencesDialog() override;

  // Makes the home window create this dialog for its preferences buttons.
  static void registerWithHomeWindow();
  // Where new dialogs take the meeting's state from; empty (the program's
  // case): the session controller. Tests of the dialog fill it.
  static std::function<PreferencesMeetingState()> &meetingStateSource();

  // The look of a device box (and of the proxy type box): white with a
  // grey border, or red while its device is missing.
  static QString deviceBoxStyle(bool error);
  // The look of a picture button of the dialog: its picture centred, the
  // hover picture under the pointer and the pressed picture while held down
  // (a button held down with the mouse is under the pointer too, so the
  // pressed rule comes last); tool tips black on white.
  static QString pictureButtonStyle(const QString &normal, const QString &pressed, const QString &hover);

  void showPreloader() override;
  bool isProfileFrameVisible() const override;
  void centerOnScreen() override;
  void updateAudioVideoSetupLayout() override;

 public slots:
  void on_closeButton_clicked();
  void on_closeButton_pressed();
  void on_hotKeyEvent();
  void on_saveButton_clicked();
  void on_cancelButton_clicked();
  void on_saveCloseButton();
  void on_cancelCloseButton();
  void on_handleEscKeyOnAlert();
  void on_tabAudioSetup_clicked();
  void on_tabConferenceSettings_clicked();
  void on_tabScreenSharingButton_clicked();
  void on_tabConnectionButton_clicked();
  void on_tabSecurityButton_clicked();
  void on_tabMyProfileButton_clicked();
  void on_tabAboutSettingButton_clicked();
  void on_tabLogoutButton_clicked();
  void on_connectionSelect_clicked();
  void on_connectionDnArrow_clicked();
  void on_closeQuickTourDialog();
  void showContextMenu(const QPoint &pos);

  // Connection page (preferencesdialog_connection.cpp).
  void on_connectionListWidget_itemClicked(QListWidgetItem *item);
  void on_connectionProxyAuthenticationChk_stateChanged(int state);
  void connectionHostTextChanged(QString text);
  void connectionPortTextChanged(QString text);
  void connectionPwdEditFocusOut();

  // My Profile page and the end of Logout (preferencesdialog_profile.cpp).
  void on_profileShowEndMeetingConfirmationChk_clicked();
  void on_profileShowQuickTourOnStartupChk_clicked();
  void on_profileHighDPIScaleChk_clicked();
  void on_quickTourShowNow_clicked();
  void on_updatedQuickTourSetting(bool checked);
  void on_endMeetingDlgOKBtnPressed();
  void on_endMeetingDlgCancelBtnPressed();

  // Screen Sharing page (preferencesdialog_sharing.cpp).
  void on_displayHDQualityRadioBtn_clicked();
  void on_displayGoodQualityRadioBtn_clicked();
  void on_displayDisableDesktopBGChk_stateChanged(int state);

  // Security page (preferencesdialog_security.cpp).
  void on_requiredPasswordCheckBox_stateChanged(int state);
  void on_securityPasswordEdit_textChanged(QString text);
  void on_securityVisibilityButton_clicked();

  // About page (preferencesdialog_about.cpp).
  void on_sendLogsButton_clicked();
  void on_destroyLogReporter(bool finished, bool success);

  // Conference Settings page (preferencesdialog_conference.cpp).
  void on_myConferenceSetting_clicked();
  void on_customConferenceSettings_clicked();
  void on_noneRequestCheckBox_clicked();
  void on_nameRequestCheckBox_clicked();
  void on_nameCompanyRequestCheckBox_clicked();
  void on_namesHostCheckBox_clicked();
  void on_namesAllCheckBox_clicked();
  void on_audioToneCheckBox_clicked();
  void on_silenceCheckBox_clicked();
  void on_audioToneExit_clicked();
  void on_namesHostExit_clicked();
  void on_namesAllExit_clicked();
  void on_silenceExit_clicked();
  void on_callStartHostJoin_clicked();
  void on_callStartWhencallJoins_clicked();
  void on_dialOutCheckbox_clicked();
  void on_displayTollFreeCheckbox_clicked();
  void on_muteAllCheckBox_clicked();
  void on_chatToHostOnlyCheckBox_clicked();
  void on_dndParticipantCount_clicked();
  void on_hostJoinedAnnouncement_clicked();
  void on_hostLeftAnnouncement_clicked();
  void on_customTextEdit_textChanged();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  // The tests of the dialog read and set its state.
  friend class PreferencesDialogTest;
  friend class PreferencesAudioVideoTest;
  friend class TestHomePreferencesAudioVideo;

  // Shell (preferencesdialog.cpp).
  void initializeTabs(bool inMeeting, bool screenShareActive, bool conferenceCallRunning);
  void closeUpTabColumn();
  void selectFirstShownTab();
  void selectConferenceSettingsTab(bool selected);
  void selectScreenSharingTab(bool selected);
  void selectConnectionTab(bool selected);
  void selectSecurityTab(bool selected);
  void selectMyProfileTab(bool selected);
  void selectAboutTab(bool selected);
  // Selects the page tab of the button (through its selection operation),
  // deselects the others, chains the focus and focuses the page's first
  // control.
  void switchToTab(QPushButton *tab);
  void selectTab(QPushButton *tab, bool selected);
  void setTabLook(QPushButton *tab, bool selected);
  void updateSaveState();
  void updateTabAccessMessage();
  void hideErrorBanner();
  void showPendingLook();
  void showIdleLook();
  void closeDialog();
  void loadPages();
  bool hasUnsavedChanges() const;
  void clearValidation();

  // Form (preferencesdialog_form.cpp).
  void buildForm();
  void applyLooks();
  // Which rows of the Audio & Video Setup page show and can be used, all
  // decided by audioVideoRows() from the meeting's state, the locks and the
  // speaker's state, and laid out by applyAudioVideoRows().
  AudioVideoRows audioVideoRows() const;
  void applyAudioVideoRows();

  // Connection page.
  void loadConnectionTab();
  bool saveConnectionTabData();
  void checkConnectionSettingsChanged();
  void setConnectionFieldError(bool &flag, const QString &message);
  void setProxyFieldsForType(bool proxyChosen);

  // My Profile page.
  void loadProfileTab();
  bool saveProfileTab();
  void checkProfileSettingsChanged();

  // Screen Sharing page.
  void loadScreenSharingTab();
  void checkScreenSharingSettingsChanged();
  void saveScreenSharingTab();

  // Security page.
  void loadSecurityTab();
  bool saveSecurityTab();
  void checkSecuritySettingsChanged();

  // About page.
  void fillAboutPage();

  // Conference Settings page.
  void loadConferenceSettingsTab();
  bool saveConferenceSettingsTab();
  void updateConferenceSettingsButtons();
  void applyCustomConferenceLayout(bool custom);
  void onRequestBoxClicked();
  void onNamesOnEntryClicked();
  QList<QAbstractButton *> conferenceOptionControls() const;

  // The form and the state of the pages (the page files share them).
  PreferencesForm *ui = nullptr;
  PlixConference *controller = nullptr;
  int frameWidth = 0;
  int frameHeight = 0;
  QGraphicsScene *previewScene = nullptr;
  PreloaderDialog *preloader = nullptr;
  Utilities *utilities = nullptr;
  QFrame *backgroundFrame = nullptr;
  QPointer<AlertDialog> unsavedChangesAlert;
  QPointer<AlertDialog> endMeetingAlert;
  QPointer<QuickTourDialog> quickTourDialog;
  QPointer<CrashLogReporter> logReporter;
  QPoint dragOffset;
  QMovie *cameraStartingMovie = nullptr;
  ConferenceCallDetails meetingCustomInfo;
  ConferencePreference conferenceSettings;
  AccountSetting accountSetting;
  int previewState = PreviewStopped;
  // The camera the running preview started: the separate preview camera,
  // the meeting's camera (own video off), or none (own video on: the
  // meeting's camera already runs).
  enum class PreviewCameraStarted { None, PreviewCamera, MeetingCamera };
  PreviewCameraStarted previewCameraStarted = PreviewCameraStarted::None;

  bool audioChanged = false;
  bool videoChanged = false;
  bool securityChanged = false;
  bool conferenceSettingsChanged = false;
  bool connectionChanged = false;
  bool screenSharingChanged = false;
  bool profileChanged = false;

  bool audioEditable = true;
  bool videoEditable = true;
  bool conferenceSettingsEditable = true;
  bool connectionEditable = true;
  bool screenSharingEditable = true;

  QString audioErrorText;
  QString conferenceSettingsErrorText;
  QString connectionErrorText;
  QString securityErrorText;

  bool hostError = false;
  bool portError = false;
  bool userNameError = false;
  bool passwordError = false;
  bool microphoneError = false;
  bool speakerError = false;
  bool cameraError = false;
  bool imageSizeError = false;
  bool imagePixelsError = false;  // the chosen own picture is too wide or too high
  bool imageFormatError = false;  // the chosen own picture is not a picture
  bool cameraFormatError = false;
  bool speakerChosen = true;  // false while the page shows "Select Speaker"

  PreferencesMeetingState meeting;
  bool initialized = false;
  bool closing = false;  // closeDialog ran

  // Audio & Video Setup page (preferencesdialog_audiovideo*.cpp).
 public slots:
  void on_audioDeviceStatus();
  void on_microphonePushButton_clicked();
  void on_downArrowMic_clicked();
  void on_speakerPushButton_clicked();
  void on_downArrowSpk_clicked();
  void on_cameraPushButton_clicked();
  void on_downloadArrowCamera_clicked();
  void on_microphoneList_itemClicked(QListWidgetItem *item);
  void on_speakerList_itemClicked(QListWidgetItem *item);
  void on_cameraList_itemClicked(QListWidgetItem *item);
  void on_microphoneList_itemPressed(QListWidgetItem *item);
  void on_speakerList_itemPressed(QListWidgetItem *item);
  void on_cameraList_itemPressed(QListWidgetItem *item);
  void on_playButton_clicked();
  void on_playbackComplete();
  void on_microphoneVolume(double level);
  void on_uninitMicrophone();
  void on_rememberAVSetting_stateChanged(int state);
  void on_cameraCaptureStartComplete(bool success);
  void on_cameraPreviewCaptureStartComplete(bool success);
  void on_cameraFailure(QString error);
  void on_cameraPreviewFailure(QString error);
  void on_cameraCaptureStopComplete();
  void on_cameraPreviewCaptureStopComplete();
  void on_displayFrame(QSharedPointer<unsigned char> frame, QSharedPointer<unsigned char> pixels, int width,
                       int height);
  void on_displayPreviewFrame(QSharedPointer<unsigned char> frame, QSharedPointer<unsigned char> pixels, int width,
                              int height);
  void on_invalidCameraFormat();
  void on_invalidPreviewCameraFormat();
  void on_listImageItemClicked(QListWidgetItem *item);
  void updateAudioSetupErrorMessage(eDeviceErrorType errorDevice, bool setError, bool noDeviceAvailError);

 private:
  void selectAudioVideoSetupTab(bool selected);
  void getComputerAudioDefaultSettings();
  void checkAudioSettingsChanged();
  void checkVideoSettingsChanged(bool forceChanged);
  bool saveComputerAudioData();
  bool saveComputerVideoData();

 private:
  void connectAudioVideoPage();
  // Ends everything the page started: the device check, both sound tests
  // and the camera the preview started, whichever it was. Closing, Logout
  // and the destructor run it.
  void releaseDevices();
  void logAudioDevices();
  QString elidedCameraName(const QString &name) const;
  void setLevelImage(QPushButton *meter, int index);
  void setPlayButtonLook(bool stop);
  void startDeviceStatusTimer();
  void stopDeviceStatusTimer();
  void checkAudioDevices();
  void checkCameras();
  void toggleDeviceList(QListWidget *own);
  void startMicrophoneTest();
  void stopMicrophoneTest();
  void startSpeakerTest();
  void cameraFailed();
  bool isPreviewCameraStreaming() const;
  void startCameraPreview();
  void stopCameraPreview();
  void startCameraStartingAnimation();
  void stopCameraStartingAnimation();
  void showNoCameraPicture();
  void showPreviewImage(QImage image);
  void showPreviewFrame(const QSharedPointer<unsigned char> &pixels, int width, int height);
  void invalidCameraFormat();
  void setupBackgroundImageList();
  // The banner's marks on the page: the device boxes of missing devices in
  // red, their meters at rest, Play and the camera picture to match; or
  // all in their normal look.
  void markAudioVideoErrors();
  void clearAudioVideoMarks();
  DeviceErrorFlags audioVideoErrors() const;
  AudioVideoPage audioVideoPage() const;
  AudioVideoStored audioVideoStored() const;

  QTimer *deviceStatusTimer = nullptr;
  int audioDeviceCount = 0;
  QList<CameraInfo> availableCameras;
  QString selectedCameraId;
  QString savedBackgroundType;
  QString savedBackgroundImage;
  QString backgroundType;
  QString backgroundImage;
  BackgroundStrip *backgroundStrip = nullptr;
  bool reinitializeBackground = false;
  bool customPictureTaken = false;  // an own picture was taken since the last Save
  std::unique_ptr<BackgroundPreview> backgroundPreview;
  QGraphicsPixmapItem *previewItem = nullptr;
  std::unique_ptr<AudioPlayer> audioPlayer;
  std::unique_ptr<AudioRecorder> audioRecorder;
  QList<QButtonGroup *> conferenceGroups;
};
