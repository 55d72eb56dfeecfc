#include "session/hostrequest.h"

#include <QRandomGenerator>
#include <QTimer>

#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

const char kHostRequestKind[] = "MeetingHostRequest";
const char kRequest[] = "Request";
const char kAck[] = "Ack";
const char kAccept[] = "Accept";
const char kReject[] = "Reject";

// Instance identifiers are the decimal text of 0 to 32766.
constexpr int kInstanceIdRange = 0x7fff;

// A sender as clients of this program name themselves: a decimal number
// below the instance range, without leading zeros.
bool isInstanceId(const std::string &text) {
  if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::stoi(text) < kInstanceIdRange;
}

}  // namespace

HostRequest::HostRequest(QObject *parent) : QObject(parent), m_timer(new QTimer(this)) {
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &HostRequest::onTimerExpired);
}

std::string HostRequest::newInstanceId() {
  return std::to_string(QRandomGenerator::global()->bounded(kInstanceIdRange));
}

void HostRequest::setChannel(MeetingInterface *channel, const std::string &instanceId) {
  m_sendCtrlIntrptMessage.abandon();
  m_outgoing.clear();
  m_state = State::None;
  m_acknowledgedBy.clear();
  m_requesterInstanceId.clear();
  m_timer->stop();
  m_channel = channel;
  m_instanceId = instanceId;
}

void HostRequest::ask(const std::string &userNumber) {
  m_state = State::Sent;
  m_acknowledgedBy.clear();
  queue(kRequest, userNumber);
}

void HostRequest::answer(bool accept) {
  if (m_requesterInstanceId.empty()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "No host request to answer");
    return;
  }
  queue(accept ? kAccept : kReject, m_requesterInstanceId);
}

// The request is decided: acknowledged and answered, or timed out.
void HostRequest::decide() {
  m_state = State::None;
  m_acknowledgedBy.clear();
  m_timer->stop();
}

void HostRequest::onTimerExpired() {
  TRACE_LOG(LOG_SEVERITY_INFO, "onActiveMeetingDetectedTimerExpired");
  if (m_state == State::Sent) {
    decide();
    emit sig_Granted();
  } else if (m_state == State::Acknowledged) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "No answer to the host request from [%s]: counted as rejected",
              m_acknowledgedBy.c_str());
    decide();
    emit sig_AnswerWaitEnded();
    emit sig_Refused();
  }
}

// --- Received control messages ---------------------------------------------------------------

void HostRequest::receive(const CtrlIntrptMessage &received, const std::string &userNumber, bool answering) {
  const std::string &message = received.message;
  const std::string &sender = received.senderInstanceId;
  const std::string &target = received.target;
  TRACE_LOG(LOG_SEVERITY_INFO, "Message %s [%s -> %s]", message.c_str(), sender.c_str(), target.c_str());
  if (sender == m_instanceId) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Ignore Message %s [%s -> %s]", message.c_str(), sender.c_str(), target.c_str());
    return;
  }
  if (userNumber.empty()) return;
  if (!isInstanceId(sender)) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Ignore Message %s from an unknown sender", message.c_str());
    return;
  }
  if (message == kRequest && target == userNumber)
    onRequest(sender, target, answering);
  else if (target == m_instanceId)
    onAnswer(message, sender, target);
}

// Only a client that runs the meeting answers for it.
void HostRequest::onRequest(const std::string &sender, const std::string &target, bool answering) {
  if (!answering) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Ignore Request [%s -> %s]: not in the meeting", sender.c_str(), target.c_str());
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Received Request [%s -> %s]", sender.c_str(), target.c_str());
  m_requesterInstanceId = sender;
  queue(kAck, sender);
  emit sig_RequestReceived();
}

// Acknowledgement and answer count only in their turn, the answer only from
// the client that acknowledged.
void HostRequest::onAnswer(const std::string &message, const std::string &sender, const std::string &target) {
  const bool accepted = message == kAccept;
  if (message == kAck) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Received Ack [%s -> %s]", sender.c_str(), target.c_str());
    if (m_state != State::Sent) return;
    m_state = State::Acknowledged;
    m_acknowledgedBy = sender;
    m_timer->start(Timings::instance().hostRequestAnswerTimeoutMs);
    emit sig_AnswerAwaited();
  } else if (accepted || message == kReject) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Received %s [%s -> %s]", message.c_str(), sender.c_str(), target.c_str());
    if (m_state != State::Acknowledged || sender != m_acknowledgedBy) return;
    decide();
    emit sig_AnswerWaitEnded();
    if (accepted)
      emit sig_Granted();
    else
      emit sig_Refused();
  }
}

// --- Sent control messages ---------------------------------------------------------------------

void HostRequest::queue(const std::string &message, const std::string &target) {
  if (!m_channel) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "%s", OperationRequest::kRefusedText);
    return;
  }
  m_outgoing.push_back({message, target});
  if (m_outgoing.size() == 1) sendNext();
}

void HostRequest::sendNext() {
  if (m_outgoing.empty()) return;
  const ControlMessage &next = m_outgoing.front();
  if (!m_sendCtrlIntrptMessage.start(__PRETTY_FUNCTION__, m_channel, [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::SendCtrlIntrptMessage, done, next.message, kHostRequestKind,
                          next.target, CallbackInfo_s());
      }))
    m_outgoing.clear();
}

// A request whose send failed is not reported: the client still goes ahead
// when no acknowledgement comes. An answer is reported as given whether its
// send succeeded or not: the running client acts on its user's decision
// either way (an accepted request ends its meeting), and a failed send only
// leaves the asking client to its own time limit. The failure is logged.
//
// The wait for the acknowledgement starts when the Request's send has
// completed, and only while the Request is still unacknowledged. While it
// asks, this client sends nothing but the Request, so "after any send" and
// "after the Request's send" are the same moment; the one case that
// differs is an Ack that comes before the Request's send completes. The
// request is then decided by the Ack, and the same timer already bounds
// the wait for the answer: starting the acknowledgement wait over would
// cut that answer wait short and count a host still deciding as a refusal.
void HostRequest::OnComplete_SendCtrlIntrptMessage(int httpStatus) {
  if (m_outgoing.empty()) return;
  const ControlMessage sent = m_outgoing.front();
  m_outgoing.pop_front();
  if (sent.message == kRequest) {
    if (m_state == State::Sent) m_timer->start(Timings::instance().hostRequestAckTimeoutMs);
  } else if (sent.message == kAccept || sent.message == kReject) {
    if (!OperationRequest::isHttpSuccess(httpStatus))
      TRACE_LOG(LOG_SEVERITY_ERROR, "%s to [%s] not sent: HTTP %d", sent.message.c_str(), sent.target.c_str(),
                httpStatus);
    emit sig_AnswerGiven(sent.message == kAccept);
  }
  sendNext();
}
