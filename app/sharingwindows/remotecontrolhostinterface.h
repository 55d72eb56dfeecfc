#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "records/enginemetatypes.h"
#include "sharingwindows/remotecontrolpeer.h"

class QTimer;

// The viewer's side of remote control: reads the presenter's offer from the
// meeting record, lets the video window ask the user, opens the input
// channel as the controlling side when the presenter starts control, and
// drops back to idle when control ends or the message no longer concerns
// this user. The video window shows what its signals ask for and reports
// the user's answer (answerOffer). GUI thread.
class RemoteControlHostInterface : public QObject {
  Q_OBJECT
 public:
  enum State { Idle = 0, Offered = 1, Accepted = 2, Declined = 3, Controlling = 4 };

  // The program's one instance, over the session controller and its signals.
  static RemoteControlHostInterface *getInstance();
  // An instance over the peer; the caller delivers the meeting records.
  explicit RemoteControlHostInterface(std::unique_ptr<RemoteControlPeer> peer, QObject *parent = nullptr);
  ~RemoteControlHostInterface() override;

  int state() const { return m_state; }
  void setState(int state) { m_state = State(state); }
  // Posts the user's answer to the offer with participantIdText and sets
  // the state it leads to.
  void answerOffer(bool accepted);
  void stopRemoteStartTimer();
  void RemoteControlStateHandler();

  // This user's participant id while an offer or control concerns the user.
  QString participantIdText;

 public slots:
  void on_UpdateMeetingDetails(pConferenceInfo pInfo);
  void onRemoteStartTimer();

 signals:
  void sig_displayRemoteControlSelection();
  void sig_displayRemoteControlStarts();
  void sig_displayRemoteControlStop();
  void sig_displayRemoteControlCancel();
  void sig_destroyConfirmationDialog();

 private:
  void actOnMessage(int kind, int self);
  void endControl();

  std::unique_ptr<RemoteControlPeer> m_peer;
  State m_state = Idle;
  bool m_handlerRunning = false;
  QTimer *m_startTimer = nullptr;
};
