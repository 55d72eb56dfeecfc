#include <atomic>

#include "audio/bridgeaddress.h"
#include "audio/pjsipwrapper.h"
#include "audio/sipstack.h"
#include "shell/writelog.h"

namespace {

std::atomic<PjsipWrapper::ConferenceInfoCipher> g_cipher{nullptr};

bool isStillStarting(int state) {
  return state == PjsipWrapper::eStartRequested || state == PjsipWrapper::eStarting ||
         state == PjsipWrapper::eStackInitialized || state == PjsipWrapper::eMakingTransports;
}

bool acceptsCall(int state) {
  return state == PjsipWrapper::eStarted || state == PjsipWrapper::eNoCallAfterFailure ||
         state == PjsipWrapper::eCallEnded || state == PjsipWrapper::eHangupFailed;
}

bool acceptsHangup(int state) {
  return state == PjsipWrapper::eNoCallAfterFailure || state == PjsipWrapper::eCallInProgress ||
         state == PjsipWrapper::eHangupFailed;
}

}  // namespace

void PjsipWrapper::setConferenceInfoCipher(ConferenceInfoCipher cipher) { g_cipher.store(cipher); }

void PjsipWrapper::audioCallStart() {
  const int state = pjsipState();
  TRACE_LOG(LOG_SEVERITY_INFO, "audioCallStart[PJSIPState = %d]", state);
  if (isStillStarting(state)) {
    takeConfiguration();
    m_callPending = true;
    TRACE_LOG(LOG_SEVERITY_INFO, "PJSIP call waiting to complete pjsip init....");
    // The start may finish between the state read and the flag: look again
    // once the start command is done.
    m_stack->thread().post([this] { placePendingCall(); });
    return;
  }
  if (!acceptsCall(state)) return;
  takeConfiguration();
  setState(eCallRequested);
  runCommandAtBridge();
}

// Protocol thread: the call requested while the stack was starting.
void PjsipWrapper::placePendingCall() {
  if (pjsipState() != eStarted || !m_callPending.exchange(false)) {
    if (pjsipState() != eStarted && !isStillStarting(pjsipState())) m_callPending = false;
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Call Need to be started...");
  setState(eCallRequested);
  runCommandAtBridge();
}

// Protocol thread: places the call to the bridge.
int PjsipWrapper::startAudioCall() {
  emit sig_callConnecting();
  TRACE_LOG(LOG_SEVERITY_INFO, "startAudioCall");
  m_srtpKeyNotReadyCount = 0;
  setState(ePlacingCall);
  const VOIPCallConfig config = requestedConfiguration();
  const ConferenceInfoCipher cipher = g_cipher.load();
  if (!cipher) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "no cipher for the conference information");
    return -1;
  }
  const std::string uri = BridgeAddress::bridgeUri(config);
  const std::string header = BridgeAddress::conferenceInfoHeader(
      config, cipher(config.conferenceInfoKey, BridgeAddress::conferenceInfoPlainText(config)));
  if (uri.empty() || header.empty()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "pjsua_verify_url failed[%d]", -1);
    return -1;
  }
  // The offer names the address of the interface the media to the bridge
  // leave from (the bridge target the command was posted with).
  const int status = m_stack->placeCall(uri, header);
  if (status != 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "pjsua_call_make_call failed[%d]", status);
    return status;
  }
  setState(eCallInProgress);
  TRACE_LOG(LOG_SEVERITY_INFO, "pjsua_call_make_call complete [%d]", 0);
  return 0;
}

void PjsipWrapper::endAudioCall() {
  const int state = pjsipState();
  TRACE_LOG(LOG_SEVERITY_INFO, "endAudioCall[pjsipstate = %d]", state);
  if (!acceptsHangup(state)) return;
  setState(eHangupRequested);
  m_stack->thread().post([this] { runCommand(); });
}

// Protocol thread. State 18 is written before the stack is asked, so the
// end of the call it reports is taken for the end of this hang-up. A call
// the bridge had already ended counts as hung up.
void PjsipWrapper::hangupAudioCall() {
  setState(eHangingUp);
  TRACE_LOG(LOG_SEVERITY_INFO, "hangupAudioCall");
  if (!m_stack->hasCall()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "hangupAudioCall Complete");
    emit sig_callHangup(true);
    onCallEnded(false);
    return;
  }
  const int status = m_stack->terminateCall();
  if (status != 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Hangup call failed[%d]", status);
    setState(eHangupFailed);
    emit sig_callHangup(false);
    TRACE_LOG(LOG_SEVERITY_ERROR, "Audio Call end failed");
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "hangupAudioCall Complete");
  emit sig_callHangup(true);
}

// The mute is posted: the stack's thread applies it to the running call in
// turn with the other commands.
int PjsipWrapper::muteMicrophone() {
  m_stack->thread().post([this] { m_stack->setMicrophoneMuted(true); });
  return 0;
}

int PjsipWrapper::unmuteMicrophone() {
  m_stack->thread().post([this] { m_stack->setMicrophoneMuted(false); });
  return 0;
}

// Events of the stack, on the protocol thread.

void PjsipWrapper::onCallConnected() { emit sig_callConnected(); }

void PjsipWrapper::onCallEnded(bool networkLost) {
  const int state = pjsipState();
  if (networkLost)
    TRACE_LOG(LOG_SEVERITY_INFO, "SIP transport shut down PJSIP State is = %d",
              state);
  TRACE_LOG(LOG_SEVERITY_INFO, "disconnected pjsip state[%d]", state);
  if (state == eHangingUp) {
    emit sig_callDisConnected();
    setState(eCallEnded);
    return;
  }
  const bool duringCall = state == eCallInProgress;
  setState(eNoCallAfterFailure);
  emit sig_callFailed(networkLost && duringCall ? VOIPCALL::eCallNetworkFailed : VOIPCALL::eCallFailed);
}

void PjsipWrapper::onCallMediaActive() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_call_media_state media is active");
}

void PjsipWrapper::onCallMediaLost(const char *what) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "%s", what);
  setState(eNoCallAfterFailure);
  emit sig_callFailed(VOIPCALL::eCallFailed);
}

void PjsipWrapper::onNetworkFailure(bool transportShutDown) {
  if (transportShutDown)
    TRACE_LOG(LOG_SEVERITY_INFO, "SIP transport shut down PJSIP State is = %d",
              pjsipState());
  if (pjsipState() != eCallInProgress) return;
  setState(eNoCallAfterFailure);
  emit sig_callFailed(VOIPCALL::eCallNetworkFailed);
}

void PjsipWrapper::onEncryptionTimeout() {
  const int count = ++m_srtpKeyNotReadyCount;
  TRACE_LOG(LOG_SEVERITY_ERROR, "PJMEDIA_SRTP_EKEYNOTREADY: %d ", count);
  setState(eNoCallAfterFailure);
  emit sig_callFailed(VOIPCALL::eCallFailed);
}

void PjsipWrapper::onPlaybackEnd() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_pjsua_wav_file_end_callback");
  setConferenceVolume(1.0f, 1.0f);
  emit sig_playbackComplete();
}
