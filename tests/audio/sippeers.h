#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Real SIP peers for the audio tests, all on loopback inside a network
// namespace of the test's own: a TLS front (kamailio) before a bridge
// helper (a second liblinphone core) or sipp, a private PulseAudio daemon,
// and a test certificate authority.
namespace SipPeers {

// Runs the test program again inside a new network namespace, dual-stack
// as most networks are: the loopback and two veth pairs up, the first
// (kFirstAddress and kFirstAddress6) with the default routes of IPv4 and
// IPv6, the second with kSecondAddress and kSecondAddress6; kBridgeName
// names both addresses of the second, kIpv4FirstBridgeName both of the
// first. So the SIP stack sees a network while no packet can leave the
// namespace. Call first in main(); returns only in the re-run program (or
// when namespaces are not available).
void enterPrivateNetwork(int argc, char **argv);

// The namespace's addresses and names. The TLS front listens on all of
// them too, and the test certificate names them. The system prefers
// kBridgeName's IPv6 address and kIpv4FirstBridgeName's IPv4 one.
constexpr char kFirstAddress[] = "10.213.0.1";
constexpr char kFirstAddress6[] = "fd00:213::1";
constexpr char kSecondAddress[] = "10.214.0.1";
constexpr char kSecondAddress6[] = "fd00:214::1";
constexpr char kBridgeName[] = "bridge.plix.test";
constexpr char kIpv4FirstBridgeName[] = "bridge4.plix.test";
// Named by no file: only a SlowDnsServer answers for it.
constexpr char kSlowBridgeName[] = "slow.plix.test";
bool hasSecondInterface();

// The program's string cipher as the tests know it (Base64 of AES-128-ECB
// over the zero-padded text, the key cut or zero-padded to 16 bytes).
std::string testCipher(std::string key, std::string text);

// Writes a 16-bit mono PCM WAV of a sine tone (amplitude 0 gives silence).
void writeToneWav(const QString &path, int milliseconds, int frequency = 440, int amplitude = 12000,
                  int sampleRate = 8000);

// The namespace's resolver (127.0.0.1 port 53), slow for one name: it knows
// that name with an IPv4 and an IPv6 address, which it takes delayMs to
// look up, as a caching resolver before a slow server does: the first
// question about an address type is answered after the delay, as are those
// asked meanwhile; later ones at once, until the answers are forgotten.
// Other names get "no such name" at once. Answers on a thread of its own,
// whatever the test's thread is doing.
class SlowDnsServer {
 public:
  ~SlowDnsServer();
  bool start(const QString &name, const QString &ipv4, const QString &ipv6, int delayMs);
  void stop();
  // Questions about the name received, and answers about it sent, so far.
  int questions() const { return m_questions.load(); }
  int answers() const { return m_answers.load(); }
  // The next questions are looked up again (slowly).
  void forgetAnswers();

 private:
  void serve();
  QByteArray m_name;
  QByteArray m_ipv4;  // the addresses in network order
  QByteArray m_ipv6;
  int m_delayMs = 0;
  int m_socket = -1;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_questions{0};
  std::atomic<int> m_answers{0};
  std::mutex m_lookupMutex;
  std::map<quint16, QDeadlineTimer> m_lookupDone;  // by address type; guarded by m_lookupMutex
};

// A peer program whose output lines can be waited for. It dies with the
// test process (parent-death signal), also when the test crashes.
class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess();
  bool start(const QString &program, const QStringList &arguments, const QString &logFile = QString());
  void stop();
  bool isRunning() const;
  // Waits until a line starting with prefix has been printed; returns it.
  QString waitForLine(const QString &prefix, int timeoutMs = 10000);
  void send(const QString &line);
  // Waits for the program to end; its exit code, or -1 when it did not end.
  int waitForExit(int timeoutMs = 15000);
  void kill();
  QStringList lines() const { return m_lines; }
  void clearLines() { m_lines.clear(); m_consumed = 0; }

 private:
  void readOutput();
  std::unique_ptr<QProcess> m_process;
  QByteArray m_buffer;
  QStringList m_lines;
  int m_consumed = 0;
};

// A test CA and a server certificate for 127.0.0.1 (IP and DNS names, as
// mbedTLS matches an IP address against DNS names), plus an unrelated CA.
struct TestCertificates {
  QString caFile;
  QString otherCaFile;
  QString serverCertificate;
  QString serverKey;
  bool make(const QString &folder);
};

// kamailio as the TLS front: TLS on tlsPort, forwarding over TCP to the
// bridge helper, or to sipp for requests to the user "sipp", with
// record-routing so that every in-dialog request stays on TLS.
class KamailioFront {
 public:
  bool start(const QString &folder, const TestCertificates &certificates, int tlsPort, int tcpPort,
             int bridgePort, int sippPort);
  void stop() { m_process.stop(); }

 private:
  PeerProcess m_process;
};

// The bridge helper program (tools/sipbridge/sipbridge.cpp); with device names,
// it captures from and plays on those sound devices instead of files.
class BridgeHelper : public PeerProcess {
 public:
  bool start(const QString &folder, int tcpPort, const QString &playFile, const QString &captureDevice = QString(),
             const QString &playbackDevice = QString());
};

// sipp over TCP with one of the scenarios in tests/audio/sipp: as a
// server on port (behind the TLS front), or as a client of the front.
class SippPeer : public PeerProcess {
 public:
  bool serve(const QString &scenario, int port, const QStringList &extra = {});
  bool call(const QString &scenario, int localPort, int frontPort, const QStringList &extra = {});
};

// The module argument that names a PulseAudio sink or source ("sink" or
// "source") as the sound system shows it.
QString pulseDeviceProperty(const QString &kind, const QString &description);

// A private PulseAudio daemon with named null sinks and virtual sources.
class PulseAudioServer {
 public:
  ~PulseAudioServer();
  bool start(const QString &folder);
  void stop();
  // Returns the module index, or -1.
  int loadModule(const QStringList &arguments);
  bool unloadModule(int index);
  // The name of the sink ("sink") or source ("source") that the first
  // playback or recording stream of the daemon runs on; empty without one.
  static QString deviceOfStream(const QString &kind);
  // The sinks of every playback stream the daemon created so far, in order,
  // as its log tells: also a stream that ended before anyone looked.
  QStringList playbackSinks() const;

 private:
  PeerProcess m_process;
  QString m_log;
};

}  // namespace SipPeers
