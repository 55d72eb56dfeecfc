// The interrupt channel: set-up, listener start and stop, what the host
// request (session/hostrequest.h) decides; the presenter-role channel of the
// remote presenter; and the C callbacks the channels hand to the engine.

#include "session/hostrequest.h"
#include "session/operationrequest.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/credentialfield.h"
#include "shell/writelog.h"
#include "video/channeltexts.h"

namespace {

// The first channel of the list, unless later entries of type 1 exist: then
// the last of those. The list must not be empty.
MessagingChannelInfo chosenChannel(const std::list<MessagingChannelInfo> &channels) {
  MessagingChannelInfo chosen = channels.front();
  for (const MessagingChannelInfo &channel : channels)
    if (channel.type == 1) chosen = channel;
  return chosen;
}

}  // namespace

// --- Set-up, listener start and stop ---------------------------------------------------

void PlixConferenceOperations::InitializeInterruptChannel() {
  TRACE_LOG(LOG_SEVERITY_INFO, "InitializeInterruptChannel");
  releaseInterruptChannel();
  const std::string instanceId = HostRequest::newInstanceId();
  m_hostRequest->setChannel(nullptr, instanceId);
  if (m_currentInfo->channels.empty()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "The meeting has no messaging channel: no interrupt channel");
    return;
  }
  const MessagingChannelInfo channel = chosenChannel(m_currentInfo->channels);
  const bool firebase = ChannelTexts::isFirebase(channel);
  InterruptChannelConfig config;
  config.displayName = m_currentInfo->user.firstName + " " + m_currentInfo->user.lastName;
  config.instanceId = instanceId;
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
  m_hostRequest->setChannel(m_interruptApi, instanceId);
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
  m_hostRequest->setChannel(nullptr, std::string());
}

void PlixConferenceOperations::listenNodeStart() {
  m_listenInterruptNodeStart.start(__PRETTY_FUNCTION__, m_interruptApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::ListenInterruptNodeStart, done);
  });
}

void PlixConferenceOperations::OnComplete_ListenInterruptNodeStart() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ListenInterruptNodeStart");
  // A listener started again (the network came back) asks nothing.
  if (!m_hostApprovalMode || !m_currentInfo || m_hostRequest->isAsking()) return;
  if (hasMeetingParticipantInRole("Host")) {
    m_hostPresenceCheck = true;
    m_hostRequest->ask(std::to_string(m_currentInfo->self.participantId));
    return;
  }
  m_hostPresenceCheck = false;
  m_hostApprovalMode = false;
  goAheadWithJoin();
}

// A leaving still waiting for the server ends here too: the home bar stops
// the listener without its answer once its wait is over. A late answer must
// not act on a later meeting, and the next sign-in must not find the
// meeting's details ignored as a sign-out's.
void PlixConferenceOperations::listenNodeStop() {
  m_joined = false;
  m_selfParticipantId = 0;
  m_signingOut = false;
  m_removeUserFromConference.abandon();
  m_endConference.abandon();
  m_endConferenceMeeting.abandon();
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
    releaseBindings();
  }
  m_listenStopped = false;
  emit sig_listenNodeStopped();
}

// --- Host request --------------------------------------------------------------------------

void PlixConferenceOperations::connectHostRequest() {
  connect(m_hostRequest, &HostRequest::sig_RequestReceived, this, &PlixConferenceOperations::sig_MeetingRequestReceived);
  connect(m_hostRequest, &HostRequest::sig_AnswerGiven, this, &PlixConferenceOperations::sig_meetingRequestStatusNotified);
  connect(m_hostRequest, &HostRequest::sig_AnswerAwaited, this, [this] { emit sig_MeetingTimerStart(false); });
  connect(m_hostRequest, &HostRequest::sig_AnswerWaitEnded, this, &PlixConferenceOperations::sig_MeetingTimerStop);
  connect(m_hostRequest, &HostRequest::sig_Granted, this, [this] {
    m_hostApprovalMode = false;
    goAheadWithJoin();
  });
  connect(m_hostRequest, &HostRequest::sig_Refused, this, [this] {
    m_hostApprovalMode = false;
    emit sig_MeetingAlreadyInProgress(false, false);
  });
}

void PlixConferenceOperations::goAheadWithJoin() {
  emit sig_MeetingAlreadyInProgress(false, true);
  getVOIPConfiguration();
}

void PlixConferenceOperations::meetingRequestStatus(bool accept) { m_hostRequest->answer(accept); }

void PlixConferenceOperations::on_CtrlIntrptMessageReceived(CtrlIntrptMessage ctrlIntrptMessage) {
  const std::string userNumber = m_currentInfo ? std::to_string(m_currentInfo->self.participantId) : std::string();
  m_hostRequest->receive(ctrlIntrptMessage, userNumber, m_joined && !m_hostApprovalMode);
}

// --- Presenter-role channel ----------------------------------------------------------------

void PlixConferenceOperations::InitializePresenterRoleChannel(QString applicationId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "InitializePresenterRoleChannel [%s]", qUtf8Printable(applicationId));
  m_applicationId = applicationId;
  if (!m_currentInfo || m_currentInfo->channels.empty()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "The meeting has no messaging channel: no presenter-role channel");
    return;
  }
  const MessagingChannelInfo channel = chosenChannel(m_currentInfo->channels);
  const bool firebase = ChannelTexts::isFirebase(channel);
  PresenterRoleChannelConfig config;
  config.applicationId = applicationId.toStdString();
  config.provider = channel.text[0];
  config.serviceAddress = channel.text[2];
  config.pubNubText6 = firebase ? std::string() : channel.text[6];
  config.pubNubText5 = firebase ? std::string() : channel.text[5];
  config.pubNubText4 = firebase ? std::string() : channel.text[4];
  config.pubNubText3 = firebase ? std::string() : channel.text[3];
  config.channelText7 = channel.text[7];
  config.channelText8 = channel.text[8];
  config.meetingId = m_currentInfo->meetingId;
  config.meetingNumber = std::to_string(m_currentInfo->properties.meetingNumericId);
  config.userData = this;
  config.onHttpError = &PlixConferenceOperations::channelHttpErrorCallback;
  config.onEvent = &PlixConferenceOperations::presenterRoleEventCallback;
  releasePresenterRoleChannel();
  m_presenterRoleApi = newBinding();
  m_presenterRoleApi->initPresenterRoleChannel(m_restConfig, config);
  m_listenPresenterRoleNodeStart.start("PlixConferenceOperations::listenPresenterRoleNodeStart", m_presenterRoleApi,
                                       [](MeetingInterface *api, Completion done) {
                                         return api->start(&MeetingInterface::ListenPresenterRoleNodeStart, done);
                                       });
}

// A channel set up again replaces the previous one, with what waited to be
// sent on it.
void PlixConferenceOperations::releasePresenterRoleChannel() {
  m_listenPresenterRoleNodeStart.abandon();
  m_sendPresenterRoleEvent.abandon();
  m_presenterRoleOutbox.clear();
  if (!m_presenterRoleApi) return;
  m_presenterRoleApi->releaseRestHandle();
  m_presenterRoleApi->dispose();
  m_presenterRoleApi = nullptr;
}

void PlixConferenceOperations::OnComplete_ListenPresenterRoleNodeStart() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ListenPresenterRoleNodeStart");
}

void PlixConferenceOperations::on_PresenterRoleEventReceived(PresenterRoleEvent presenterRoleEvent) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_PresenterRoleEventReceived %s %s %s", presenterRoleEvent.message.c_str(),
            presenterRoleEvent.senderId.c_str(), presenterRoleEvent.kind.c_str());
  emit sig_MessageReceivedFromViewer(QString::fromStdString(presenterRoleEvent.message),
                                     QString::fromStdString(presenterRoleEvent.senderId));
}

void PlixConferenceOperations::sendPresenterRoleEvent(QString message, QString kind, QString to) {
  if (!m_presenterRoleApi) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "MeetingInterface is nullptr");
    return;
  }
  m_presenterRoleOutbox.push_back({message.toStdString(), kind.toStdString(), to.toStdString()});
  if (!m_sendPresenterRoleEvent.isIdle()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Function already in progress, waiting for completion");
    return;
  }
  sendNextPresenterRoleEvent();
}

// The waiting messages go one after the other from the completions, so the
// GUI thread never waits for a send (a send may need the proxy prompt).
void PlixConferenceOperations::sendNextPresenterRoleEvent() {
  if (m_presenterRoleOutbox.empty()) return;
  const std::array<std::string, 3> next = m_presenterRoleOutbox.front();
  m_presenterRoleOutbox.pop_front();
  m_sendPresenterRoleEvent.start(__PRETTY_FUNCTION__, m_presenterRoleApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::SendPresenterRoleEvent, done, next[0], next[1], next[2], CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_SendPresenterRoleEvent(int) {
  if (m_endSessionOnNextMessage) {
    m_endSessionOnNextMessage = false;
    emit sig_EndSession(true);
  }
  sendNextPresenterRoleEvent();
}

// --- Engine callbacks (engine threads) ------------------------------------------------------------

void PlixConferenceOperations::presenterRoleEventCallback(void *userData, PresenterRoleEvent *event) {
  emit static_cast<PlixConferenceOperations *>(userData)->sig_PresenterRoleEventReceived(*event);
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
  emit operations->sig_ProxyRequired(CredentialField::read(proxyCredentials, kProxyCredentialFieldSize),
                                     CredentialField::read(proxyCredentials + kProxyCredentialFieldSize, kProxyCredentialFieldSize));
  const RestProxySetting proxy = currentProxySetting();
  CredentialField::write(proxyCredentials, kProxyCredentialFieldSize, proxy.user);
  CredentialField::write(proxyCredentials + kProxyCredentialFieldSize, kProxyCredentialFieldSize, proxy.password);
}
