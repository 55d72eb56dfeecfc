// The interrupt channel: set-up, listener start and stop, the host request
// between two clients of the same user, and the C callbacks the channels
// hand to the engine.
//
// The host request: a client that starts a meeting another client of its
// user already runs sends "Request" to the user number; the running client
// answers "Ack" at once, asks its user and answers "Accept" or "Reject".
// The asking client joins by itself when no "Ack" comes in time, and counts
// an acknowledged request that gets no answer in time as rejected.

#include <QRandomGenerator>
#include <QTimer>

#include <cstring>

#include "session/operationrequest.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/pendingfeature.h"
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

// The first channel of the list, unless later entries of type 1 exist: then
// the last of those. The list must not be empty.
MessagingChannelInfo chosenChannel(const std::list<MessagingChannelInfo> &channels) {
  MessagingChannelInfo chosen = channels.front();
  for (const MessagingChannelInfo &channel : channels)
    if (channel.type == 1) chosen = channel;
  return chosen;
}

std::string newInstanceId() { return std::to_string(QRandomGenerator::global()->bounded(kInstanceIdRange)); }

// A sender as clients of this program name themselves: a decimal number
// below the instance range, without leading zeros.
bool isInstanceId(const std::string &text) {
  if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::stoi(text) < kInstanceIdRange;
}

// Forgets a running operation: its completion will not run.
template <class Result>
void abandon(QFutureWatcher<Result> *&watcher) {
  delete watcher;
  watcher = nullptr;
}

// Copies text into a NUL-terminated field of the proxy credential area,
// cutting what does not fit.
void writeCredentialField(char *field, const std::string &text) {
  const size_t length = std::min(text.size(), size_t(kProxyCredentialFieldSize - 1));
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

QString credentialField(const char *field) {
  return QString::fromUtf8(field, int(strnlen(field, kProxyCredentialFieldSize)));
}

}  // namespace

// --- Set-up, listener start and stop ---------------------------------------------------

void PlixConferenceOperations::InitializeInterruptChannel() {
  TRACE_LOG(LOG_SEVERITY_INFO, "InitializeInterruptChannel");
  releaseInterruptChannel();
  resetHostRequest();
  m_interruptInstanceId = newInstanceId();
  if (!m_activeMeetingTimer) {
    m_activeMeetingTimer = new QTimer(this);
    m_activeMeetingTimer->setSingleShot(true);
    connect(m_activeMeetingTimer, &QTimer::timeout, this,
            &PlixConferenceOperations::onActiveMeetingDetectedTimerExpired);
  }
  if (m_currentInfo->channels.empty()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "The meeting has no messaging channel: no interrupt channel");
    return;
  }
  const MessagingChannelInfo channel = chosenChannel(m_currentInfo->channels);
  const bool firebase = QString::fromStdString(channel.text[0]).compare("firebase", Qt::CaseInsensitive) == 0;
  InterruptChannelConfig config;
  config.displayName = m_currentInfo->user.firstName + " " + m_currentInfo->user.lastName;
  config.instanceId = m_interruptInstanceId;
  config.provider = channel.text[0];
  config.serviceAddress = channel.text[2];
  config.pubNubText6 = firebase ? std::string() : channel.text[6];
  config.pubNubText5 = firebase ? std::string() : channel.text[5];
  config.channelText7 = channel.text[7];
  config.meetingId = m_currentInfo->meetingId;
  config.meetingNumber = std::to_string(m_currentInfo->properties.meetingNumericId);
  config.userData = this;
  config.onHttpError = &PlixConferenceOperations::channelHttpErrorCallback;
  config.onMessage = &PlixConferenceOperations::interruptChannelCallback;
  m_interruptApi = newBinding();
  m_interruptApi->initInterruptChannel(m_restConfig, config);
}

// A channel set up again replaces the previous one: its listener is stopped
// on the pool, then its handle is released; the binding goes once none of
// its workers runs.
void PlixConferenceOperations::releaseInterruptChannel() {
  forgetChannelOperations();
  if (!m_interruptApi) return;
  MeetingInterface *previous = m_interruptApi;
  m_interruptApi = nullptr;
  QFutureWatcher<void> *stop =
      previous->start(&MeetingInterface::ListenInterruptNodeStop, Completion(), CallbackInfo_s());
  connect(stop, &QFutureWatcherBase::finished, this, [previous, stop] {
    previous->releaseRestHandle();
    previous->dispose();
    stop->deleteLater();
  });
}

// The channel's listener start and messages still running or queued are
// dropped with their channel.
void PlixConferenceOperations::forgetChannelOperations() {
  m_listenInterruptNodeStart.abandon();
  m_sendCtrlIntrptMessage.abandon();
  m_outgoingMessages.clear();
}

void PlixConferenceOperations::listenNodeStart() {
  m_listenInterruptNodeStart.start(__PRETTY_FUNCTION__, m_interruptApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::ListenInterruptNodeStart, done);
  });
}

void PlixConferenceOperations::OnComplete_ListenInterruptNodeStart() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ListenInterruptNodeStart");
  // A listener started again (the network came back) asks nothing.
  if (!m_hostApprovalMode || !m_currentInfo || m_hostRequest != HostRequest::None) return;
  if (hasMeetingParticipantInRole("Host")) {
    m_hostPresenceCheck = true;
    sendHostRequest();
    return;
  }
  m_hostPresenceCheck = false;
  m_hostApprovalMode = false;
  goAheadWithJoin();
}

void PlixConferenceOperations::listenNodeStop() {
  m_joined = false;
  m_selfParticipantId = 0;
  if (!m_interruptApi) {
    OnComplete_ListenInterruptNodeStop();
    return;
  }
  if (m_listenInterruptNodeStop.start(__PRETTY_FUNCTION__, m_interruptApi, [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::ListenInterruptNodeStop, done, CallbackInfo_s());
      })) {
    m_listenStopped = true;
    m_stoppingInterruptApi = m_interruptApi;
  }
}

// The meeting's bindings go with its listener, unless a newer meeting's
// channel has replaced it meanwhile: the bindings then serve that meeting.
void PlixConferenceOperations::OnComplete_ListenInterruptNodeStop() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ListenInterruptNodeStop");
  MeetingInterface *stopped = m_stoppingInterruptApi;
  m_stoppingInterruptApi = nullptr;
  if (m_interruptApi && m_interruptApi == stopped) {
    forgetChannelOperations();
    resetHostRequest();
    releaseBindings();
  }
  m_listenStopped = false;
  emit sig_listenNodeStopped();
}

// --- Host request --------------------------------------------------------------------------

void PlixConferenceOperations::resetHostRequest() {
  m_hostRequest = HostRequest::None;
  m_hostRequestAcknowledgedBy.clear();
  m_requesterInstanceId.clear();
  if (m_activeMeetingTimer) m_activeMeetingTimer->stop();
}

void PlixConferenceOperations::sendHostRequest() {
  m_hostRequest = HostRequest::Sent;
  m_hostRequestAcknowledgedBy.clear();
  queueControlMessage(kRequest, std::to_string(m_currentInfo->self.participantId));
}

// The request is decided: acknowledged and answered, or timed out.
void PlixConferenceOperations::endHostRequest() {
  m_hostRequest = HostRequest::None;
  m_hostRequestAcknowledgedBy.clear();
  m_hostApprovalMode = false;
  m_activeMeetingTimer->stop();
}

void PlixConferenceOperations::goAheadWithJoin() {
  emit sig_MeetingAlreadyInProgress(false, true);
  getVOIPConfiguration();
}

void PlixConferenceOperations::onActiveMeetingDetectedTimerExpired() {
  TRACE_LOG(LOG_SEVERITY_INFO, "onActiveMeetingDetectedTimerExpired");
  if (m_hostRequest == HostRequest::Sent) {
    endHostRequest();
    goAheadWithJoin();
  } else if (m_hostRequest == HostRequest::Acknowledged) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "No answer to the host request from [%s]: counted as rejected", m_hostRequestAcknowledgedBy.c_str());
    endHostRequest();
    emit sig_MeetingTimerStop();
    emit sig_MeetingAlreadyInProgress(false, false);
  }
}

void PlixConferenceOperations::meetingRequestStatus(bool accept) {
  if (m_requesterInstanceId.empty()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "No host request to answer");
    return;
  }
  queueControlMessage(accept ? kAccept : kReject, m_requesterInstanceId);
}

// --- Received control messages (GUI thread) --------------------------------------------------

void PlixConferenceOperations::on_CtrlIntrptMessageReceived(CtrlIntrptMessage ctrlIntrptMessage) {
  const std::string &message = ctrlIntrptMessage.message;
  const std::string &sender = ctrlIntrptMessage.senderInstanceId;
  const std::string &target = ctrlIntrptMessage.target;
  TRACE_LOG(LOG_SEVERITY_INFO, "Message %s [%s -> %s]",
            message.c_str(), sender.c_str(), target.c_str());
  if (sender == m_interruptInstanceId) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Ignore Message %s [%s -> %s]",
              message.c_str(), sender.c_str(), target.c_str());
    return;
  }
  if (!m_currentInfo) return;
  if (!isInstanceId(sender)) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Ignore Message %s from an unknown sender", message.c_str());
    return;
  }
  if (message == kRequest && target == std::to_string(m_currentInfo->self.participantId))
    onHostRequestReceived(sender, target);
  else if (target == m_interruptInstanceId)
    onHostRequestAnswered(message, sender, target);
}

// Only a client that runs the meeting answers for it.
void PlixConferenceOperations::onHostRequestReceived(const std::string &sender, const std::string &target) {
  if (!m_joined || m_hostApprovalMode) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Ignore Request [%s -> %s]: not in the meeting", sender.c_str(), target.c_str());
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Received Request [%s -> %s]",
            sender.c_str(), target.c_str());
  m_requesterInstanceId = sender;
  queueControlMessage(kAck, sender);
  emit sig_MeetingRequestReceived();
}

// Acknowledgement and answer count only in their turn, the answer only from
// the client that acknowledged.
void PlixConferenceOperations::onHostRequestAnswered(const std::string &message, const std::string &sender,
                                                     const std::string &target) {
  const bool accepted = message == kAccept;
  if (message == kAck) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Received Ack [%s -> %s]",
              sender.c_str(), target.c_str());
    if (m_hostRequest != HostRequest::Sent) return;
    m_hostRequest = HostRequest::Acknowledged;
    m_hostRequestAcknowledgedBy = sender;
    m_activeMeetingTimer->start(Timings::instance().hostRequestAnswerTimeoutMs);
    emit sig_MeetingTimerStart(false);
  } else if (accepted || message == kReject) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Received %s [%s -> %s]",
              message.c_str(), sender.c_str(), target.c_str());
    if (m_hostRequest != HostRequest::Acknowledged || sender != m_hostRequestAcknowledgedBy) return;
    endHostRequest();
    emit sig_MeetingTimerStop();
    if (accepted)
      goAheadWithJoin();
    else
      emit sig_MeetingAlreadyInProgress(false, false);
  }
}

// --- Sent control messages ---------------------------------------------------------------------

void PlixConferenceOperations::queueControlMessage(const std::string &message, const std::string &target) {
  if (!m_interruptApi) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "%s",
              OperationRequest::kRefusedText);
    return;
  }
  m_outgoingMessages.push_back({message, target});
  if (m_outgoingMessages.size() == 1) sendNextControlMessage();
}

void PlixConferenceOperations::sendNextControlMessage() {
  if (m_outgoingMessages.empty()) return;
  const ControlMessage &next = m_outgoingMessages.front();
  if (!m_sendCtrlIntrptMessage.start(__PRETTY_FUNCTION__, m_interruptApi, [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::SendCtrlIntrptMessage, done, next.message, kHostRequestKind, next.target,
                          CallbackInfo_s());
      }))
    m_outgoingMessages.clear();
}

// A request whose send failed is not reported: the client still goes ahead
// when no acknowledgement comes. An answer is reported as sent only when it
// was; a failed one is reported as a connectivity error and can be given
// again.
void PlixConferenceOperations::OnComplete_SendCtrlIntrptMessage(int httpStatus) {
  if (m_outgoingMessages.empty()) return;
  const ControlMessage sent = m_outgoingMessages.front();
  m_outgoingMessages.pop_front();
  if (sent.message == kRequest) {
    if (m_hostRequest == HostRequest::Sent) m_activeMeetingTimer->start(Timings::instance().hostRequestAckTimeoutMs);
  } else if (sent.message == kAccept || sent.message == kReject) {
    if (OperationRequest::isHttpSuccess(httpStatus)) {
      emit sig_meetingRequestStatusNotified(sent.message == kAccept);
    } else {
      TRACE_LOG(LOG_SEVERITY_ERROR, "%s to [%s] not sent: HTTP %d", sent.message.c_str(), sent.target.c_str(), httpStatus);
      ServerResponse failed;
      failed.httpStatus = httpStatus;
      checkServerResponseError(failed);
    }
  }
  sendNextControlMessage();
}

// --- Engine callbacks (engine threads) ------------------------------------------------------------

void PlixConferenceOperations::on_PresenterRoleEventReceived(PresenterRoleEvent) {
  logPendingFeature(TRACE_FUNCTION);
}

void PlixConferenceOperations::interruptChannelCallback(void *userData, CtrlIntrptMessage *message) {
  emit static_cast<PlixConferenceOperations *>(userData)->sig_CtrlIntrptMessageReceived(*message);
}

void PlixConferenceOperations::channelHttpErrorCallback(void *userData, int httpStatus, char *proxyCredentials) {
  auto *operations = static_cast<PlixConferenceOperations *>(userData);
  if (httpStatus != 407) {
    emit operations->sig_HTTPErrorReceived(httpStatus);
    return;
  }
  emit operations->sig_ProxyRequired(credentialField(proxyCredentials),
                                     credentialField(proxyCredentials + kProxyCredentialFieldSize));
  const RestProxySetting proxy = currentProxySetting();
  writeCredentialField(proxyCredentials, proxy.user);
  writeCredentialField(proxyCredentials + kProxyCredentialFieldSize, proxy.password);
}
