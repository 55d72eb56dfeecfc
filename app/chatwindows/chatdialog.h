#pragma once

#include <QDialog>
#include <QPoint>
#include <QQuickWidget>

#include "chat/chatmessagemodel.h"
#include "chat/participantlistmodel.h"
#include "chat/participantroster.h"
#include "records/chatrecords.h"
#include "records/enginemetatypes.h"

class ChatSymbols;
class CustomTextEdit;
class Highlighter;
class PlixConference;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QVBoxLayout;
class RemoveParticipantConfirmation;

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

 signals:
  void sig_participantSelectionChange(int participantIndex, int participantId);
  void sig_chatViewClosed();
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

 private:
  void setupUi();
  QQuickWidget *createView(const char *modelName, QAbstractItemModel *model, const QString &source);
  void connectRoster();
  ParticipantRoster::Facts currentFacts() const;
  void closeLegend();
  // One tick of a header flash; count and flag belong to that header.
  void flashTick(QFrame *frame, QTimer *&timer, bool &on, int &count, const char *lit, const char *plain);

  ChatMessageModel chatMessageModel;
  ParticipantListModel participantModel;
  ParticipantRoster roster{&participantModel};
  PlixConference *controller = nullptr;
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
  int selectedParticipantId = 0;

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
