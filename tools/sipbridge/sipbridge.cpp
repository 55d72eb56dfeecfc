// A stand-in for the meeting's audio bridge: a liblinphone core that
// listens on SIP over TCP on 127.0.0.1 only, answers calls with DTLS-SRTP
// and plays a WAV file into them; or, given sound devices, captures the
// call's sound from one and plays the received sound on the other (with no
// echo canceller of its own); or, with --meeting, sends the simulated
// attendees' voices and the caller's own sound back into the call (see
// meetingsound.h).
//
//   plix_sipbridge --port <tcp port, 0: one the system picks> --data <private folder>
//                  (--play <wav> [--capture <device name> --playback <device name>] | --meeting)
//
// Commands on standard input, one per line:
//   answer | busy | notfound | unavailable | silent   how to treat the next INVITE
//   hangup | hold | resume                           act on the current call
//   received | level | icestate                      report on the current call
//   ice | noice                                      offer ICE in the next calls, or not
//   quit
// Events on standard output, one per line:
//   PORT <the TCP port it listens on>                 once, before READY
//   READY
//   INVITE <X-Conference-Info value>
//   STATE <call state number>
//   JOINED <X-Conference-Info value>                  the call is connected
//   LEFT <X-Conference-Info value>                    a connected call ended
//   ENCRYPTION <0|1> <media encryption number>
//   RECEIVED <rtp packets received so far>
//   LEVEL <volume of the received audio, dBm0>
//   ICE <ICE state number of the audio stream>
//   DONE <command>                                    after each command
#include <belle-sip/belle-sip.h>
#include <fcntl.h>
#include <linphone/core.h>
#include <linphone/factory.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "meetingsound.h"

namespace {

enum class Answer { Accept, Busy, NotFound, Unavailable, Silent };

struct Bridge {
  LinphoneCore *core = nullptr;
  LinphoneCall *call = nullptr;
  std::string header;   // the current call's conference information
  bool joined = false;  // the current call is connected
  Answer answer = Answer::Accept;
  bool quit = false;
};

Bridge g_bridge;

void say(const std::string &line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void declineWith(LinphoneCall *call, LinphoneReason reason, int code, const char *phrase) {
  LinphoneErrorInfo *info = linphone_factory_create_error_info(linphone_factory_get());
  linphone_error_info_set(info, "SIP", reason, code, phrase, nullptr);
  linphone_call_decline_with_error_info(call, info);
  linphone_error_info_unref(info);
}

void onIncoming(LinphoneCall *call) {
  const LinphoneCallParams *remote = linphone_call_get_remote_params(call);
  const char *header = remote ? linphone_call_params_get_custom_header(remote, "X-Conference-Info") : nullptr;
  g_bridge.header = header ? header : "";
  g_bridge.joined = false;
  say("INVITE " + g_bridge.header);
  switch (g_bridge.answer) {
    case Answer::Accept: {
      LinphoneCallParams *params = linphone_core_create_call_params(g_bridge.core, call);
      linphone_call_params_enable_video(params, FALSE);
      linphone_call_accept_with_params(call, params);
      linphone_call_params_unref(params);
      break;
    }
    case Answer::Busy: declineWith(call, LinphoneReasonBusy, 486, "Busy Here"); break;
    case Answer::NotFound: declineWith(call, LinphoneReasonNotFound, 404, "Not Found"); break;
    case Answer::Unavailable: declineWith(call, LinphoneReasonIOError, 503, "Service Unavailable"); break;
    case Answer::Silent: break;
  }
}

void onCallState(LinphoneCore *, LinphoneCall *call, LinphoneCallState state, const char *) {
  say("STATE " + std::to_string(static_cast<int>(state)));
  if (state == LinphoneCallStateIncomingReceived) {
    if (g_bridge.call) linphone_call_unref(g_bridge.call);
    g_bridge.call = linphone_call_ref(call);
    onIncoming(call);
  } else if (state == LinphoneCallStateConnected && call == g_bridge.call && !g_bridge.joined) {
    g_bridge.joined = true;
    say("JOINED " + g_bridge.header);
  } else if ((state == LinphoneCallStateEnd || state == LinphoneCallStateError) && call == g_bridge.call &&
             g_bridge.joined) {
    g_bridge.joined = false;
    say("LEFT " + g_bridge.header);
  } else if (state == LinphoneCallStateReleased && call == g_bridge.call) {
    linphone_call_unref(g_bridge.call);
    g_bridge.call = nullptr;
  }
}

void onEncryption(LinphoneCore *, LinphoneCall *call, bool_t on, const char *) {
  const LinphoneCallParams *params = linphone_call_get_current_params(call);
  say("ENCRYPTION " + std::to_string(on ? 1 : 0) + " " +
      std::to_string(static_cast<int>(linphone_call_params_get_media_encryption(params))));
}

void reportReceived() {
  if (!g_bridge.call || linphone_call_get_state(g_bridge.call) != LinphoneCallStateStreamsRunning) return;
  LinphoneCallStats *stats = linphone_call_get_audio_stats(g_bridge.call);
  if (!stats) return;
  const rtp_stats_t *rtp = linphone_call_stats_get_rtp_stats(stats);
  if (rtp) say("RECEIVED " + std::to_string(rtp->packet_recv));
  linphone_call_stats_unref(stats);
}

void reportIceState(LinphoneCall *call) {
  LinphoneCallStats *stats = linphone_call_get_audio_stats(call);
  if (!stats) return;
  say("ICE " + std::to_string(static_cast<int>(linphone_call_stats_get_ice_state(stats))));
  linphone_call_stats_unref(stats);
}

void offerIce(bool on) {
  LinphoneNatPolicy *policy = linphone_core_create_nat_policy(g_bridge.core);
  linphone_nat_policy_enable_ice(policy, on);
  linphone_core_set_nat_policy(g_bridge.core, policy);
  linphone_nat_policy_unref(policy);
}

void runCommand(const std::string &command) {
  LinphoneCall *call = g_bridge.call;
  if (command == "answer") g_bridge.answer = Answer::Accept;
  else if (command == "busy") g_bridge.answer = Answer::Busy;
  else if (command == "notfound") g_bridge.answer = Answer::NotFound;
  else if (command == "unavailable") g_bridge.answer = Answer::Unavailable;
  else if (command == "silent") g_bridge.answer = Answer::Silent;
  else if (command == "hangup" && call) linphone_call_terminate(call);
  else if (command == "hold" && call) linphone_call_pause(call);
  else if (command == "resume" && call) linphone_call_resume(call);
  else if (command == "received") reportReceived();
  else if (command == "level" && call) say("LEVEL " + std::to_string(static_cast<int>(linphone_call_get_play_volume(call))));
  else if (command == "icestate" && call) reportIceState(call);
  else if (command == "ice" || command == "noice") offerIce(command == "ice");
  else if (command == "quit") g_bridge.quit = true;
  say("DONE " + command);
}

void readCommands(std::string &pending) {
  char buffer[256];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) {
      g_bridge.quit = true;  // the test went away
      return;
    }
    if (n < 0) return;
    pending.append(buffer, static_cast<size_t>(n));
  }
}

// A bridge has its DTLS identity long before its first call: it is made
// (or found) in the data folder now, so that no call waits for the key.
void makeDtlsIdentity(LinphoneCore *core, const char *folder) {
  static const char identity[] = "linphone-dtls-default-identity";
  linphone_core_set_user_certificates_path(core, folder);
  belle_sip_object_pool_t *pool = belle_sip_object_pool_push();
  belle_sip_certificates_chain_t *certificate = nullptr;
  belle_sip_signing_key_t *key = nullptr;
  if (belle_sip_get_certificate_and_pkey_in_dir(folder, identity, &certificate, &key,
                                                BELLE_SIP_CERTIFICATE_RAW_FORMAT_PEM) != 0)
    belle_sip_generate_self_signed_certificate(folder, identity, &certificate, &key);
  if (certificate) belle_sip_object_unref(certificate);
  if (key) belle_sip_object_unref(key);
  belle_sip_object_unref(pool);
}

const char *argument(int argc, char **argv, const char *name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return nullptr;
}

bool hasFlag(int argc, char **argv, const char *name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

// The sound device of that name with the capability; null when none has it.
LinphoneAudioDevice *findDevice(LinphoneCore *core, const char *name, LinphoneAudioDeviceCapabilities capability) {
  LinphoneAudioDevice *found = nullptr;
  bctbx_list_t *devices = linphone_core_get_extended_audio_devices(core);
  for (bctbx_list_t *item = devices; item && !found; item = bctbx_list_next(item)) {
    auto *device = static_cast<LinphoneAudioDevice *>(bctbx_list_get_data(item));
    if (std::strcmp(linphone_audio_device_get_device_name(device), name) == 0 &&
        linphone_audio_device_has_capability(device, capability))
      found = linphone_audio_device_ref(device);
  }
  bctbx_list_free_with_data(devices, reinterpret_cast<bctbx_list_free_func>(linphone_audio_device_unref));
  return found;
}

bool useDevices(LinphoneCore *core, const char *capture, const char *playback) {
  LinphoneAudioDevice *input = findDevice(core, capture, LinphoneAudioDeviceCapabilityRecord);
  LinphoneAudioDevice *output = findDevice(core, playback, LinphoneAudioDeviceCapabilityPlay);
  if (input) linphone_core_set_default_input_audio_device(core, input);
  if (output) linphone_core_set_default_output_audio_device(core, output);
  const bool found = input && output;
  if (input) linphone_audio_device_unref(input);
  if (output) linphone_audio_device_unref(output);
  return found;
}

}  // namespace

int main(int argc, char **argv) {
  const char *port = argument(argc, argv, "--port");
  const char *play = argument(argc, argv, "--play");
  const char *data = argument(argc, argv, "--data");
  const char *capture = argument(argc, argv, "--capture");
  const char *playback = argument(argc, argv, "--playback");
  const bool meeting = hasFlag(argc, argv, "--meeting");
  if (!port || !data || (!play && !meeting)) {
    std::fprintf(stderr, "usage: plix_sipbridge --port <tcp port> --data <folder>/ (--play <wav> | --meeting)\n");
    return 2;
  }
  LinphoneFactory *factory = linphone_factory_get();
  linphone_factory_set_data_dir(factory, data);
  linphone_factory_set_config_dir(factory, data);
  linphone_logging_service_set_log_level(linphone_logging_service_get(), LinphoneLogLevelWarning);

  LinphoneConfig *settings = linphone_config_new(nullptr);
  linphone_config_set_string(settings, "storage", "uri", "null");
  linphone_config_set_string(settings, "storage", "call_logs_db_uri", "null");
  linphone_config_set_int(settings, "misc", "tone_indications", 0);
  // Reachable from this machine only.
  linphone_config_set_string(settings, "sip", "bind_address", "127.0.0.1");
  LinphoneCoreCbs *cbs = linphone_factory_create_core_cbs(factory);
  linphone_core_cbs_set_call_state_changed(cbs, onCallState);
  linphone_core_cbs_set_call_encryption_changed(cbs, onEncryption);
  g_bridge.core = linphone_factory_create_core_with_config_3(factory, settings, nullptr);
  linphone_config_unref(settings);
  LinphoneCore *core = g_bridge.core;
  linphone_core_add_callbacks(core, cbs);
  makeDtlsIdentity(core, data);

  LinphoneTransports *transports = linphone_factory_create_transports(factory);
  linphone_transports_set_udp_port(transports, LC_SIP_TRANSPORT_DISABLED);
  const int wantedPort = std::atoi(port);
  linphone_transports_set_tcp_port(transports, wantedPort == 0 ? LC_SIP_TRANSPORT_RANDOM : wantedPort);
  linphone_transports_set_tls_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_core_set_transports(core, transports);
  linphone_transports_unref(transports);
  linphone_core_set_primary_contact(core, "\"Bridge\" <sip:bridge@127.0.0.1>");
  linphone_core_set_guess_hostname(core, FALSE);
  linphone_core_set_audio_port(core, -1);
  linphone_core_set_media_encryption(core, LinphoneMediaEncryptionDTLS);
  linphone_core_set_media_encryption_mandatory(core, TRUE);
  if (meeting) {
    // The caller is on this machine: the media stay on loopback too.
    linphone_config_set_string(linphone_core_get_config(core), "rtp", "bind_address", "127.0.0.1");
    MeetingSound::registerCard(linphone_core_get_ms_factory(core));
    capture = playback = MeetingSound::kCardName;
  }
  const bool withDevices = capture && playback;
  linphone_core_set_use_files(core, !withDevices);
  if (play) linphone_core_set_play_file(core, play);
  linphone_core_enable_echo_cancellation(core, FALSE);
  linphone_core_set_ring(core, nullptr);
  linphone_core_set_ringback(core, nullptr);
  linphone_core_enable_video_capture(core, FALSE);
  linphone_core_enable_video_display(core, FALSE);
  if (linphone_core_start(core) != 0) {
    std::fprintf(stderr, "plix_sipbridge: the core did not start\n");
    return 1;
  }
  linphone_core_set_network_reachable(core, TRUE);
  if (meeting) linphone_core_reload_sound_devices(core);
  if (withDevices && !useDevices(core, capture, playback)) {
    std::fprintf(stderr, "plix_sipbridge: no sound devices named %s and %s\n", capture, playback);
    return 1;
  }

  // A port that another program holds is not listened on.
  LinphoneTransports *used = linphone_core_get_transports_used(core);
  const int listening = linphone_transports_get_tcp_port(used);
  linphone_transports_unref(used);
  if (listening <= 0 || (wantedPort != 0 && listening != wantedPort)) {
    std::fprintf(stderr, "plix_sipbridge: TCP port %s could not be listened on\n", port);
    return 1;
  }

  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  say("PORT " + std::to_string(listening));
  say("READY");
  std::string pending;
  while (!g_bridge.quit) {
    linphone_core_iterate(core);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 20) > 0) readCommands(pending);
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      runCommand(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  if (g_bridge.call) linphone_call_unref(g_bridge.call);
  linphone_core_stop(core);
  linphone_core_unref(core);
  linphone_core_cbs_unref(cbs);
  return 0;
}
