#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QPoint>
#include <QPointer>
#include <QQuickWidget>

#include "chat/chatconversations.h"
#include "chat/chatmessagemodel.h"
#include "chat/chattypists.h"
#include "chat/participantlistmodel.h"
#include "chat/participantroster.h"
#include "chatwindows/toaststack.h"
#include "records/chatrecords.h"
#include "records/enginemetatypes.h"
#include "shell/launchwindows.h"

class ChatSymbols;
class CustomTextEdit;
class Highlighter;
class PlixConference;
class PresenterRoleInterface;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QVBoxLayout;
class RemoveParticipantConfirmation;
class RemoteControlInterface;
class RemoteSharingProgressDialog;

// Title, icon, text, buttons and height (0: the alert's own) of a prompt
// of the panel.
struct ChatPromptLook {
  enum class Buttons { OneButton, None, Preloader, PreloaderWithoutClose };
  const char *title;
  AlertImageType image;
  const char *text;
  Buttons buttons;
  int height = 0;
};

// The meeting's side panel: the participant list above and the chat below,
// two Qt Quick views over the panel's list models, with the chat input
// below them. Frameless and on top, 260 pixels wide; dragged by any free
// spot, resized from its top or bottom edge, or docked inside the video
// window. It starts the meeting's chat when built and stops it when
// destroyed, and asks the controller to close it (Esc, close button). The
// views read its properties and call its invokable methods; only the panel
// changes the models. GUI thread.
class ChatDialog : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int currentParticipantId READ getCurrentParticipantId WRITE setCurrentParticipantId NOTIFY
                 currentParticipantIdChanged)
  Q_PROPERTY(bool isChatHistoryAvailable READ getIsChatHistoryAvailable WRITE setIsChatHistoryAvailable NOTIFY
                 isChatHistoryAvailableChanged)
  Q_PROPERTY(bool displayParticipantCount READ getDisplayParticipantCount WRITE setDisplayParticipantCount NOTIFY
                 displayParticipantCountChanged)
  Q_PROPERTY(bool isConferenceRunning READ getIsConferenceRunning WRITE setIsConferenceRunning NOTIFY
                 isConferenceRunningChanged)

 public:
  static constexpr int kPanelWidth = 260;
  static constexpr int kMinimumHeight = 441;
  static constexpr int kEdgeBand = 5;

  explicit ChatDialog(QWidget *parent);
  ~ChatDialog() override;

  void setDockedInVideoWindow(bool docked);
  bool isDockedInVideoWindow() const { return isDocked; }
  // 20 pixels inside the top right corner of the parent's screen's
  // available area (the primary screen's full area without a parent).
  void moveToTopRightCorner();
  // Flashes the header of a section the splitter has shrunk to nothing.
  void flashCollapsedSection(int conversationKey, int selectedParticipantId);

  ParticipantListModel *participants() { return &participantModel; }
  ChatMessageModel *messages() { return &chatMessageModel; }
  ParticipantRoster *participantRoster() { return &roster; }
  QQuickWidget *participantListView() const { return participantView; }
  QQuickWidget *chatMessageView() const { return chatView; }
  ChatSymbols *legend() const { return symbolsDialog; }

  int getCurrentParticipantId() const { return currentParticipantId; }
  void setCurrentParticipantId(int value);
  bool getIsChatHistoryAvailable() const { return isChatHistoryAvailable; }
  void setIsChatHistoryAvailable(bool value);
  bool getDisplayParticipantCount() const { return displayParticipantCount; }
  void setDisplayParticipantCount(bool value);
  bool getIsConferenceRunning() const { return isConferenceRunning; }
  void setIsConferenceRunning(bool value);

  // Called by the participant view.
  Q_INVOKABLE void removeMeetConfPartcipant(int meetingParticipantId, int conferenceParticipantId, int participantType,
                                            QString participantName);
  Q_INVOKABLE void muteConfActiveParticipant(int confParticipantId, bool muteState, int muteOption);
  Q_INVOKABLE void lowerAllHands();
  Q_INVOKABLE void lowerParticipantHand(int confParticipantId);
  Q_INVOKABLE void setConferenceMode(bool lectureMode);
  Q_INVOKABLE void refreshParticipantList() {}
  // Passes the presenter role to the participant, or takes it back from the
  // participant who has it (chatdialog_presenterrole.cpp). Also the answer
  // to the controller's sig_passPresenter.
  Q_INVOKABLE void on_passPresenterRole(int participantId);

  // Conversations (chatdialog_messages.cpp). Called by the views.
  Q_INVOKABLE void getHistoryMessages();
  Q_INVOKABLE int getCurrentParticipantID();
  Q_INVOKABLE int getSelectedParticipantID() const { return conversations.selectedParticipantId(); }
  Q_INVOKABLE int getSenderParticipantID(int index) const;
  Q_INVOKABLE bool isParticipantOnline(int participantId) const;
  Q_INVOKABLE void initiatePrivateChat(int participantID, QString messageTimeStamp);
  Q_INVOKABLE void webcastParticipantDidSelect(int participantId, QString participantName);
  Q_INVOKABLE void participantDidSelect(int participantId, QString participantName, bool startChat);
  Q_INVOKABLE void phoneParticipantDidSelect(int participantId, QString participantNumber);
  // Offers remote control of the shared screen to the participant
  // (chatdialog_remotecontrol.cpp).
  Q_INVOKABLE void remoteParticipantDidSelect(int participantId);
  // Opens a link of a message: the user's own links, and only http or https
  // ones from others.
  Q_INVOKABLE void openMessageLink(QString link, bool sentByUser);

  // Shared files (chatdialog_files.cpp). Called by the file rows.
  Q_INVOKABLE bool acceptFileShared(QString fileId);
  Q_INVOKABLE void cancelFileShared(QString fileId);
  Q_INVOKABLE void removeSharedFile(QString fileId);
  Q_INVOKABLE void openDownloadedFileLocation(QString fileId);
  // The private per-user folder of the spare copies of downloaded files.
  static QString spareCopyFolder();
  static QString spareCopyPath(const Chat_Message &message);

  // Meeting notices (chatdialog_toasts.cpp). The home window hands the
  // factory of its notice windows; without one no notice is shown.
  void setToastFactory(ToastStack::Factory factory);
  ToastStack *toasts() const { return toastStack; }
  void displayChatMessageToast(QString messageText, QString senderName, bool isPrivate, QString senderId);
  void displayFileMessageToast(QString fileName, bool isPrivate, QString senderId);
  // participantCount: the participant list's rows when the join is handled.
  void displayParticipantToast(QString participantName, int participantCount);
  void displayHandRaiseToast(QString participantName);
  // The height of a chat-message notice: 52, 61 or 70 pixels by the text's
  // width in italic "ArialMT" and its line feeds.
  static int chatToastHeight(const QString &messageText);
  static int chatToastHeightFor(int textWidth, int lineFeeds);

  ChatConversations *conversationStore() { return &conversations; }
  CustomTextEdit *chatInput() const { return chatEditBox; }
  QPushButton *sendButton() const { return sendMessageButton; }
  QLabel *typingLine() const { return typingNotifier; }
  QLabel *conversationHeader() const { return selectedParticipantName; }

 signals:
  void sig_participantSelectionChange(int participantIndex, int participantId);
  void sig_chatViewClosed();
  void sig_chatListIsUpdated(bool isHistoryMessage);
  void sig_showBubble(int senderParticipantID);
  void sig_chatHTTPError(QString errorText);
  void sig_mousePressed();
  void sig_chatBubble(bool showBubble);
  void sig_screenScreenShareCanStart();
  void sig_restoreChatButton();
  void currentParticipantIdChanged(int participantID);
  void isChatHistoryAvailableChanged(bool isHistoryAvailable);
  void displayParticipantCountChanged(bool isDisplay);
  void isConferenceRunningChanged(bool isConfRunning);
  void sig_newParticipantJoin(Conf_Meeting_Participant participant);
  void sig_participantLeave(Conf_Meeting_Participant participant);
  void sig_videoCapableParticipantFound(pConferenceInfo record, Conf_Meeting_Participant participant);
  void sig_videoCapableParticipantLeave(Conf_Meeting_Participant participant);
  void sig_participantStateChange(Conf_Meeting_Participant participant);
  void sig_remoteVideoInitlaunchVideoDialog();
  void sig_destroyVideoCallingScreen();
  void sig_removeAllConfereceParticipants();
  // The presenter role is being taken back while the video window shows,
  // and that wait has ended: the home window shows its own notice.
  void sig_displayPresenterRoleStopping();
  void sig_closePresenterRoleStopping();

 public slots:
  void on_closeButton_clicked();
  void on_helpButton_clicked();
  void on_destroySymbolsDialog();
  void on_unhideAllWindows(bool show);
  void on_UpdateMeetingDetails(pConferenceInfo info);
  void on_removeParticipantFromVideo(int meetingParticipantId, int conferenceParticipantId, int participantType,
                                     QString participantName);
  void on_removePartAccepted();
  void on_removePartRejected();
  void on_initializeChat();
  void on_sendMessageButton_clicked();
  void onEnterKeyPress() { on_sendMessageButton_clicked(); }
  void onTabKeyPress();
  void on_chatInitCompleted();
  void displayReceivedChatMessage(pReceivedMessage message);
  void displayChatHistoryMessages(pHistoryMessageList history, bool isHistoryMessage);
  void historyStatusListChange(pHistoryStatusList statusList) { historyStatusList = statusList; }
  void statusChangeReceived(pParticipantPresenceStatus presence);
  void OnTextEditTextChanged();
  void onTypingNotifierTimerEvent();
  void on_chatConversationCloseButton_clicked();
  // The input box changed its height by -heightChange (its old height minus
  // its new one): the message frame and the input frame follow it.
  void updateUIOnTextEditHeightChanged(float heightChange);
  void on_addFileButton_clicked();
  void onFileDropped(QFileInfo file);
  void onSelectedFileRemoved();
  void on_fileStatusReceived(pFileShareStatus status);
  void on_fileUnShared(ChatAPIResponse response);
  // Closes every meeting notice of the panel.
  void on_destroyAllToastMessages();
  // A notice was clicked: the panel opens on the sender's private
  // conversation (privateID) or on the public one.
  void on_destroyChatToastAndDisplayChat(QString partID, bool privateID);

  // Remote control (chatdialog_remotecontrol.cpp).
  void on_remoteControlRequestDialog();
  void on_remoteControlStopDialog();
  void on_remoteControlRejectDialog();
  void on_remoteControlStoppingDialog();
  void on_closeRemoteControlProgressDialog();
  void on_closeRemoteControlRequestDialog();
  void on_closeRemoteControlAcceptDialog();
  void on_closeRemoteControlStoppingDialog();
  void on_remoteControlProgress(QString viewerName, QString viewerIPAdress);
  void on_displayAcceptToast();
  void on_OkActiveButtonPressed();
  void on_remoteCtrlRequestCancelled();
  void on_OkRejectButtonPressed();
  void on_OkStopButtonPressed();
  void on_destroyProgress();
  void on_closeViewerDialog();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private slots:
  void quickWidgetStatusChanged(QQuickWidget::Status status);
  void onChatTimerStop();
  void onPartCountTimerStop();
  // The presenter role's prompts (chatdialog_presenterrole.cpp).
  void on_presenterRoleRequestDialog();
  void on_closePresenterRoleRequestDialog();
  void on_presenterRoleRequestCancelled();
  void on_displayAcceptPresenterMessage();
  void on_closePresenterRoleAcceptDialog();
  void on_presenterRoleRejectDialog();
  void on_presenterRejectButtonPressed();
  void on_presenterRoleStopDialog();
  void on_presenterStopButtonPressed();
  void on_passingPresenterRoleStoppingDialog();
  void on_closePresenterRoleStoppingDialog();
  void on_okRoleAlreadyPassed();
  void on_screenScreenShareCanStart();

 private:
  void selectParticipantWithoutInput(int participantId, const QString &label, int kind);
  void setupUi();
  void connectMessages();
  void connectFiles();
  void connectRemoteControl();
  void attachFile(const QString &path);
  void setAttachment(const QFileInfo &file);
  Chat_Message fileMessage(const QString &fileId) const;
  void startDownload(const QString &fileId, const QString &path);
  void sendPresence(const char *status, int conversation);
  void showTypingLine();
  QString typingText(const QString &participantId) const;
  void showAlert(const QString &description);
  void showToast(int height, int type, const QString &name, int count, const QString &text, bool isPrivate,
                 const QString &senderId);
  void showMessageToast(const Chat_Message &message);
  void openConversationView();
  bool panelOnScreen() const;
  QQuickWidget *createView(const char *modelName, QAbstractItemModel *model, const QString &source);
  void connectRoster();
  ParticipantRoster::Facts currentFacts() const;
  void closeLegend();
  // One tick of a header flash; count and flag belong to that header.
  void flashTick(QFrame *frame, QTimer *&timer, bool &on, int &count, const char *lit, const char *plain);
  void connectPresenterRole();
  // Prompts: shown (made once, reused while open; a one-button prompt's
  // answers go to closing) and closed (dropped).
  void showPrompt(QPointer<QDialog> &prompt, const ChatPromptLook &look, void (ChatDialog::*closing)());
  void closePrompt(QPointer<QDialog> &prompt);
  QString participantName(int participantId) const;

  ChatMessageModel chatMessageModel;
  ParticipantListModel participantModel;
  ParticipantRoster roster{&participantModel};
  PlixConference *controller = nullptr;
  PresenterRoleInterface *presenterRoleInterface = nullptr;
  QString presenterName;
  QPointer<QDialog> presenterRoleRequestPrompt;
  QPointer<QDialog> presenterRoleAlreadyPassedPrompt;
  QPointer<QDialog> presenterRoleAcceptedNotice;
  QPointer<QDialog> presenterRoleRejectedPrompt;
  QPointer<QDialog> presenterRoleReturnedPrompt;
  QPointer<QDialog> presenterRoleStoppingPrompt;
  QQuickWidget *participantView = nullptr;
  QQuickWidget *chatView = nullptr;
  QFrame *backgroundFrame = nullptr;
  Highlighter *highlighter = nullptr;
  ChatSymbols *symbolsDialog = nullptr;
  bool symbolsDialogShown = false;
  RemoveParticipantConfirmation *removeConfirmation = nullptr;
  struct PendingRemoval {
    int meetingParticipantId = 0;
    int conferenceParticipantId = 0;
    int participantType = -1;
  } pendingRemoval;

  int currentParticipantId = 0;
  bool isChatHistoryAvailable = false;
  bool displayParticipantCount = false;
  bool isConferenceRunning = false;
  ChatConversations conversations{&chatMessageModel, &participantModel, [this] { return getCurrentParticipantID(); }};
  ChatTypists typists;
  pHistoryStatusList historyStatusList = nullptr;
  bool typingNotified = false;
  QTimer *typingTimer = nullptr;
  bool conversationClosed = false;
  bool fileAttached = false;
  ChatConversations::Attachment attachment;
  QFileDialog *openFileDialog = nullptr;
  QFileDialog *saveFileDialog = nullptr;
  ToastStack *toastStack = nullptr;

  // Remote control: the participant last offered it (-1 after an end), the
  // prompts while they exist and the banner.
  RemoteControlInterface *remoteControlInterface = nullptr;
  int remoteControlTargetId = -1;
  QPointer<QDialog> remoteControlActivePrompt;
  QPointer<QDialog> remoteControlRequestPrompt;
  QPointer<QDialog> remoteControlAcceptedNotice;
  QPointer<QDialog> remoteControlRejectedPrompt;
  QPointer<QDialog> remoteControlStoppedPrompt;
  QPointer<QDialog> remoteControlStoppingPrompt;
  RemoteSharingProgressDialog *remoteControlProgressBanner = nullptr;

  bool isDragging = false;
  QPoint pressPos;
  bool resizeFromTop = false;
  bool resizeFromBottom = false;
  bool isDocked = false;
  QTimer *chatFlashTimer = nullptr;
  QTimer *participantFlashTimer = nullptr;
  bool chatFlashOn = false;
  bool participantFlashOn = false;
  int chatFlashCount = 0;
  int participantFlashCount = 0;

  // The form.
  QVBoxLayout *verticalLayout_2 = nullptr;
  QFrame *participantCountFrame = nullptr;
  QPushButton *closeButton = nullptr;
  QPushButton *helpButton = nullptr;
  QSplitter *chatViewSplitter = nullptr;
  QFrame *participantVerticalFrame = nullptr;
  QVBoxLayout *verticalLayout = nullptr;
  QFrame *dividerFrame = nullptr;
  QFrame *chatVerticalFrame = nullptr;
  QFrame *selectedParticipantFrame = nullptr;
  QPushButton *chatConversationCloseButton = nullptr;
  QLabel *selectedParticipantName = nullptr;
  QVBoxLayout *chatVerticalLayout = nullptr;
  QFrame *messageFrame = nullptr;
  QPushButton *addFileButton = nullptr;
  QFrame *frame = nullptr;
  CustomTextEdit *chatEditBox = nullptr;
  QPushButton *sendMessageButton = nullptr;
  QPushButton *sendFileButton = nullptr;
  QLabel *typingNotifier = nullptr;
  QFrame *informationFrame = nullptr;
  QLineEdit *lineEdit = nullptr;
};
