#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSharedPointer>

#include "records/confmeetingparticipant.h"
#include "records/enginemetatypes.h"
#include "shell/launchwindows.h"
#include "shell/videowindowgeometry.h"
#include "videowindows/videoframe.h"

class ChatDialog;
class CustomLabel;
class PlixConference;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QVBoxLayout;

// The widgets of the video window, by object name.
struct VideoDialogUi {
  QGridLayout *gridLayout;
  QFrame *mainFrame;
  QGridLayout *videoGridLayout;
  QFrame *topBarFrame;
  QHBoxLayout *horizontalLayout;
  QFrame *topBarLeftFrame;
  QLabel *quorvantisLogo;
  QFrame *divider1, *divider2, *divider3;
  QPushButton *lockMeetingButton;
  QLabel *participantCountLable;
  QPushButton *meetingInviteButton;
  QPushButton *preferencesButton;
  QFrame *lockFrame;
  QPushButton *lockMenu;
  QFrame *topBarRightFrame;
  QPushButton *videoCallButton;
  QPushButton *recordButton;
  QPushButton *audioCallButton;
  QPushButton *chatButton;
  QPushButton *screenSharingButton;
  CustomLabel *audioConnectingLabel;
  QPushButton *RoleRevokeButton;
  QFrame *chatFrame;
  QVBoxLayout *verticalLayout;
  QWidget *widget;
  QFrame *line;
  QFrame *line_2;
  VideoFrame *videoViewFrame;
  QFrame *meetingInfoFrame;
  QLabel *hostTodayLbl, *hostNameLbl, *meetingIdLbl, *topicLbl, *topicHelpTxt, *meetingIdValueLbl, *meetingInfoImage;
  QPushButton *topicEditButton;
  QLineEdit *topicTextEdit;
  QFrame *titlebarFrame;
  QHBoxLayout *titlebarHLayout;
  QLabel *titleLabel;
  QFrame *frame;
  QPushButton *actualSize, *minimizeButton, *maximizeButton, *closeButton;

  void setupUi(QDialog *dialog);
};

// The meeting's video window: a frameless, self-drawn window with a title
// bar, a top bar of meeting controls, the participant video grid with the
// meeting information laid over it, and a right-hand column into which the
// chat panel is docked. The home window creates it when the user's video
// call starts and destroys it when the call ends; the window never closes
// itself (its close button asks the home window).
//
// It keeps its own list of the meeting's web participants, fed by the
// docked panel's participant signals, and hands layout, feed, pin and
// maximise decisions to the grid; it wraps the decoded frames of the local
// camera, of remote participants and of the presenter's screen as images
// over their buffers (no copy) and routes them to the grid. Presenter mode
// shows the shared screen in the grid's main view with an actual-size
// toggle and a button that takes the role back. GUI thread.
class VideoDialog : public QDialog, public VideoWindowGeometry {
  Q_OBJECT
 public:
  // The user takes the presenter role back from this window (the answer to
  // the revoke question, or the bar on the window's behalf): the question
  // closes, and a role that is with another participant comes back.
  void presenterRoleRevoke();
  enum ChatState { ChatOpen = 0, ChatClosed = 1, ChatClosedUnread = 2 };

  // The text is accepted and not used.
  explicit VideoDialog(QWidget *parent, QString text = QString());
  ~VideoDialog() override;

  // --- Chat column ------------------------------------------------------------
  void attachChatDialog(ChatDialog *chatDialog);
  void removeChatFromVideo();
  bool isChatCollapsed() const { return chatCollapsed; }

  // --- Geometry for pop-ups ---------------------------------------------------
  QRect getContentRect() const;
  QRect getTopBarRect() const override;
  QPoint getTopBarGlobalPos() const override;

  // --- State from the home window ---------------------------------------------
  void setVideoCallButtonState(int state);
  int getVideoCallState() const { return videoCallState; }
  void setAudioCallButtonState(int state);
  int getAudioCallState() const { return audioCallState; }
  void setRecordButtonState(bool recording);
  void setScreenShareButtonState(bool sharing);
  void setLockButtonState(int locked);
  void setTopicText(QString topic);
  void setLocalVideoResolution(int width, int height);
  // At the call's end, before the window goes: stops every remote stream
  // and stops following the participant list and the controller.
  void clearAllVideos();

  // --- Participants -------------------------------------------------------------
  void loadParticipantsFromChat();
  int countVideoCapable() const;
  void updateParticipantEntry(Conf_Meeting_Participant participant);
  void routeRemoteFrame(int viewer, QSharedPointer<QImage> image);
  const QList<Conf_Meeting_Participant> &getVideoParticipants() const { return videoParticipants; }
  const McuGridInfo &getMcuInfo() const { return mcuInfo; }
  VideoFrame *videoFrame() const { return ui->videoViewFrame; }
  const VideoDialogUi &form() const { return *ui; }
  bool isPresenterMode() const { return presenterMode; }
  bool isActualSizeMode() const { return actualSizeMode; }
  // The open prompt of the presenter-role revoke and remote-control steps.
  QDialog *openPrompt() const;

 signals:
  void sig_closeVideoDialog();
  void sig_closeVideoCallingScreen();
  void sig_closeVideoPresenterRole();
  void sig_startVideoCall();
  void sig_videoCallScreenMoved();
  void sig_audioConferencePopupDialogClose();
  void sig_audioConferenceButtonClicked();
  void sig_conferenceRecordButtonClicked();
  void sig_inviteParticipantButtonClicked();
  void sig_preferencesButtonClicked();
  void sig_meetingLockButtonClicked();
  void sig_chatButtonOnVideoCallScreen();
  // The user's answer to the presenter's remote-control offer, and the
  // closing of the notice that remote control started: for the viewer
  // side's remote-control state machine, which sends the answer and stops
  // its start timer.
  void sig_remoteControlOfferAnswered(bool accepted);
  void sig_remoteControlStartNoticed();

 public slots:
  void on_displayFrame(QSharedPointer<unsigned char> rgbFrame, QSharedPointer<unsigned char> rgbFrameWithoutBG,
                       int width, int height);
  void on_displayRemoteVideoFrame(int viewer, QSharedPointer<unsigned char> frame, int width, int height,
                                  int64 timestamp);
  void on_chatBubble(bool showBubble);
  void on_displayViewerFrame(QSharedPointer<unsigned char> frame, int width, int height);
  void on_pinVideo(pConferenceInfo pInfo, int participantToUnPin);
  void on_unPinVideo(int participantToPin);
  void on_subscribeVideo(pConferenceInfo pInfo, int participantToUnPin);
  void on_unsubscribeVideo(int participantToPin);
  void on_minimizeMaximizeYouVideo(bool minimizeYou);
  void on_gridViewClicked(bool show);
  void on_UpdateMeetingDetails(pConferenceInfo pInfo);
  void on_NewParticipantJoin(Conf_Meeting_Participant participant);
  void on_ParticipantLeave(Conf_Meeting_Participant leftParticipant);
  void on_VideoCapableParticipantFound(pConferenceInfo pInfo, Conf_Meeting_Participant videoCapableParticipant);
  void on_VideoCapableParticipantLeave(Conf_Meeting_Participant videoCapableParticipant);
  void on_ParticipantStateChange(Conf_Meeting_Participant participant);
  void on_RemoveAllConferenceParticipants();
  void on_chatButton_clicked();
  void on_closeButton_clicked();
  void on_maximizeButton_clicked();
  void on_minimizeButton_clicked();
  void on_screenSharingButton_clicked();
  void on_cameraConnectionFailed();
  void setChatButtonStyleSheet(ChatState state);
  void on_cameraConnectionConnected();
  void on_videoCallButton_clicked();
  void on_audioCallButton_clicked();
  void on_recordButton_clicked();
  void on_meetingInviteButton_clicked();
  void on_preferencesButton_clicked();
  void on_lockMeetingButton_clicked();
  void on_destroyConfirmationDialog();
  void on_RemoteControlSessionCancelReceived();
  void on_RemoteControlSessionStopReceived();
  void on_RemoteControlSessionStartReceived();
  void on_RemoteControlRequestReceived();
  void on_AcceptRemoteControlButtonClicked();
  void on_lockMenu_clicked();
  void on_updatePresenterRoleStateClosed();
  void on_RoleRevokeButton_clicked();
  void on_handlePresenterRoleOnVideo(QString name);
  void on_setScreenSharingStatus(bool screenSharingStatus);
  void on_displayScreenSharingText(bool sharing);
  void on_RemoteControlStartedOkButtonClicked();
  void on_RejectRemoteControlButtonClicked();
  void on_RemoteControlStoppedOkButtonClicked();
  void on_RemoteControlCancelledOkButtonClicked();
  void on_topicEditButton_clicked();
  void on_topicTextEdit_returnPressed();
  void on_actualSize_clicked();
  void on_AcceptButtonClicked();
  void on_RejectButtonClicked();
  void on_showMaximizedParticipantView(Conf_Meeting_Participant participant);
  void on_RestoreMaximizedParticipantView(Conf_Meeting_Participant participant);
  void on_displayAnimation();
  // The computer-audio call connected, or was marked failed, while the own
  // video is sent: the audio button follows at once.
  void on_audioCallReconnected();
  void on_audioCallFailedInVideoCall();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  // The window is no form: Return, Enter or Escape that no control took
  // press no button and do not hide it.
  void keyPressEvent(QKeyEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void connectRemoteControl();
  // Frameless move and resize (videodialog.cpp)
  void classifyEdges(const QPoint &position);
  void dragEdges(const QPoint &global, const QPoint &local);
  void keepTopOnScreen();
  // When the window becomes active with the keyboard focus nowhere or on
  // a button, the focus goes to the docked chat's message box, else to the
  // window itself: after an alert or dialog closes no button waits for a key.
  void placeKeyboardFocus();
  // Top bar (videodialog_topbar.cpp)
  void initialTopBarLooks();
  void showAudioAnimation(const QString &path);
  void restartComputerAudio();
  void setWindowButtonImages(bool maximized);
  // The meeting box grows from its first width to hold the topic, its edit
  // button and the help text, as far as the video view reaches; the topic's
  // line edit ends where the view does, so typed text stays in sight.
  void fitMeetingInfoFrame();
  // Participants and frames (videodialog_participants.cpp)
  McuGridInfo mcuInfoFrom(pConferenceInfo info) const;
  void applyMeetingBoxRule();
  void layOut();
  QSharedPointer<QImage> wrapFrame(const QSharedPointer<unsigned char> &frame, int width, int height);
  // The docked panel's participant signals and the controller's video
  // requests (videodialog_participants.cpp)
  void connectChatPanel();
  // Prompts (videodialog_presenter.cpp)
  void openPrompt(QPointer<QDialog> &prompt, const QString &title, AlertImageType image, const QString &text,
                  bool singleButton, void (VideoDialog::*accepted)(), void (VideoDialog::*rejected)());
  void closePrompt(QPointer<QDialog> &prompt);

  PlixConference *controller;
  QPointer<ChatDialog> embeddedChat;
  QString presenterName;
  VideoDialogUi *ui;
  QList<Conf_Meeting_Participant> videoParticipants;
  bool resizeLeft = false, resizeRight = false, resizeBottom = false, resizeTop = false;
  int pressPosX = 0, pressPosY = 0;
  int videoCallState = 0;
  int audioCallState = 0;
  QMovie *audioAnimation = nullptr;
  bool actualSizeMode = false;
  // The share button offers to stop the user's own share.
  bool screenShareButtonStops = false;
  QPointer<QDialog> remoteControlRequestDialog, remoteControlStartedDialog, remoteControlStoppedDialog,
      remoteControlCancelledDialog, presenterRevokeDialog;
  bool presenterNotSharing = false;
  bool chatCollapsed = false;
  bool presenterMode = false;
  Qt::WindowStates savedWindowState = Qt::WindowNoState;
  int localVideoWidth = 640, localVideoHeight = 480;
  McuGridInfo mcuInfo;
};
