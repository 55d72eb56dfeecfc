#include "audio/sipstack.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>
#include <linphone/factory.h>
#include <linphone/logging.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <dlfcn.h>
#include <sys/socket.h>
#include <mutex>
#include <thread>

#include "audio/mediaroute.h"
#include "audio/microphonelevelmeter.h"
#include "audio/pjsipwrapper.h"
#include "audio/playbackbacklog.h"
#include "audio/sipsecretmasker.h"
#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/timings.h"
#include "shell/trustedcertificates.h"
#include "shell/writelog.h"

namespace {

constexpr int kDefaultEchoTailMs = 50;
constexpr int kSipDscp = 0x18;
constexpr int kVoiceDscp = 46;
constexpr int kSessionExpiresS = 900;
constexpr int kMinSessionExpiresS = 90;
// The jitter buffer's starting depth; it still grows with the jitter the
// network shows. The stack's own 60 ms adds to every call's delay on a
// quiet network.
constexpr int kAudioJitterMs = 40;
// The name the stack gives its DTLS identity, and the file it keeps it in.
const char kDtlsIdentity[] = "linphone-dtls-default-identity";
const char kDtlsIdentityFile[] = "linphone-dtls-default-identity.pem";

QString &fileSoundSource() {
  static QString file;
  return file;
}

SipStack *stackOf(LinphoneCore *core) {
  return static_cast<SipStack *>(linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
}

// The stack's log levels as pjsua-style numbers (0 fatal ... 6 trace) and
// the trace-log severity of each.
int stackLevelNumber(LinphoneLogLevel level) {
  switch (level) {
    case LinphoneLogLevelFatal: return 0;
    case LinphoneLogLevelError: return 1;
    case LinphoneLogLevelWarning: return 3;
    case LinphoneLogLevelMessage: return 4;
    case LinphoneLogLevelDebug: return 5;
    default: return 6;
  }
}

int severityOfStackLevel(int number) {
  if (number <= 2) return LOG_SEVERITY_ERROR;
  if (number == 3) return LOG_SEVERITY_WARNING;
  return LOG_SEVERITY_INFO;
}

// The TLS layer names the cipher suite of a finished handshake only in its
// log: "... selected ciphersuite is [<name>]". The suite's number comes from
// the TLS library the stack has loaded (0 when it offers no lookup).
void logTlsCipher(const QString &text) {
  static const QString marker = QStringLiteral("selected ciphersuite is [");
  const int start = text.indexOf(marker);
  if (start < 0) return;
  const int nameStart = start + marker.size();
  const QByteArray name = text.mid(nameStart, text.indexOf(']', nameStart) - nameStart).toUtf8();
  using SuiteId = int (*)(const char *);
  static const auto suiteId = reinterpret_cast<SuiteId>(dlsym(RTLD_DEFAULT, "mbedtls_ssl_get_ciphersuite_id"));
  TRACE_LOG(LOG_SEVERITY_INFO, "TLS cipher used: 0x%06X/%s",
            suiteId ? static_cast<unsigned>(suiteId(name.constData())) : 0u, name.constData());
}

void pjsipLog(LinphoneLoggingService *, const char *domain, LinphoneLogLevel level, const char *message) {
  const int number = stackLevelNumber(level);
  const QString text = SipSecretMasker::instance().mask(QString::fromUtf8(message).simplified());
  TRACE_LOG(severityOfStackLevel(number), "[%d] %s", number, text.toUtf8().constData());
  logTlsCipher(text);
  Q_UNUSED(domain);
}

// The stack logs through the trace log only (never to the console), every
// line masked. The logging service is process-wide, so this is done once.
void installLogBridge() {
  static std::once_flag once;
  std::call_once(once, [] {
    LinphoneLoggingService *service = linphone_logging_service_get();
    LinphoneLoggingServiceCbs *cbs = linphone_factory_create_logging_service_cbs(linphone_factory_get());
    linphone_logging_service_cbs_set_log_message_written(cbs, pjsipLog);
    linphone_logging_service_add_callbacks(service, cbs);
    linphone_logging_service_cbs_unref(cbs);
    linphone_logging_service_set_log_level(service, LinphoneLogLevelMessage);
  });
}

void onCallState(LinphoneCore *core, LinphoneCall *call, LinphoneCallState state, const char *) {
  stackOf(core)->handleCallState(call, state);
}

void onEncryption(LinphoneCore *core, LinphoneCall *call, bool_t on, const char *) {
  stackOf(core)->handleEncryption(call, on);
}

void onStatsUpdated(LinphoneCore *core, LinphoneCall *call, const LinphoneCallStats *stats) {
  stackOf(core)->handleStatsUpdated(call, stats);
}

void onNetworkReachable(LinphoneCore *core, bool_t reachable) {
  stackOf(core)->handleNetworkReachable(reachable);
}

// The echo tail: "AECLatency" of the configuration, or 50 ms when it is 0,
// missing or not a number.
int echoTailMs() {
  bool ok = false;
  const int value = ConfigFileParser::getInstance()
                        ->getConfigElementsValue("QuorvantisSettings", "AECLatency")
                        .trimmed()
                        .toInt(&ok);
  return ok && value > 0 ? value : kDefaultEchoTailMs;
}

}  // namespace

void PjsipWrapper::setFileSoundSource(const QString &wavFile) { fileSoundSource() = wavFile; }

SipStack::SipStack(PjsipWrapper *owner)
    : m_owner(owner),
      m_thread(new SipCoreThread([this] { return iterate(); }, [this] { return busy(); })),
      m_resolveGate(std::make_shared<ResolveGate>()) {
  installLogBridge();
}

SipStack::~SipStack() { stopThread(); }

bool SipStack::startThread() {
  if (!m_thread->startLoop()) return false;
  std::lock_guard<std::mutex> lock(m_resolveGate->mutex);
  m_resolveGate->thread = m_thread.get();
  return true;
}

void SipStack::stopThread() {
  {
    std::lock_guard<std::mutex> lock(m_resolveGate->mutex);
    m_resolveGate->thread = nullptr;
  }
  m_thread->runBlocking([this] { destroyCore(); });
  m_thread->stopLoop();
}

// A resolver that answers only after the stack has stopped (the program may
// be ending by then) finds the gate closed and leaves without a trace.
void SipStack::resolveBridgeThen(const std::string &hostPort,
                                 std::function<void(const MediaRoute::BridgeTarget &)> work) {
  std::thread([gate = m_resolveGate, hostPort, work = std::move(work)] {
    QElapsedTimer clock;
    clock.start();
    const MediaRoute::BridgeTarget target = MediaRoute::resolve(hostPort);
    std::lock_guard<std::mutex> lock(gate->mutex);
    if (!gate->thread) return;
    TRACE_LOG(LOG_SEVERITY_INFO, "bridge address resolved in %lld ms [family %d]",
              static_cast<long long>(clock.elapsed()), target.family);
    gate->thread->post([work, target] { work(target); });
  }).detach();
}

void SipStack::setBridgeTarget(const MediaRoute::BridgeTarget &target) {
  MediaRoute::setBridgeTarget(target);
  if (m_core) followBridgeFamily();
}

bool SipStack::isReady() const {
  QMutexLocker lock(&m_stateMutex);
  return m_ready;
}

// The player's level is published here for the callers, who read it
// without waiting for the thread; the player keeps the fast period.
bool SipStack::iterate() {
  if (!m_coreRunning) return false;
  linphone_core_iterate(m_core);
  if (m_player) m_playerLevelNow = playerLevel();
  return busy();
}

// Fast while a call (ringing, running or ending) or the speaker test's
// player needs the stack's timers and events.
bool SipStack::busy() const { return m_core && (m_call != nullptr || m_player != nullptr); }

QString SipStack::dataFolder() const { return AppPaths::userDataFolder() + "/sip"; }

int SipStack::createCore(const VOIPCallConfig &config) {
  const QString folder = dataFolder();
  if (!AppPaths::makePrivateFolder(folder) ||
      !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
    return -1;
  LinphoneFactory *factory = linphone_factory_get();
  const QByteArray folderWithSlash = QDir::toNativeSeparators(folder + "/").toUtf8();
  linphone_factory_set_data_dir(factory, folderWithSlash.constData());
  linphone_factory_set_config_dir(factory, folderWithSlash.constData());
  linphone_factory_set_download_dir(factory, folderWithSlash.constData());

  // The configuration lives in memory only (it would hold the TURN password),
  // and the call-history and message databases are off (the call history
  // would store the bridge address with its password); so is the ZRTP cache,
  // which would store it too and is of no use with DTLS-SRTP.
  LinphoneConfig *settings = linphone_config_new(nullptr);
  linphone_config_set_string(settings, "storage", "uri", "null");
  linphone_config_set_string(settings, "storage", "call_logs_db_uri", "null");
  linphone_config_set_string(settings, "storage", "zrtp_secrets_db_uri", "null");
  const int echoTail = echoTailMs();
  TRACE_LOG(LOG_SEVERITY_INFO, "echo canceller tail [%d ms]", echoTail);
  linphone_config_set_int(settings, "sound", "ec_tail_len", echoTail);
  linphone_config_set_string(settings, "sound", "ec_filter", "MSSpeexEC");
  TRACE_LOG(LOG_SEVERITY_INFO, "playback backlog over the sound server's bound dropped every [%u ms]",
            PlaybackBacklog::checkIntervalMs());
  linphone_config_set_int(settings, "misc", "tone_indications", 0);
  // The offer's connection address is the host candidate, the relayed one
  // being offered to ICE only: a bridge that answers without ICE sends its
  // media there, where a relay would drop it for want of a permission.
  linphone_config_set_int(settings, "net", "dont_default_to_stun_candidates", 1);

  m_cbs = linphone_factory_create_core_cbs(factory);
  linphone_core_cbs_set_user_data(m_cbs, this);
  linphone_core_cbs_set_call_state_changed(m_cbs, onCallState);
  linphone_core_cbs_set_call_encryption_changed(m_cbs, onEncryption);
  linphone_core_cbs_set_call_stats_updated(m_cbs, onStatsUpdated);
  linphone_core_cbs_set_network_reachable(m_cbs, onNetworkReachable);

  m_core = linphone_factory_create_core_with_config_3(factory, settings, nullptr);
  linphone_config_unref(settings);
  if (!m_core) return -1;
  linphone_core_add_callbacks(m_core, m_cbs);
  configureCore(config);
  followBridgeFamily();
  makeEncryptionWatch();
  // The callers' questions about the devices have answers from here on.
  reloadDevices();
  QMutexLocker lock(&m_stateMutex);
  m_ready = true;
  return 0;
}

// The SIP connection goes to the bridge address the media are offered for:
// without IPv6 the stack resolves a bridge name to IPv4 addresses only, and
// binds its sockets for IPv4. A change restarts the stack's transports, so
// it is made when the stack is created and again only when a call goes to
// a bridge of the other family.
void SipStack::followBridgeFamily() {
  const int family = MediaRoute::bridgeFamily();
  if (family == AF_UNSPEC) return;
  const bool ipv6 = family == AF_INET6;
  if (bool(linphone_core_ipv6_enabled(m_core)) == ipv6) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "SIP and media over %s, the family of the bridge address", ipv6 ? "IPv6" : "IPv4");
  linphone_core_enable_ipv6(m_core, ipv6);
}

void SipStack::configureCore(const VOIPCallConfig &config) {
  linphone_core_set_user_agent(m_core, "PJSUA", linphone_core_get_version());
  linphone_core_set_sip_dscp(m_core, kSipDscp);
  linphone_core_set_audio_dscp(m_core, kVoiceDscp);
  linphone_core_set_audio_port(m_core, -1);  // any free port
  linphone_core_enable_video_capture(m_core, FALSE);
  linphone_core_enable_video_display(m_core, FALSE);

  // The call's DTLS identity lies with the stack's other files.
  linphone_core_set_user_certificates_path(m_core, QDir::toNativeSeparators(dataFolder()).toUtf8().constData());
  const QByteArray caBundle = TrustedCertificates::bundlePath().toUtf8();
  TRACE_LOG(LOG_SEVERITY_INFO, "SIP TLS peers are checked against %s", caBundle.constData());
  linphone_core_set_root_ca(m_core, caBundle.constData());
  linphone_core_verify_server_certificates(m_core, TRUE);
  linphone_core_verify_server_cn(m_core, TRUE);

  linphone_core_set_media_encryption(m_core, LinphoneMediaEncryptionDTLS);
  linphone_core_set_media_encryption_mandatory(m_core, TRUE);
  configureNatPolicy(config);

  linphone_core_set_session_expires_enabled(m_core, TRUE);
  linphone_core_set_session_expires_value(m_core, kSessionExpiresS);
  linphone_core_set_session_expires_min_value(m_core, kMinSessionExpiresS);
  linphone_core_set_nortp_timeout(m_core, Timings::instance().sipNoRtpTimeoutS);
  linphone_core_enable_echo_cancellation(m_core, TRUE);
  linphone_core_set_audio_jittcomp(m_core, kAudioJitterMs);
  linphone_core_enable_audio_adaptive_jittcomp(m_core, TRUE);

  // No tones of the stack's own: the program plays what it needs itself.
  // The stack would play its error tone as a call ends, on a sound device
  // it opens for that; with the sound server gone (restarted, or refusing
  // connections on a loaded machine) that open crashes the stack.
  linphone_core_set_ringback(m_core, nullptr);
  linphone_core_set_ring(m_core, nullptr);
  for (int reason = LinphoneReasonNone; reason <= LinphoneReasonTransferred; ++reason)
    linphone_core_set_call_error_tone(m_core, LinphoneReason(reason), nullptr);

  if (!fileSoundSource().isEmpty()) {
    linphone_core_set_use_files(m_core, TRUE);
    linphone_core_set_play_file(m_core, fileSoundSource().toUtf8().constData());
  }
}

void SipStack::configureNatPolicy(const VOIPCallConfig &config) {
  LinphoneNatPolicy *policy = linphone_core_create_nat_policy(m_core);
  linphone_nat_policy_enable_ice(policy, TRUE);
  // One server serves STUN and TURN; the TURN server gives the reflexive
  // candidates too, so the STUN server is used only without TURN.
  if (!config.turnServer.empty()) {
    linphone_nat_policy_set_stun_server(policy, config.turnServer.c_str());
    linphone_nat_policy_enable_turn(policy, TRUE);
    linphone_nat_policy_enable_tcp_turn_transport(policy, TRUE);
    linphone_nat_policy_enable_udp_turn_transport(policy, FALSE);
    linphone_nat_policy_set_stun_server_username(policy, config.turnUser.c_str());
    LinphoneAuthInfo *auth = linphone_factory_create_auth_info(
        linphone_factory_get(), config.turnUser.c_str(), nullptr, config.turnPassword.c_str(), nullptr,
        nullptr, nullptr);
    linphone_core_add_auth_info(m_core, auth);
    linphone_auth_info_unref(auth);
  } else if (!config.stunServer.empty()) {
    linphone_nat_policy_set_stun_server(policy, config.stunServer.c_str());
    linphone_nat_policy_enable_stun(policy, TRUE);
  }
  linphone_core_set_nat_policy(m_core, policy);
  linphone_nat_policy_unref(policy);
}

int SipStack::makeTransports(const VOIPCallConfig &config) {
  // The call is TLS only: no UDP or TCP listener.
  LinphoneTransports *transports = linphone_factory_create_transports(linphone_factory_get());
  linphone_transports_set_udp_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_transports_set_tcp_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_transports_set_dtls_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_transports_set_tls_port(transports, LC_SIP_TRANSPORT_RANDOM);
  const int status = linphone_core_set_transports(m_core, transports);
  linphone_transports_unref(transports);
  setPrimaryContact(config.attendeePin);
  return status;
}

// The stack hands the TURN credentials to ICE only for calls of an account,
// so with a TURN server the call goes out from one: it never registers,
// names the caller as the primary contact does, in the bridge's domain, and
// carries the NAT policy.
int SipStack::addTurnAccount(const VOIPCallConfig &config) {
  LinphoneAddress *identity =
      linphone_factory_create_address(linphone_factory_get(), ("sip:" + config.sipHost).c_str());
  if (!identity) return -1;
  linphone_address_set_port(identity, 0);
  linphone_address_set_display_name(identity, "PJSIP");
  if (!config.attendeePin.empty()) linphone_address_set_username(identity, config.attendeePin.c_str());
  LinphoneProxyConfig *account = linphone_core_create_proxy_config(m_core);
  linphone_proxy_config_set_identity_address(account, identity);
  linphone_proxy_config_set_server_addr(account, ("sip:" + config.sipHost + ";transport=tls").c_str());
  linphone_proxy_config_enable_register(account, FALSE);
  linphone_proxy_config_set_nat_policy(account, linphone_core_get_nat_policy(m_core));
  const int status = linphone_core_add_proxy_config(m_core, account);
  if (status == 0)
    linphone_core_set_default_proxy_config(m_core, account);
  else
    TRACE_LOG(LOG_SEVERITY_ERROR, "TURN account not added [%d]", status);
  linphone_proxy_config_unref(account);
  linphone_address_unref(identity);
  return status;
}

// The From of the call: "PJSIP" <sip:PIN@host>; the host is replaced by the
// local address the stack picks.
void SipStack::setPrimaryContact(const std::string &pin) {
  LinphoneAddress *contact = linphone_factory_create_address(linphone_factory_get(), "sip:localhost");
  linphone_address_set_display_name(contact, "PJSIP");
  if (!pin.empty()) linphone_address_set_username(contact, pin.c_str());
  char *text = linphone_address_as_string(contact);
  linphone_core_set_primary_contact(m_core, text);
  bctbx_free(text);
  linphone_address_unref(contact);
}

int SipStack::startCore() {
  if (linphone_core_start(m_core) != 0) return -1;
  m_coreRunning = true;
  LinphoneTransports *used = linphone_core_get_transports_used(m_core);
  const int tlsPort = linphone_transports_get_tls_port(used);
  linphone_transports_unref(used);
  if (tlsPort <= 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "TLS pjsua_transport_create failed [%d]", tlsPort);
    return -1;
  }
  makeDtlsIdentity();
  reloadDevices();
  applyDevices();
  return 0;
}

// Left to itself the stack makes its DTLS identity (a key and a certificate
// signed by it) when the first call needs it, and that call waits a second
// or more for the key. Made here, while the stack starts, no call waits;
// the identity is kept with the stack's files for later starts.
void SipStack::makeDtlsIdentity() const {
  const QByteArray folder = QDir::toNativeSeparators(dataFolder()).toUtf8();
  belle_sip_object_pool_t *pool = belle_sip_object_pool_push();  // for the objects made on the way
  belle_sip_certificates_chain_t *certificate = nullptr;
  belle_sip_signing_key_t *key = nullptr;
  if (belle_sip_get_certificate_and_pkey_in_dir(folder.constData(), kDtlsIdentity, &certificate, &key,
                                                BELLE_SIP_CERTIFICATE_RAW_FORMAT_PEM) != 0) {
    QElapsedTimer clock;
    clock.start();
    const int status = belle_sip_generate_self_signed_certificate(folder.constData(), kDtlsIdentity, &certificate, &key);
    TRACE_LOG(status == 0 ? LOG_SEVERITY_INFO : LOG_SEVERITY_ERROR, "DTLS identity made [%d] in %lld ms", status,
              static_cast<long long>(clock.elapsed()));
  }
  if (certificate) belle_sip_object_unref(certificate);
  if (key) belle_sip_object_unref(key);
  belle_sip_object_unref(pool);
  protectDtlsIdentity();
}

void SipStack::destroyCore() {
  {
    QMutexLocker lock(&m_stateMutex);
    m_ready = false;
  }
  m_encryptionWatch.reset();
  stopMicrophoneLevel();
  stopWave();
  if (!m_core) return;
  terminateCall();
  releaseCall();
  releaseDevices();
  linphone_core_stop(m_core);
  m_coreRunning = false;
  linphone_core_remove_callbacks(m_core, m_cbs);
  linphone_core_unref(m_core);
  linphone_core_cbs_unref(m_cbs);
  m_core = nullptr;
  m_cbs = nullptr;
  MediaRoute::setBridgeTarget(MediaRoute::BridgeTarget());
  protectDtlsIdentity();
}

// The DTLS key of the stack is written with the default file mode; keep it
// readable by the user only (its folder is private as well).
void SipStack::protectDtlsIdentity() const {
  const QString file = dataFolder() + "/" + kDtlsIdentityFile;
  if (QFile::exists(file)) QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
