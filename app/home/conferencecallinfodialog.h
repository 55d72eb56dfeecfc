#pragma once

#include <QDialog>
#include <QString>

#include "shell/framelessdrag.h"

class PlixConference;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QPushButton;
class QTimer;

// "Conference Call Info": the way into the meeting's audio by telephone.
// The Dial-In tab shows the numbers of a dial-in location (toll-free when
// the meeting allows it, toll, conference and host code) with a way to
// change and save the location; the Call Me tab asks the service to call a
// North American phone and follows the call (calling, connected) from the
// meeting-details updates its creator forwards. The dialog asks its creator
// to remove it by sig_conferenceCallInfoJoin() or sig_conferenceCallInfoQuit();
// close() only hides it. GUI thread.
class ConferenceCallInfoDialog : public QDialog {
  Q_OBJECT
 public:
  enum CallMeState { CallMeIdle = 1, CallMeCalling = 2, CallMeConnected = 3 };

  explicit ConferenceCallInfoDialog(QWidget *parent);

  // Opens the Call Me tab (the user asked for "Call My Phone").
  void showCallMeTab();
  // Each meeting-details update: whether the user's conference audio is
  // connected; repeated reports of one state are harmless.
  void updateConferenceCallInfoDialog(bool connected);
  int callMeState() const { return m_callMeState; }

 signals:
  void sig_conferenceCallInfoJoin();
  void sig_conferenceCallInfoQuit();

 public slots:
  void on_closeButton_clicked();
  void on_selectCountry_clicked();
  void on_saveButton_clicked();
  void on_callMeButton_clicked();
  void on_dialInButton_clicked();
  void on_callMeButtonPhone_clicked();
  void on_callPhoneNumber_textChanged(const QString &text);
  void on_callPhoneNumber_returnPressed();
  void on_cancelButton_clicked();
  void on_disconnectButton_clicked();
  void on_countrySelectionButton_clicked();
  void on_countryListWidget_itemClicked(QListWidgetItem *item);
  void on_downArrow_clicked();
  void on_callMeConnected();
  void on_callMeDisConnected();
  void oncallMeWaitingEnd();
  // Leaves the dialog as its close button does (the phone joined).
  void on_callConnectTimer();
  void on_dialInCancelButton_clicked();
  void on_joinMeetingButton_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void buildForm();
  void buildDialInPane();
  void buildCallMePanes();
  void selectTab(bool dialIn);
  void chooseLocation();
  void showLocationName();
  // Fills the number lines for the location; whether the toll-free line is
  // in use.
  bool showNumbers();
  void layOutDialInPane(bool callMeAllowed, bool tollFreeShown);
  void moveNumberBlock(int dy);
  void growBy(int dy, bool pane);
  void setPanelHeight(int height);
  void showCountryList(bool show);
  void cancelCall();
  void stopWaiting();
  void leave(bool join);
  void showCallConnected();

  PlixConference *controller;
  int m_callMeState = CallMeIdle;
  QFrame *backgroundFrame = nullptr;
  FramelessDrag drag;
  bool callMeEnabled = false, callMeAllowed = false, tollFreeShown = false;
  int savedPanelHeight = 0;
  QString location;
  QTimer *callMeWaitTimer = nullptr;
  QMovie *callingMovie = nullptr;
  QString phoneNumber;
  bool locationRowOpen = false;

  QPushButton *closeButton = nullptr, *dialInButton = nullptr, *callMeButton = nullptr;
  QFrame *horizontolTop = nullptr, *verticalLine = nullptr, *horizontalBottom = nullptr;
  QFrame *dialInFrame = nullptr;
  QLabel *countryName = nullptr, *tollFree = nullptr, *toll = nullptr;
  QLabel *conferenceCode = nullptr, *conferenceCodeValue = nullptr, *hostCode = nullptr, *hostCodeValue = nullptr;
  QPushButton *selectCountry = nullptr, *countrySelectionButton = nullptr, *downArrow = nullptr;
  QListWidget *countryListWidget = nullptr;
  QPushButton *saveButton = nullptr, *dialInCancelButton = nullptr, *joinMeetingButton = nullptr;
  QFrame *callMeFrame = nullptr, *errorFrame = nullptr, *weAreCallingFrame = nullptr, *callConnectedFrame = nullptr;
  QLabel *callMeTitle = nullptr, *errorText = nullptr;
  QLineEdit *callPhoneNumber = nullptr;
  QPushButton *callMeButtonPhone = nullptr, *cancelButton = nullptr, *disconnectButton = nullptr;
  QLabel *connectingAnimation = nullptr, *connectingText = nullptr, *connectingPhoneNumber = nullptr;
  QLabel *connectedLabelTop = nullptr, *connectedLabel = nullptr;
};
