#pragma once

#include <QObject>
#include <deque>
#include <string>

#include "session/operationrequest.h"

class QTimer;

// The host request between two clients of the same user, over the meeting's
// interrupt channel. A client that starts a meeting another client of its
// user already runs sends "Request" to the user number; the running client
// answers "Ack" at once, asks its user and answers "Accept" or "Reject".
// The asking client goes ahead by itself when no "Ack" comes within
// hostRequestAckTimeoutMs, and counts an acknowledged request that gets no
// answer within hostRequestAnswerTimeoutMs as rejected.
//
// Control messages go out one at a time, in order, through the channel's
// binding. Owned by the operations object; GUI thread.
class HostRequest : public QObject {
  Q_OBJECT
 public:
  explicit HostRequest(QObject *parent = nullptr);

  // The channel the messages go through (null: none) and this client's
  // instance id on it. Drops the request under way, the message being sent
  // (its completion will not run) and the queued ones.
  void setChannel(MeetingInterface *channel, const std::string &instanceId);
  // A decimal text of 0 to 32766, new for every channel.
  static std::string newInstanceId();

  // True from ask() until the request is decided.
  bool isAsking() const { return m_state != State::None; }
  // Asking client: sends "Request" to the user number.
  void ask(const std::string &userNumber);
  // Running client: answers the request last received; sig_AnswerGiven
  // follows once the send has completed, whatever its outcome. Nothing is
  // sent when no request came.
  void answer(bool accept);
  // A control message received on the channel. userNumber is the user's
  // number in the current meeting (empty: no meeting, the message is
  // ignored); answering says that this client runs the meeting, so that it
  // answers requests.
  void receive(const CtrlIntrptMessage &message, const std::string &userNumber, bool answering);

 signals:
  // Running client: a request came and was acknowledged; ask the user.
  void sig_RequestReceived();
  void sig_AnswerGiven(bool accepted);
  // Asking client: the request was acknowledged, the answer is awaited;
  // then the wait ends (answered or timed out).
  void sig_AnswerAwaited();
  void sig_AnswerWaitEnded();
  // Asking client: the request is decided. Granted when accepted or when
  // no client acknowledged it.
  void sig_Granted();
  void sig_Refused();

 private:
  void OnComplete_SendCtrlIntrptMessage(int httpStatus);
  void onTimerExpired();
  void onRequest(const std::string &sender, const std::string &target, bool answering);
  void onAnswer(const std::string &message, const std::string &sender, const std::string &target);
  void decide();
  void queue(const std::string &message, const std::string &target);
  void sendNext();

  enum class State { None, Sent, Acknowledged };
  MeetingInterface *m_channel = nullptr;
  std::string m_instanceId;
  // Asking client: the request's progress, the client that acknowledged it,
  // and the timer that bounds the wait for the acknowledgement and then the
  // answer. Running client: who asked.
  State m_state = State::None;
  std::string m_acknowledgedBy;
  QTimer *m_timer;
  std::string m_requesterInstanceId;
  // The first one is the one being sent.
  struct ControlMessage {
    std::string message;
    std::string target;
  };
  std::deque<ControlMessage> m_outgoing;
  ServerCall<int> m_sendCtrlIntrptMessage{this, &HostRequest::OnComplete_SendCtrlIntrptMessage};
};
