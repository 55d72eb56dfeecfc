#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "records/enginemetatypes.h"
#include "sharingwindows/remotecontrolpeer.h"

class QTimer;

// The presenter's side of remote control: offers control of the shared
// screen to one viewer, follows the viewer's answers in the meeting record,
// opens the input channel as the controlled side once the viewer accepted,
// and ends control on request, on the viewer's stop, on Esc or when the
// viewer leaves. The chat panel shows what its signals ask for.
//
// The state follows only what the meeting service confirmed. While a posted
// message waits for its confirmation, meeting records are not acted on; a
// post the service refuses is never confirmed, so the wait ends after
// Timings::remoteControlConfirmWaitMs. GUI thread.
class RemoteControlInterface : public QObject {
  Q_OBJECT
 public:
  enum State { Idle = 0, Requested = 1, Accepted = 2, Rejected = 3, Running = 4, Stopping = 5 };
  // What RemoteControlStart did.
  enum StartResult { NoShare = 0, BusyWithOther = 1, Handled = 2 };

  // The program's one instance, over the session controller and its signals.
  static RemoteControlInterface *getInstance();
  // An instance over the peer; the caller delivers the controller's signals
  // to the slots.
  explicit RemoteControlInterface(std::unique_ptr<RemoteControlPeer> peer, QObject *parent = nullptr);
  ~RemoteControlInterface() override;

  void Init();
  int RemoteControlStart(QString viewerId);
  void RemoteControlRequestCancel();
  // Posts one message if the state allows it; true when it did.
  bool RemoteControlChangeState(int message, QString viewerId);
  void RemoteControlStateHandler();
  // Starts control once the viewer's acceptance has been shown a while.
  void closeRemoteControlAcceptToast();

  State state() const { return m_state; }
  // Sets the state directly, without posting anything.
  void setState(State state) { m_state = state; }
  QString viewerId() const { return m_viewerId; }
  bool isAwaitingConfirmation() const { return m_awaitingConfirmation; }

 public slots:
  void on_UpdateMeetingDetails(pConferenceInfo pInfo);
  void onRemoteStoppingTimer();
  void on_remoteControlState(RemoteControlState state);
  void on_endRemoteControl();
  void onRequestTimerExpired();
  void on_getHotKeyPressed();

 signals:
  void sig_remoteControlRequestDialog();
  void sig_remoteControlStopDialog();
  void sig_remoteControlRejectDialog();
  void sig_remoteControlStoppingDialog();
  void sig_closeRemoteControlProgressDialog();
  void sig_closeRemoteControlRequestDialog();
  void sig_closeRemoteControlAcceptDialog();
  void sig_closeRemoteControlStoppingDialog();
  void sig_displayAcceptToastMessage();
  void sig_remoteControlProgress(QString viewerName, QString viewerAddress);

 private:
  void post(RemoteControlState message, const QString &viewerId);
  void startStopping();
  void dropRequestTimer();
  void dropStoppingTimer();
  void viewerLeft(int peer);
  void actOnMessage(int kind, int peer);

  std::unique_ptr<RemoteControlPeer> m_peer;
  State m_state = Idle;
  QTimer *m_stoppingTimer = nullptr;
  QTimer *m_requestTimer = nullptr;
  QTimer *m_confirmTimer = nullptr;
  bool m_awaitingConfirmation = false;
  QString m_viewerId;
  bool m_handlerRunning = false;
};
