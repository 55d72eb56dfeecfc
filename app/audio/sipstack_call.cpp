/*
 * Carries one outgoing call at a time from the invite to its release and turns the stack's events
 * into calls on the owner. placeCall clears what was kept of the previous call and takes a
 * reference in m_call; from then on the event handlers compare each event's call with m_call and
 * drop those of others. Operations and statistics reach the call through liveCall, which yields
 * nothing once it has ended. Between the start of the streams and the report of encryption a timer
 * runs, and its expiry is passed to the owner. Statistics reports add up in m_stats until the next
 * call is placed.
 */
#include <linphone/core.h>
#include <linphone/factory.h>

#include <QTimer>
#include <algorithm>

#include "audio/dtlsdatagramfilter.h"
#include "audio/mediaendpoints.h"
#include "audio/pjsipwrapper.h"
#include "audio/sipstack.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

// The target of the call must stay the bridge over TLS: the address the
// stack parsed has the expected host, port and transport and nothing more.
bool isTlsAddress(const LinphoneAddress *address) {
  // Text that did not parse gives a null address and fails here first. A maddr parameter overrides
  // the host of a SIP URI as the place the request is sent to, so with one the call could leave
  // for another host than the URI names.
  return address && linphone_address_get_transport(address) == LinphoneTransportTls &&
         !linphone_address_has_uri_param(address, "maddr");
}

// The SIP dialog's invite state of a call state, as the log lines number
// it: 0 none, 1 calling, 2 incoming, 3 early, 5 confirmed, 6 disconnected.
int inviteStateOf(int state) {
  switch (state) {
    case LinphoneCallStateIdle: return 0;
    case LinphoneCallStateOutgoingInit:
    case LinphoneCallStateOutgoingProgress: return 1;
    case LinphoneCallStateIncomingReceived:
    case LinphoneCallStatePushIncomingReceived: return 2;
    case LinphoneCallStateOutgoingRinging:
    case LinphoneCallStateOutgoingEarlyMedia:
    case LinphoneCallStateIncomingEarlyMedia:
    case LinphoneCallStateEarlyUpdatedByRemote:
    case LinphoneCallStateEarlyUpdating: return 3;
    case LinphoneCallStateError:
    case LinphoneCallStateEnd:
    case LinphoneCallStateReleased: return 6;
    // Connected, running, paused and resuming states all land here, so a call put on hold and
    // resumed stays at 5 and logs no new invite state.
    default: return 5;
  }
}

// The media status of a call whose streams changed: 0 none, 1 active,
// 2 held here, 3 held by the bridge; -1 for a state that changes no media.
int mediaStatusOf(LinphoneCall *call, int state) {
  switch (state) {
    // Only an inactive audio direction counts as no media; a stream that just sends or just
    // receives is still 1.
    case LinphoneCallStateStreamsRunning:
      return linphone_call_params_get_audio_direction(linphone_call_get_current_params(call)) ==
                     LinphoneMediaDirectionInactive
                 ? 0
                 : 1;
    case LinphoneCallStatePaused: return 2;
    case LinphoneCallStatePausedByRemote: return 3;
    default: return -1;
  }
}

}  // namespace

// Returns 0 once the invite is under way and -1 when no call came of it. The result says nothing
// about the bridge answering; that arrives later through handleCallState.
int SipStack::placeCall(const std::string &uri, const std::string &header) {
  LinphoneAddress *target = linphone_factory_create_address(linphone_factory_get(), uri.c_str());
  if (!isTlsAddress(target)) {
    if (target) linphone_address_unref(target);
    return -1;
  }
  LinphoneCallParams *params = linphone_core_create_call_params(m_core, nullptr);
  linphone_call_params_enable_video(params, FALSE);
  linphone_call_params_add_custom_header(params, "X-Conference-Info", header.c_str());
  // This also stops the encryption timer, so a wait begun for the previous call cannot run out
  // during the new one. The per-call fields are reset before the invite, as events can follow from
  // it at once.
  releaseCall();
  m_stats = RunningStats();
  m_inviteState = 0;
  m_callConnected = false;
  m_callEncrypted = false;
  LinphoneCall *call = linphone_core_invite_address_with_params(m_core, target, params);
  linphone_call_params_unref(params);
  linphone_address_unref(target);
  if (!call) return -1;
  m_call = linphone_call_ref(call);
  // Events raised inside the invite came while m_call was still null and were dropped by
  // handleCallState. A call that failed that early is therefore noticed only by asking for its
  // state here, and the caller learns of it from the -1, not from onCallEnded.
  const LinphoneCallState state = linphone_call_get_state(call);
  if (state == LinphoneCallStateError || state == LinphoneCallStateEnd || state == LinphoneCallStateReleased) {
    releaseCall();
    return -1;
  }
  return 0;
}

// The call is kept until the stack releases it, but once it has ended the
// stack has dropped its streams: an operation on it would read them.
LinphoneCall *SipStack::liveCall() const {
  if (!m_call) return nullptr;
  const LinphoneCallState state = linphone_call_get_state(m_call);
  const bool ended =
      state == LinphoneCallStateEnd || state == LinphoneCallStateError || state == LinphoneCallStateReleased;
  return ended ? nullptr : m_call;
}

bool SipStack::hasCall() const { return liveCall() != nullptr; }

// Asks the stack to end the call and keeps the reference: m_call goes when the Released event
// arrives or releaseCall is called directly, as destroyCore does.
int SipStack::terminateCall() {
  LinphoneCall *call = liveCall();
  if (!call) return -1;
  return linphone_call_terminate(call);
}

// Without a live call the request is not kept, and the result is still 0.
int SipStack::setMicrophoneMuted(bool muted) {
  if (LinphoneCall *call = liveCall()) linphone_call_set_microphone_muted(call, muted);
  return 0;
}

// Gives up this class's own reference, with or without a call present. With m_call null, later
// events of the old call no longer match, and busy() stops asking for the fast period on its
// account.
void SipStack::releaseCall() {
  stopEncryptionWatch();
  if (m_call) linphone_call_unref(m_call);
  m_call = nullptr;
}

void SipStack::handleCallState(LinphoneCall *call, int state) {
  // Handled ahead of the comparison with m_call, which an incoming call never matches; after it
  // the call would be ignored instead of declined.
  if (state == LinphoneCallStateIncomingReceived) {
    char *from = linphone_address_as_string(linphone_call_get_remote_address(call));
    TRACE_LOG(LOG_SEVERITY_INFO, "Incoming call from [%s] !!", from);
    bctbx_free(from);
    linphone_call_decline(call, LinphoneReasonDeclined);
    return;
  }
  if (call != m_call) return;  // events of a call before it was placed, or of an old one
  const int inviteState = inviteStateOf(state);
  if (inviteState != m_inviteState) {
    m_inviteState = inviteState;
    TRACE_LOG(LOG_SEVERITY_INFO, "on_call_state [%d] !!", inviteState);
  }
  const int mediaStatus = mediaStatusOf(call, state);
  if (mediaStatus >= 0)
    TRACE_LOG(LOG_SEVERITY_INFO, "callinfo.media_status [%d] !!", mediaStatus);
  switch (state) {
    case LinphoneCallStateConnected:
      m_callConnected = true;
      m_owner->onCallConnected();
      break;
    // The streams can start more than once in a call, for instance after a hold, so the owner may
    // be told of active media repeatedly. Encryption may already have been reported by then; in
    // that case no wait is started.
    case LinphoneCallStateStreamsRunning:
      if (mediaStatus == 0) {
        m_owner->onCallMediaLost("on_call_media_state media: error-PJSUA_CALL_MEDIA_NONE");
        break;
      }
      m_owner->onCallMediaActive();
      protectDtlsIdentity();
      if (!m_callEncrypted) {
        resendEarlyHandshake();
        startEncryptionWatch();
      }
      break;
    case LinphoneCallStatePaused:
      m_owner->onCallMediaLost("on_call_media_state media: error-PJSUA_CALL_MEDIA_LOCAL_HOLD");
      break;
    case LinphoneCallStatePausedByRemote:
      m_owner->onCallMediaLost("on_call_media_state media: error-PJSUA_CALL_MEDIA_REMOTE_HOLD");
      break;
    case LinphoneCallStateError:
    case LinphoneCallStateEnd: {
      stopEncryptionWatch();
      const LinphoneReason reason = linphone_call_get_reason(call);
      // Tells a broken connection from an ordinary end. A connected call that ends with an I/O
      // error gives true; one hung up normally, or refused before it was ever connected, gives
      // false.
      const bool transportLost = m_callConnected && (state == LinphoneCallStateError ||
                                                     reason == LinphoneReasonIOError ||
                                                     reason == LinphoneReasonNoResponse);
      TRACE_LOG(LOG_SEVERITY_INFO, "call ended, reason [%s]",
                linphone_reason_to_string(reason));
      m_owner->onCallEnded(transportLost);
      break;
    }
    case LinphoneCallStateReleased:
      releaseCall();
      break;
    default:
      break;
  }
}

void SipStack::handleEncryption(LinphoneCall *call, bool on) {
  if (call != m_call) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "media encryption %s",
            on ? "DTLS-SRTP running" : "off");
  // When encryption goes off, the cleared flag makes the next start of the streams begin the wait
  // again.
  m_callEncrypted = on;
  if (!on) return;
  stopEncryptionWatch();
  TRACE_LOG(LOG_SEVERITY_INFO, "DTLS records sent one per datagram [%d]",
            DtlsDatagramFilter::isActive());
}

// The watch lives as long as the core, on the protocol thread.
void SipStack::makeEncryptionWatch() {
  // A QTimer fires in the thread it was made in, so this must run on the protocol thread. The
  // timer belongs to this object, which keeps the captured pointer valid for as long as it can
  // fire.
  m_encryptionWatch.reset(new QTimer());
  m_encryptionWatch->setSingleShot(true);
  QObject::connect(m_encryptionWatch.get(), &QTimer::timeout, [this] { m_owner->onEncryptionTimeout(); });
}

// The bridge's early handshake was answered before the call knew where its
// media goes; now that it does, the answer is sent again at once.
void SipStack::resendEarlyHandshake() {
  const int sent = DtlsDatagramFilter::sendHeldDatagrams();
  if (sent > 0) TRACE_LOG(LOG_SEVERITY_INFO, "DTLS handshake answer sent again [%d]", sent);
}

void SipStack::startEncryptionWatch() {
  // Starting a timer that is already running begins the full wait anew.
  if (m_encryptionWatch) m_encryptionWatch->start(Timings::instance().sipSrtpKeyWaitMs);
}

void SipStack::stopEncryptionWatch() {
  // destroyCore deletes the timer before it releases the call, so releaseCall can arrive here
  // without one.
  if (m_encryptionWatch) m_encryptionWatch->stop();
}

void SipStack::handleNetworkReachable(bool reachable) {
  TRACE_LOG(LOG_SEVERITY_INFO, "network reachable [%d]", reachable);
  // The argument separates the two sources of failure: true for the loss of the network, false for
  // the failed ICE negotiation in handleStatsUpdated.
  if (!reachable) m_owner->onNetworkFailure(true);
}

void SipStack::handleStatsUpdated(LinphoneCall *call, const LinphoneCallStats *stats) {
  if (call != m_call || linphone_call_stats_get_type(stats) != LinphoneStreamTypeAudio) return;
  // Checked at each audio report, so a failure that lasts is passed on each time.
  if (linphone_call_stats_get_ice_state(stats) == LinphoneIceStateFailed) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "on_ice_transport_error[status = %d]",
              static_cast<int>(LinphoneIceStateFailed));
    m_owner->onNetworkFailure(false);
  }
  // The stack gives seconds and the sums are kept in milliseconds. Round trips of 0.08 s and 0.12
  // s become 80 and 120: the maximum is 120, the sum 200, and over two samples statistics() gives
  // a mean of 100.
  const float rtt = linphone_call_stats_get_round_trip_delay(stats) * 1000.0f;
  const float sendJitter = linphone_call_stats_get_sender_interarrival_jitter(stats) * 1000.0f;
  const float receiveJitter = linphone_call_stats_get_receiver_interarrival_jitter(stats) * 1000.0f;
  if (rtt <= 0 && sendJitter <= 0 && receiveJitter <= 0) return;  // no report yet
  m_stats.rttMax = std::max(m_stats.rttMax, rtt);
  m_stats.sendJitterMax = std::max(m_stats.sendJitterMax, sendJitter);
  m_stats.receiveJitterMax = std::max(m_stats.receiveJitterMax, receiveJitter);
  m_stats.rttSum += rtt;
  m_stats.sendJitterSum += sendJitter;
  m_stats.receiveJitterSum += receiveJitter;
  ++m_stats.samples;
}

// Has figures only while the call is live; before a call and after its end the snapshot comes back
// with its defaults. Whoever wants a call's figures must ask before it ends.
CallStatisticsSnapshot SipStack::statistics() {
  CallStatisticsSnapshot snapshot;
  LinphoneCall *call = liveCall();
  if (!call) return snapshot;
  // The echo canceller reports no figures of its own: its kind and tail.
  const std::string echoCanceller =
      linphone_call_echo_cancellation_enabled(call)
          ? "Speex, tail " +
                std::to_string(linphone_config_get_int(linphone_core_get_config(m_core), "sound", "ec_tail_len", 0)) +
                " ms"
          : "off";
  TRACE_LOG(LOG_SEVERITY_INFO, "AEC - %s", ("EC stat: " + echoCanceller + "\n").c_str());
  LinphoneCallStats *stats = linphone_call_get_audio_stats(call);
  if (!stats) return snapshot;
  const rtp_stats_t *rtp = linphone_call_stats_get_rtp_stats(stats);
  // The number of sent packets lost is worked out from a percentage: a rate of 2.5 with 4000
  // packets sent gives 100. The cumulative receive loss can fall below zero when duplicates
  // arrive, hence its floor of 0, and packets that came too late are counted with the discarded
  // ones.
  if (rtp) {
    snapshot.receivedPackets = shortCountText(rtp->packet_recv);
    snapshot.receivedBytes = shortCountText(rtp->recv);
    snapshot.sentPackets = shortCountText(rtp->packet_sent);
    snapshot.sentBytes = shortCountText(rtp->sent);
    // The peer reports only a loss rate of what we sent.
    snapshot.sentLost = static_cast<int32_t>(
        linphone_call_stats_get_sender_loss_rate(stats) / 100.0f * static_cast<float>(rtp->packet_sent));
    snapshot.sentDuplicated = static_cast<int32_t>(rtp->packet_dup_sent);
    snapshot.receivedLost = static_cast<int32_t>(std::max<int64_t>(0, rtp->cum_packet_loss));
    snapshot.receivedDiscarded = static_cast<int32_t>(rtp->discarded + rtp->outoftime);
    snapshot.receivedDuplicated = static_cast<int32_t>(rtp->packet_dup_recv);
  }
  // Without a usable report there is nothing to divide by, and the timing fields keep their
  // defaults.
  if (m_stats.samples > 0) {
    snapshot.roundTripMaxMs = m_stats.rttMax;
    snapshot.roundTripMeanMs = m_stats.rttSum / m_stats.samples;
    snapshot.sendJitterMaxMs = m_stats.sendJitterMax;
    snapshot.sendJitterMeanMs = m_stats.sendJitterSum / m_stats.samples;
    snapshot.receiveJitterMaxMs = m_stats.receiveJitterMax;
    snapshot.receiveJitterMeanMs = m_stats.receiveJitterSum / m_stats.samples;
  }
  linphone_call_stats_unref(stats);
  MediaEndpoints::fill(call, snapshot);
  return snapshot;
}
