#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "records/enginemetatypes.h"

class QTimer;

// What the hand-over asks of the session controller. The program's is the
// controller itself (PresenterRoleInterface::getInstance); tests give their own.
class PresenterRoleSession {
 public:
  virtual ~PresenterRoleSession() = default;
  // Posts a message (0 reset to 5 stop) for the other participant.
  virtual void changePresenterRoleState(int kind, const QString &participantId) = 0;
  // This user shares a screen.
  virtual bool isScreenShareActive() const = 0;
  // The latest meeting record; may be null before the first one.
  virtual pConferenceInfo conferenceInfo() const = 0;
  virtual void initializeViewer(pConferenceInfo info, int participantId) = 0;
  virtual void uninitViewer() = 0;
  virtual void updateScreenSharingText(bool show) = 0;
  virtual void endPresenterRole() = 0;
  // The meeting records asked for so far, and whether the latest record
  // was asked for after that many.
  virtual quint64 recordsAsked() const = 0;
  virtual bool isRecordAskedAfter(quint64 asked) const = 0;
};

// The passing side of the presenter role: this user offers the role to
// another participant, watches that participant's share while the role is
// away, and takes the role back, optionally starting the own share as soon
// as the other share has ended.
//
// Messages go out through the session controller; the state follows only
// the controller's confirmation of a posted message or the other side's
// answer read from the meeting record, which is ignored while a posted
// message waits for its confirmation, and afterwards until a record asked
// for after the confirmation arrives. A message that is never confirmed
// (the service refused it) ends that wait after a while, and an offer
// whose answer cannot be confirmed is given up, so the hand-over never
// stays stuck. The chat panel shows the prompts the signals ask for.
//
// GUI thread only.
class PresenterRoleInterface : public QObject {
  Q_OBJECT
 public:
  // The one instance of the program, bound to the session controller.
  static PresenterRoleInterface *getInstance();
  // An instance bound to the given session (tests).
  explicit PresenterRoleInterface(std::unique_ptr<PresenterRoleSession> session);
  ~PresenterRoleInterface() override;

  // A new panel: idle, no viewer, nothing awaited. A running revoke (its
  // stopping wait and the wish to share afterwards) is kept.
  void init();
  // 0: this user shares a screen (nothing done); 1: the role is engaged
  // with another participant; 2: the offer (or, to the participant who has
  // the role, the revoke) is on its way.
  int passPresenterRole(QString participantId);
  // Withdraws a pending offer.
  void presenterRoleRequestCancel();
  // Posts one message when the state allows it; false when it does not.
  bool presenterRoleChangeState(int message, QString participantId);
  // Follows the other side's message in the latest meeting record.
  void presenterRoleStateHandler();
  // Takes the role back.
  void revokeRole();
  void stopDisplayFrames();

  PresenterRoleState state() const { return m_state; }
  bool isAwaitingConfirmation() const { return m_awaitingConfirmation; }
  bool isViewerRunning() const { return m_viewerRunning; }

 public slots:
  void on_UpdateMeetingDetails(pConferenceInfo pInfo);
  void on_presenterRolePassed(PresenterRoleState state);
  void on_presenterRequestTimerExpired();
  void on_revokePresenterRole(bool startScreenShareOnceRevoked);
  void on_startScreenShare();
  void on_presenterRoleStoppingTimer();

 signals:
  void sig_presenterRoleStoppingDialog();
  void sig_closePresenterRoleStoppingDialog();
  void sig_presenterRoleRequestDialog();
  void sig_closePresenterRoleRequestDialog();
  void sig_closePresenterRoleAcceptDialog();
  void sig_displayAcceptPresenterMessage();
  void sig_presenterRoleRejectDialog();
  void sig_presenterRoleStopDialog();
  void sig_screenScreenShareCanStart();

 private:
  void setState(PresenterRoleState state);
  void post(int kind, const QString &participantId);
  void stopViewing();
  void followOtherShare(const ConferenceInfo &record, int peer, int kind);
  void actOnMessage(int kind, int peer);
  // The role is back with this user: the stopping wait ends, and the share
  // tick starts when a share was asked for.
  void finishRevoke();
  void startShareTick();
  void onConfirmationOverdue();
  static void dropTimer(QTimer *&timer);
  int recordPeer() const;

  std::unique_ptr<PresenterRoleSession> m_session;
  PresenterRoleState m_state = PresenterRoleState_Reset;
  QTimer *m_acceptTimer = nullptr;
  bool m_awaitingConfirmation = false;
  QString m_participantId;
  QTimer *m_startShareTick = nullptr;
  QTimer *m_stoppingTimer = nullptr;
  int m_tickCount = 0;
  bool m_sharingText = false;
  bool m_startShareOnceRevoked = false;
  bool m_handlerRunning = false;
  bool m_viewerRunning = false;
  QTimer *m_confirmationTimer = nullptr;
  quint64 m_recordsAskedAtConfirmation = 0;
  pConferenceInfo m_record = nullptr;
};
