// The meeting's SIP bridge for one run of the program on this machine (what
// scripts/run.sh starts): a certificate authority made for this run, the
// bridge program in its meeting mode (the simulated attendees' voices and
// the caller's own sound, see meetingsound.h) and kamailio as its TLS front,
// all on 127.0.0.1 with free ports, their files in the given private folder.
//
//   plix_meetingbridge --folder <folder of the current user, mode 0700>
//
// Prints, one per line, once everything answers:
//   SIP_HOST 127.0.0.1:<TLS port>     the bridge's address for the meeting service
//   CA_FILE <path>                    the authority the program is to trust
//   EVENTS <path>                     the local socket of the bridge's call events
//   READY
// Every client of the events socket (the simulated meeting service) gets
// the lines "JOINED <X-Conference-Info>" and "LEFT <X-Conference-Info>" as
// computer-audio calls join and leave the conference.
// Stops its peers and ends on SIGTERM, SIGINT, SIGHUP or when its standard
// input closes; its peers also end when it is killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSocketNotifier>
#include <cstdio>

#include "sipfront.h"

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kFrontAttempts = 5;

void say(const QString &line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

// Only a folder of the current user that no one else may enter keeps the
// authority's key to this run.
bool isPrivateFolder(const QString &folder) {
  struct stat info {};
  return !folder.isEmpty() && stat(folder.toLocal8Bit().constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// The front's ports, free a moment ago and apart from the bridge's.
bool pickFrontPorts(SipFront::Ports &ports) {
  QList<int> taken{ports.bridge};
  for (int *port : {&ports.tls, &ports.tcp}) {
    do *port = SipFront::freePort();
    while (*port != 0 && taken.contains(*port));
    if (*port == 0) return false;
    taken << *port;
  }
  return true;
}

// Reads the bridge program's lines up to READY; its port comes before.
int waitForBridgePort(QProcess &bridge) {
  int port = 0;
  QDeadlineTimer deadline(kStartTimeoutMs);
  while (!deadline.hasExpired() && bridge.state() == QProcess::Running) {
    if (bridge.canReadLine() || bridge.waitForReadyRead(100)) {
      while (bridge.canReadLine()) {
        const QByteArray line = bridge.readLine().trimmed();
        if (line.startsWith("PORT ")) port = line.mid(5).toInt();
        if (line == "READY") return port;
      }
    }
  }
  return 0;
}

class MeetingBridge {
 public:
  ~MeetingBridge() {
    SipFront::stopTied(m_front, 5000);
    SipFront::stopTied(m_bridge, 5000);
  }

  bool start(const QString &folder) {
    SipFront::Certificates certificates;
    if (!certificates.make(folder + "/certificates", {"127.0.0.1"})) return false;
    QDir().mkpath(folder + "/bridge");  // the bridge's DTLS identity is kept there
    m_bridge.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    SipFront::startTiedToParent(m_bridge, "KILL", QCoreApplication::applicationDirPath() + "/plix_sipbridge",
                                {"--port", "0", "--data", folder + "/bridge/", "--meeting"});
    SipFront::Ports ports;
    if (m_bridge.waitForStarted(5000)) ports.bridge = waitForBridgePort(m_bridge);
    if (ports.bridge == 0) {
      std::fprintf(stderr, "plix_meetingbridge: the bridge program did not start\n");
      return false;
    }
    ports.sipp = ports.bridge;  // no sipp here: the front's sipp route leads to the bridge too
    // Of the bridge's events, the calls that join and leave go to the service.
    if (!startEvents(folder + "/events")) {
      std::fprintf(stderr, "plix_meetingbridge: the events socket did not open\n");
      return false;
    }
    QObject::connect(&m_bridge, &QProcess::readyReadStandardOutput, [this] { forwardCallEvents(); });
    if (!startFront(folder + "/kamailio", certificates, ports)) {
      std::fprintf(stderr, "plix_meetingbridge: kamailio did not start (see %s/kamailio/kamailio.log)\n",
                   qPrintable(folder));
      return false;
    }
    say(QString("SIP_HOST 127.0.0.1:%1").arg(ports.tls));
    say("CA_FILE " + certificates.caFile);
    say("EVENTS " + m_events.fullServerName());
    say("READY");
    return true;
  }

 private:
  // Another program may take a port between its pick and kamailio's bind:
  // kamailio then ends, and the front starts again on other ports.
  bool startFront(const QString &folder, const SipFront::Certificates &certificates, SipFront::Ports &ports) {
    for (int attempt = 0; attempt < kFrontAttempts; ++attempt) {
      if (!pickFrontPorts(ports)) return false;
      const QStringList arguments = SipFront::writeKamailioSetup(folder, certificates, ports);
      m_front.setStandardErrorFile(folder + "/kamailio.log", QIODevice::Append);
      m_front.setStandardOutputFile(QProcess::nullDevice());
      // kamailio ends its own worker processes when it is asked to stop.
      SipFront::startTiedToParent(m_front, "TERM", "kamailio", arguments);
      if (m_front.waitForStarted(5000) &&
          SipFront::waitForFront(ports.tls, certificates.caFile,
                                 [this] { return m_front.state() == QProcess::Running; }, kStartTimeoutMs))
        return true;
      SipFront::stopTied(m_front, 5000);
    }
    return false;
  }

  bool startEvents(const QString &path) {
    m_events.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_events.listen(path)) return false;
    // The clients are the server's children until they go.
    QObject::connect(&m_events, &QLocalServer::newConnection, [this] {
      while (QLocalSocket *client = m_events.nextPendingConnection())
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    });
    return true;
  }

  void forwardCallEvents() {
    while (m_bridge.canReadLine()) {
      const QByteArray line = m_bridge.readLine();
      if (!line.startsWith("JOINED ") && !line.startsWith("LEFT ")) continue;
      for (QLocalSocket *client : m_events.findChildren<QLocalSocket *>())
        if (client->state() == QLocalSocket::ConnectedState) client->write(line);
    }
  }

  QLocalServer m_events;
  QProcess m_bridge;
  QProcess m_front;
};

int g_stopPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char byte = 0;
  (void)!write(g_stopPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char **argv) {
  // The stop signals arrive as events of the main loop (through a pipe, as
  // a handler may do little; the peers start with the default handling).
  if (pipe2(g_stopPipe, O_CLOEXEC) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);

  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const int at = arguments.indexOf("--folder");
  const QString folder =
      at > 0 && at + 1 < arguments.size() ? QFileInfo(arguments.at(at + 1)).absoluteFilePath() : QString();
  if (!isPrivateFolder(folder)) {
    std::fprintf(stderr, "usage: plix_meetingbridge --folder <a folder of the current user with mode 0700>\n");
    return 2;
  }
  MeetingBridge bridge;
  if (!bridge.start(folder)) return 1;

  QSocketNotifier stopSignal(g_stopPipe[0], QSocketNotifier::Read);
  QObject::connect(&stopSignal, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) application.quit();
  });
  return application.exec();
}
