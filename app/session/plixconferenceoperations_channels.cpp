// The interrupt channel's set-up, listener and stop, and the C callbacks the
// channels hand to the engine.

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "session/operationrequest.h"
#include "session/pendingfeature.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

// The first channel of the list, unless later entries of type 1 exist: then
// the last of those.
MessagingChannelInfo chosenChannel(const std::list<MessagingChannelInfo> &channels) {
  if (channels.empty()) return MessagingChannelInfo();
  MessagingChannelInfo chosen = channels.front();
  for (const MessagingChannelInfo &channel : channels)
    if (channel.type == 1) chosen = channel;
  return chosen;
}

std::string newInstanceId() {
  std::srand(unsigned(std::time(nullptr)));
  return std::to_string(std::rand() % 0x7fff);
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

void PlixConferenceOperations::InitializeInterruptChannel() {
  WRITE_LOG(LOG_SEVERITY_INFO, "PlixConferenceOperations::InitializeInterruptChannel", "InitializeInterruptChannel");
  m_interruptInstanceId = newInstanceId();
  const MessagingChannelInfo channel = chosenChannel(m_currentInfo->channels);
  const bool firebase = channel.text[0] == "firebase";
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

  // A channel set up again replaces the previous one.
  if (m_interruptApi) {
    m_interruptApi->releaseRestHandle();
    m_interruptApi->dispose();
  }
  m_interruptApi = newBinding();
  m_interruptApi->initInterruptChannel(m_restConfig, config);
}

void PlixConferenceOperations::listenNodeStart() {
  startOperation("PlixConferenceOperations::listenNodeStart", m_interruptApi, m_watcherListenInterruptNodeStart,
                 [&](MeetingInterface *api) { return api->startListenInterruptNodeStart(this); });
}

void PlixConferenceOperations::OnComplete_ListenInterruptNodeStart() {
  takeResult(m_watcherListenInterruptNodeStart);
  WRITE_LOG(LOG_SEVERITY_INFO, "PlixConferenceOperations::OnComplete_ListenInterruptNodeStart",
            "OnComplete_ListenInterruptNodeStart");
}

void PlixConferenceOperations::listenNodeStop() {
  m_joined = false;
  m_selfParticipantId = 0;
  if (!m_interruptApi) {
    OnComplete_ListenInterruptNodeStop();
    return;
  }
  if (startOperation("PlixConferenceOperations::listenNodeStop", m_interruptApi, m_watcherListenInterruptNodeStop,
                     [&](MeetingInterface *api) {
                       return api->startListenInterruptNodeStop(CallbackInfo_s(), this);
                     }))
    m_listenStopped = true;
}

void PlixConferenceOperations::OnComplete_ListenInterruptNodeStop() {
  if (m_watcherListenInterruptNodeStop) takeResult(m_watcherListenInterruptNodeStop);
  WRITE_LOG(LOG_SEVERITY_INFO, "PlixConferenceOperations::OnComplete_ListenInterruptNodeStop",
            "OnComplete_ListenInterruptNodeStop");
  if (m_interruptApi) releaseBindings();
  m_listenStopped = false;
  emit sig_listenNodeStopped();
}

void PlixConferenceOperations::on_CtrlIntrptMessageReceived(CtrlIntrptMessage) {
  logPendingFeature("PlixConferenceOperations::on_CtrlIntrptMessageReceived");
}

void PlixConferenceOperations::on_PresenterRoleEventReceived(PresenterRoleEvent) {
  logPendingFeature("PlixConferenceOperations::on_PresenterRoleEventReceived");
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
