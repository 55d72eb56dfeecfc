/*
 * Gives the audio tests a network, a name server, certificates and peer programs on this machine.
 * enterPrivateNetwork() has to run before threads, sockets or child processes exist, because it
 * replaces the process. Peer programs are children driven through PeerProcess, which turns their
 * standard output into lines that tests consume in order. The start functions of peers that others
 * connect to wait for a sign of readiness, such as a printed line, an open port or an answered
 * query. The name server is a thread of the test itself, sharing atomics and a mutex-guarded map
 * with it.
 */
#include "sippeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <algorithm>
#include <vector>

#include "sipfront.h"
#include "testsupport.h"

namespace SipPeers {

// True only when both addresses of the second interface exist, so false on a host without the
// private network. KamailioFront::start() relies on it to leave out addresses that could not be
// bound.
bool hasSecondInterface() {
  const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
  return addresses.contains(QHostAddress(QString(kSecondAddress))) &&
         addresses.contains(QHostAddress(QString(kSecondAddress6)));
}

namespace {

// The namespace as most home and office networks are: IPv4 and IPv6 (ULA)
// on the interface of the default routes of both families, a second
// interface of both families without a route of its own, kBridgeName for
// both addresses of the second interface and kIpv4FirstBridgeName for both
// of the first, whose IPv6 address comes last in the namespace's order of
// preference (glibc's default table with that prefix added). The
// namespace's own files name those hosts, the order and a resolver that
// answers nothing (the host's resolver is out of reach), bound over the
// system's in a mount namespace of its own; the files themselves are gone
// before the test starts.
const char kMakeNetwork[] =
    "set -e\n"
    "ip link set lo up\n"
    "ip link add plix0 type veth peer name plix1\n"
    "ip addr add 10.213.0.1/24 dev plix0\n"
    "ip -6 addr add fd00:213::1/64 dev plix0 nodad\n"
    "ip link set plix1 up\n"
    "ip link set plix0 up\n"
    "ip route add default dev plix0\n"
    "ip -6 route add default dev plix0\n"
    "ip link add plix2 type veth peer name plix3\n"
    "ip addr add 10.214.0.1/24 dev plix2\n"
    "ip -6 addr add fd00:214::1/64 dev plix2 nodad\n"
    "ip link set plix3 up\n"
    "ip link set plix2 up\n"
    "hosts=$(mktemp)\n"
    "cat /etc/hosts > \"$hosts\"\n"
    "printf '10.214.0.1 bridge.plix.test\\nfd00:214::1 bridge.plix.test\\n"
    "10.213.0.1 bridge4.plix.test\\nfd00:213::1 bridge4.plix.test\\n' >> \"$hosts\"\n"
    "mount --bind \"$hosts\" /etc/hosts\n"
    "rm -f \"$hosts\"\n"
    "order=$(mktemp)\n"
    "printf 'precedence ::1/128 50\\nprecedence ::/0 40\\nprecedence 2002::/16 30\\nprecedence ::/96 20\\n"
    "precedence ::ffff:0:0/96 10\\nprecedence fd00:213::/64 5\\n' > \"$order\"\n"
    "if [ -e /etc/gai.conf ]; then mount --bind \"$order\" /etc/gai.conf; fi\n"
    "rm -f \"$order\"\n"
    "resolver=$(mktemp)\n"
    "echo 'nameserver 127.0.0.1' > \"$resolver\"\n"
    "if [ -e /etc/resolv.conf ]; then mount --bind \"$resolver\" /etc/resolv.conf; fi\n"
    "rm -f \"$resolver\"\n"
    "exec \"$0\" \"$@\"\n";

}  // namespace

void enterPrivateNetwork(int argc, char **argv) {
  // The variable survives the exec, so the second pass through main() returns here instead of
  // nesting namespaces without end.
  if (qEnvironmentVariableIsSet("PLIX_PRIVATE_NETWORK")) return;
  setenv("PLIX_PRIVATE_NETWORK", "1", 1);
  // An unnamed namespace ends with the last process in it, whatever way the
  // test ends: nothing is left to remove.
  std::vector<char *> command = {const_cast<char *>("unshare"), const_cast<char *>("--net"),
                                 const_cast<char *>("--mount"), const_cast<char *>("--"),
                                 const_cast<char *>("sh"),      const_cast<char *>("-c"),
                                 const_cast<char *>(kMakeNetwork)};
  // For sh -c the first word after the script is $0 and the rest are $@, so the script's last line
  // runs argv[0] again with the original arguments.
  for (int i = 0; i < argc; ++i) command.push_back(argv[i]);
  command.push_back(nullptr);
  // On success execvp() does not return; the message below is reached only when unshare could not
  // be executed.
  execvp("unshare", command.data());
  std::fprintf(stderr, "network namespaces are not available; the SIP tests use the host's loopback\n");
}

std::string testCipher(std::string key, std::string text) {
  if (text.empty()) return std::string();
  unsigned char aesKey[16] = {};
  // A key of 5 characters leaves 11 zero bytes behind it; one of 20 loses its last 4.
  std::copy_n(key.begin(), std::min<size_t>(16, key.size()), aesKey);
  std::string padded = text;
  // Rounds up to whole blocks: 5 bytes become 16, 17 become 32, and 16 stay 16 without an extra
  // block.
  padded.resize((text.size() + 15) / 16 * 16, '\0');
  std::vector<unsigned char> out(padded.size() + 16);
  int length = 0, tail = 0;
  EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, aesKey, nullptr);
  // The text is already in whole blocks. With OpenSSL's own padding left on, a further block would
  // follow and the Base64 text would differ.
  EVP_CIPHER_CTX_set_padding(context, 0);
  EVP_EncryptUpdate(context, out.data(), &length, reinterpret_cast<const unsigned char *>(padded.data()),
                    static_cast<int>(padded.size()));
  EVP_EncryptFinal_ex(context, out.data() + length, &tail);
  EVP_CIPHER_CTX_free(context);
  return QByteArray(reinterpret_cast<const char *>(out.data()), length + tail).toBase64().toStdString();
}

// The sample count is an integer product cut down to whole samples: 2000 ms at 8000 Hz give 16000
// samples and 32000 bytes. The product of rate and milliseconds must fit an int, and the amplitude
// a signed 16-bit sample.
void writeToneWav(const QString &path, int milliseconds, int frequency, int amplitude, int sampleRate) {
  const int samples = sampleRate * milliseconds / 1000;
  QByteArray pcm(samples * 2, '\0');
  for (int i = 0; i < samples; ++i) {
    const auto value = static_cast<qint16>(amplitude * std::sin(2.0 * M_PI * frequency * i / sampleRate));
    qToLittleEndian<qint16>(value, pcm.data() + 2 * i);
  }
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  // The stream keeps no buffer of its own, so its numbers and the direct writes to the file land
  // in the order of the calls.
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  file.write("RIFF");
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
  // the data chunk's header, then the samples.
  out << quint32(36 + pcm.size());
  file.write("WAVEfmt ");
  // Format chunk of 16 bytes: PCM, one channel, the rate, bytes per second (16000 at 8000 Hz), 2
  // bytes per frame, 16 bits per sample.
  out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2) << quint16(2)
      << quint16(16);
  file.write("data");
  out << quint32(pcm.size());
  file.write(pcm);
}

namespace {

// Identifier, flags and four counts of two bytes each. The question's name starts right behind,
// which is also where the answer's name pointer in serve() points.
constexpr int kDnsHeaderLength = 12;
constexpr quint16 kTypeA = 1;
constexpr quint16 kTypeAaaa = 28;

// The question's name in lower case with dots, and the offset after its
// type and class; an empty name when the question cannot be read.
QByteArray questionName(const QByteArray &query, int &end) {
  QByteArray name;
  int at = kDnsHeaderLength;
  while (at < query.size()) {
    const int length = static_cast<unsigned char>(query.at(at));
    if (length == 0) {
      // Steps over the zero byte that ends the name, two bytes of type and two of class. For
      // slow.plix.test the labels start at 12, 17 and 22, the zero byte is at 27 and end becomes
      // 32.
      end = at + 5;
      return end <= query.size() ? name.toLower() : QByteArray();
    }
    // A label has at most 63 bytes; larger values mark compression pointers, which are not
    // followed here. The second check keeps the label inside the packet.
    if (length > 63 || at + 1 + length > query.size()) return QByteArray();
    if (!name.isEmpty()) name += '.';
    name += query.mid(at + 1, length);
    at += 1 + length;
  }
  return QByteArray();
}

// Network order, high byte first: 0x8480 is appended as 0x84, 0x80.
void appendShort(QByteArray &data, quint16 value) {
  data += char(value >> 8);
  data += char(value & 0xFF);
}

}  // namespace

// A std::thread that is still joinable when destroyed ends the program, so the thread is joined
// first.
SlowDnsServer::~SlowDnsServer() { stop(); }

// Call stop() before starting again: assigning a new thread over a running one would end the
// program. Returns false when an address cannot be parsed or the port cannot be bound.
bool SlowDnsServer::start(const QString &name, const QString &ipv4, const QString &ipv6, int delayMs) {
  // Lower case, because questionName() lowers the asked name too and serve() compares the bytes.
  m_name = name.toLower().toUtf8();
  // Sized before the parsing, since inet_pton() writes 4 or 16 raw bytes straight into these
  // buffers.
  m_ipv4 = QByteArray(4, '\0');
  m_ipv6 = QByteArray(16, '\0');
  if (inet_pton(AF_INET, ipv4.toUtf8().constData(), m_ipv4.data()) != 1 ||
      inet_pton(AF_INET6, ipv6.toUtf8().constData(), m_ipv6.data()) != 1)
    return false;
  m_delayMs = delayMs;
  m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    stop();
    return false;
  }
  // An earlier stop() leaves the flag set, and serve() would then return at once; so it is cleared
  // before the thread starts.
  m_stop = false;
  m_thread = std::thread([this] { serve(); });
  return true;
}

// Answers already queued keep the due time they copied; only questions that arrive afterwards
// start a new delay.
void SlowDnsServer::forgetAnswers() {
  std::lock_guard<std::mutex> lock(m_lookupMutex);
  m_lookupDone.clear();
}

// The order matters: serve() uses the socket until the join returns, so it is closed last. Answers
// still queued are dropped. A second call finds nothing to join or close.
void SlowDnsServer::stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_socket >= 0) close(m_socket);
  m_socket = -1;
}

// One loop both sends the answers that are due and reads at most one question per round, so a slow
// answer never holds up a new question.
void SlowDnsServer::serve() {
  struct Answer {
    QDeadlineTimer due;
    sockaddr_storage to;
    socklen_t toLength;
    QByteArray data;
  };
  std::vector<Answer> waiting;
  while (!m_stop) {
    pollfd readable{m_socket, POLLIN, 0};
    // The timeout bounds how late a due answer or a stop request is noticed, about 10 ms when no
    // packets arrive.
    poll(&readable, 1, 10);
    for (auto it = waiting.begin(); it != waiting.end();) {
      if (!it->due.hasExpired()) {
        ++it;
        continue;
      }
      sendto(m_socket, it->data.constData(), it->data.size(), 0, reinterpret_cast<sockaddr *>(&it->to), it->toLength);
      ++m_answers;
      it = waiting.erase(it);
    }
    if (!(readable.revents & POLLIN)) continue;
    Answer answer;
    answer.toLength = sizeof answer.to;
    char buffer[1500];
    const ssize_t length =
        recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&answer.to), &answer.toLength);
    // A failed receive gives -1, which becomes an empty query and is skipped below.
    const QByteArray query(buffer, int(std::max<ssize_t>(length, 0)));
    int end = 0;
    const QByteArray name = query.size() > kDnsHeaderLength ? questionName(query, end) : QByteArray();
    if (name.isEmpty()) continue;
    // end lies behind type and class, so the type is in the first two of the last four bytes.
    const quint16 type = quint16((quint8(query.at(end - 4)) << 8) | quint8(query.at(end - 3)));
    const bool known = name == m_name;
    const QByteArray address = !known ? QByteArray() : type == kTypeA ? m_ipv4 : type == kTypeAaaa ? m_ipv6 : QByteArray();
    // The question again, then the answer, if any, naming it by a pointer.
    answer.data = query.left(2);
    // Response, authoritative and recursion available, with the recursion desired bit copied from
    // the question and code 3 for an unknown name. With that bit set, a known name gives 0x8580
    // and an unknown one 0x8583.
    appendShort(answer.data, quint16(0x8480 | (quint8(query.at(2)) & 0x01) << 8 | (known ? 0 : 3)));
    appendShort(answer.data, 1);
    // A known name asked for another type gets no error but zero answers, meaning that the name
    // exists without such a record.
    appendShort(answer.data, address.isEmpty() ? 0 : 1);
    appendShort(answer.data, 0);
    appendShort(answer.data, 0);
    answer.data += query.mid(kDnsHeaderLength, end - kDnsHeaderLength);
    if (!address.isEmpty()) {
      // The two top bits mark a pointer; with offset 12 this is 0xC00C, the name in the question
      // copied above.
      appendShort(answer.data, quint16(0xC000 | kDnsHeaderLength));
      appendShort(answer.data, type);
      appendShort(answer.data, 1);  // IN
      // The time to live has 32 bits; this is its upper half.
      appendShort(answer.data, 0);
      appendShort(answer.data, 60);  // seconds to keep it
      appendShort(answer.data, quint16(address.size()));
      answer.data += address;
    }
    if (known) {
      ++m_questions;
      std::lock_guard<std::mutex> lock(m_lookupMutex);
      // The first question of a type starts its clock, and others share the deadline. With a delay
      // of 500 ms, questions at 0 and 200 ms are both due at 500, and one at 800 ms is due at
      // once. IPv4 and IPv6 have separate clocks.
      if (!m_lookupDone.count(type)) m_lookupDone[type] = QDeadlineTimer(m_delayMs);
      answer.due = m_lookupDone[type];
    }
    // For an unknown name the due time is still the default one, which has already expired, so the
    // next round sends the answer.
    waiting.push_back(answer);
  }
}

PeerProcess::~PeerProcess() { stop(); }

// True means only that the process was launched; whether the peer is ready must be waited for
// separately. Lines from an earlier run stay until clearLines().
bool PeerProcess::start(const QString &program, const QStringList &arguments, const QString &logFile) {
  m_process.reset(new QProcess());
  m_process->setWorkingDirectory(TestSupport::artifactsDir());
  if (logFile.isEmpty())
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  else
    m_process->setStandardErrorFile(logFile);
  QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { readOutput(); });
  SipFront::startTiedToParent(*m_process, "KILL", program, arguments);
  return m_process->waitForStarted(5000);
}

// Lines already read remain available afterwards. Without a process this does nothing, so the
// destructor may follow an explicit stop.
void PeerProcess::stop() {
  if (!m_process) return;
  SipFront::stopTied(*m_process, 3000);
  m_process.reset();
}

bool PeerProcess::isRunning() const { return m_process && m_process->state() == QProcess::Running; }

void PeerProcess::readOutput() {
  m_buffer += m_process->readAllStandardOutput();
  // Output arrives in arbitrary pieces: REA and then DY with a newline and X give the line READY,
  // while X stays buffered until its own newline comes. Decoding whole lines also keeps a
  // multi-byte character from being split.
  for (int end; (end = m_buffer.indexOf('\n')) >= 0;) {
    m_lines << QString::fromUtf8(m_buffer.left(end)).trimmed();
    m_buffer.remove(0, end + 1);
  }
}

// The search goes on behind the last match and consumes the lines it passes: after a wait for B
// that skipped A, a wait for A finds only a later one. The result is empty on timeout or when the
// peer has ended.
QString PeerProcess::waitForLine(const QString &prefix, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    for (; m_consumed < m_lines.size(); ++m_consumed) {
      if (m_lines.at(m_consumed).startsWith(prefix)) return m_lines.at(m_consumed++);
    }
    // Tested after the search, so lines already read count even with a timeout of 0 or an ended
    // peer.
    if (deadline.hasExpired() || !isRunning()) return QString();
    // Keeps the test's own timers and sockets served; the short wait on the pipe afterwards stops
    // the loop from spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_process->waitForReadyRead(20);
  }
}

int PeerProcess::waitForExit(int timeoutMs) {
  if (!m_process) return -1;
  QDeadlineTimer deadline(timeoutMs);
  while (m_process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_process->waitForFinished(20);
  }
  return m_process->state() == QProcess::NotRunning ? m_process->exitCode() : -1;
}

// Unlike stop(), this keeps the process object, so waitForExit() can still be asked afterwards.
void PeerProcess::kill() {
  if (isRunning()) {
    m_process->kill();
    m_process->waitForFinished(3000);
  }
}

void PeerProcess::send(const QString &line) {
  if (isRunning()) m_process->write((line + "\n").toUtf8());
}

// The paths are filled in even on failure, so they are usable only when the result is true. The
// unrelated authority is made only after the first step succeeded.
bool TestCertificates::make(const QString &folder) {
  SipFront::Certificates made;
  const bool ok = made.make(folder, {"127.0.0.1", kSecondAddress, kSecondAddress6, kBridgeName, kIpv4FirstBridgeName,
                                     kSlowBridgeName}) &&
                  SipFront::makeAuthority(folder, "otherca", "/CN=Unrelated Test CA");
  caFile = made.caFile;
  // Has to match the base name given to makeAuthority() above.
  otherCaFile = folder + "/otherca.pem";
  serverCertificate = made.serverCertificate;
  serverKey = made.serverKey;
  return ok;
}

bool KamailioFront::start(const QString &folder, const TestCertificates &certificates, int tlsPort, int tcpPort,
                          int bridgePort, int sippPort) {
  SipFront::Certificates front;
  front.caFile = certificates.caFile;
  front.serverCertificate = certificates.serverCertificate;
  front.serverKey = certificates.serverKey;
  SipFront::Ports ports;
  ports.tls = tlsPort;
  ports.tcp = tcpPort;
  ports.bridge = bridgePort;
  ports.sipp = sippPort;
  // IPv6 addresses go in brackets, which keeps their colons apart from a port. Without the second
  // interface no extra addresses are passed.
  const QStringList arguments = SipFront::writeKamailioSetup(
      folder, front, ports,
      hasSecondInterface() ? QStringList{kSecondAddress, QString("[%1]").arg(kSecondAddress6), kFirstAddress,
                                         QString("[%1]").arg(kFirstAddress6)}
                           : QStringList());
  return m_process.start("kamailio", arguments, folder + "/kamailio.log") &&
         SipFront::waitForFront(tlsPort, certificates.caFile, [this] { return m_process.isRunning(); });
}

namespace {

const int kBridgeStartMs = 60000;

}  // namespace

bool BridgeHelper::start(const QString &folder, int tcpPort, const QString &playFile, const QString &captureDevice,
                         const QString &playbackDevice) {
  QDir().mkpath(folder);
  QStringList arguments{"--port", QString::number(tcpPort), "--play", playFile, "--data", folder + "/"};
  // The capture device decides: without one, a playback device is ignored and the bridge uses its
  // files.
  if (!captureDevice.isEmpty()) arguments << "--capture" << captureDevice << "--playback" << playbackDevice;
  // Qualified because this class's start() hides the inherited one.
  if (!PeerProcess::start(PLIX_SIPBRIDGE_PROGRAM, arguments, folder + "/bridge.log")) return false;
  // Its SIP core starts and makes its own DTLS key before it is ready: on a
  // loaded machine that took longer than a line's usual wait. A bridge that
  // exits is seen at once.
  return !waitForLine("READY", kBridgeStartMs).isEmpty();
}

namespace {

// One call over a single TCP connection, after which sipp exits by itself; the timeout ends a
// scenario that got stuck. The extra arguments come last.
QStringList sippArguments(const QString &scenario, int port, const QStringList &extra) {
  return QStringList{"-sf", TestSupport::sourceDir() + "/tests/audio/sipp/" + scenario, "-t", "t1", "-i",
                     "127.0.0.1", "-p", QString::number(port), "-m", "1", "-nostdin", "-timeout", "20s", "-trace_err", "-trace_msg"} +
         extra;
}

}  // namespace

// Returns once the port is open, so the front can connect straight away.
bool SippPeer::serve(const QString &scenario, int port, const QStringList &extra) {
  const QString log = TestSupport::artifactsDir() + "/sipp-" + scenario + ".log";
  if (!start("sipp", sippArguments(scenario, port, extra), log)) return false;
  return SipFront::waitForPort(port, [this] { return isRunning(); }, 5000);
}

// Does not wait for the call: its outcome comes from waitForExit().
bool SippPeer::call(const QString &scenario, int localPort, int frontPort, const QStringList &extra) {
  return start("sipp", QStringList{QString("127.0.0.1:%1").arg(frontPort)} + sippArguments(scenario, localPort, extra),
               TestSupport::artifactsDir() + "/sipp-" + scenario + ".log");
}

PulseAudioServer::~PulseAudioServer() { stop(); }

bool PulseAudioServer::start(const QString &folder) {
  QDir().mkpath(folder);
  QFile config(folder + "/default.pa");
  config.open(QIODevice::WriteOnly);
  // Only the local socket is set up, so sinks and sources exist only once loadModule() has added
  // them.
  config.write("load-module module-native-protocol-unix\n");
  config.close();
  m_log = folder + "/pulseaudio.log";
  // At the information level the log names the sink of each new stream.
  if (!m_process.start("pulseaudio",
                       {"--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n", "-F", folder + "/default.pa",
                        "--log-target=stderr", "--log-level=info", "--disable-shm"},
                       m_log))
    return false;
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    QProcess info;
    info.start("pactl", {"info"});
    info.waitForFinished(3000);
    if (info.exitCode() == 0) return true;
    // A daemon that has already ended will not answer any more, so the remaining time is not
    // waited out.
    if (!m_process.isRunning()) break;
    QThread::msleep(50);
  }
  return false;
}

QStringList PulseAudioServer::playbackSinks() const {
  QFile log(m_log);
  if (!log.open(QIODevice::ReadOnly)) return {};
  // From a line such as: Created input 3 "Call" on room_sink with, this captures room_sink. It
  // needs the information level set in start().
  static const QRegularExpression created("Created input \\d+ \".*\" on (\\S+) with");
  QStringList sinks;
  for (const QString &line : QString::fromUtf8(log.readAll()).split('\n')) {
    const QRegularExpressionMatch match = created.match(line);
    if (match.hasMatch()) sinks << match.captured(1);
  }
  return sinks;
}

QString pulseDeviceProperty(const QString &kind, const QString &description) {
  // Kind sink and description Room Speaker give sink_properties='device.description="Room
  // Speaker"'. The quotes hold a description with spaces together, so it must not contain quotes
  // itself.
  return QString("%1_properties='device.description=\"%2\"'").arg(kind, description);
}

void PulseAudioServer::stop() { m_process.stop(); }

namespace {

// Runs pactl and returns its output, or nothing when it failed. The daemon
// keeps only five connections waiting to be accepted: while the program
// under test opens its own burst of them, pactl's connect is refused, and it
// connects again until the daemon takes it.
std::optional<QString> pactl(const QStringList &arguments) {
  QDeadlineTimer deadline(15000);
  for (;;) {
    QProcess tool;
    tool.start("pactl", arguments);
    tool.waitForFinished(5000);
    if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
      return QString::fromUtf8(tool.readAllStandardOutput());
    const QByteArray error = tool.readAllStandardError();
    // Only a refused connection is tried again, recognised by pactl's English message; other
    // errors end the loop at once.
    if (!error.contains("Connection failure") || deadline.hasExpired()) return std::nullopt;
    QThread::msleep(50);
  }
}

}  // namespace

int PulseAudioServer::loadModule(const QStringList &arguments) {
  const std::optional<QString> output = pactl(QStringList{"load-module"} + arguments);
  bool ok = false;
  // pactl prints the new module's index on a line of its own; text that is not a number gives -1.
  const int index = output ? output->trimmed().toInt(&ok) : -1;
  return ok ? index : -1;
}

// Tests whether the command succeeded, not what it printed: an empty output still counts as
// success.
bool PulseAudioServer::unloadModule(int index) { return bool(pactl({"unload-module", QString::number(index)})); }

// The short lists have tab-separated fields, a stream's second being the index of its device.
// Field 1 of the whole output thus belongs to the first stream; if it is 2, the name comes from
// the device line that starts with 2.
QString PulseAudioServer::deviceOfStream(const QString &kind) {
  const QStringList fields =
      pactl({"list", "short", kind == "sink" ? "sink-inputs" : "source-outputs"}).value_or(QString()).split('\t');
  if (fields.size() < 2) return QString();
  for (const QString &line : pactl({"list", "short", kind + "s"}).value_or(QString()).split('\n')) {
    const QStringList device = line.split('\t');
    if (device.size() > 1 && device.at(0) == fields.at(1)) return device.at(1);
  }
  return QString();
}

}  // namespace SipPeers
