/*
 * Prepares what tests of PjsipWrapper need: a program folder with the test authority's
 * certificate, a call configuration, the wrapper with spies on its signals, and the peers it talks
 * to. CallPeers::start() brings up the peers and also installs the folder and the cipher, while
 * startedWrapper() and destroyWrapper() enclose the use of the single wrapper instance.
 */
#include "sipwrapperfixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include "testsupport.h"

// A spy records only what is emitted after its construction, so create this before the wrapper is
// initialised.
WrapperSpies::WrapperSpies(PjsipWrapper *wrapper)
    : initStatus(wrapper, &PjsipWrapper::sig_initStatus),
      callConnecting(wrapper, &PjsipWrapper::sig_callConnecting),
      callConnected(wrapper, &PjsipWrapper::sig_callConnected),
      callDisConnected(wrapper, &PjsipWrapper::sig_callDisConnected),
      callFailed(wrapper, &PjsipWrapper::sig_callFailed),
      playbackComplete(wrapper, &PjsipWrapper::sig_playbackComplete),
      callHangup(wrapper, &PjsipWrapper::sig_callHangup),
      uninitComplete(wrapper, &PjsipWrapper::sig_uninitComplete) {}

int WrapperSpies::lastFailure() const {
  return callFailed.isEmpty() ? 0 : callFailed.last().at(0).value<VOIPCALL::eAudioCallFailedErrorCode>();
}

namespace SipTest {

QString makeProgramFolderWithCa(const QString &caFile, const QString &configXml) {
  // The bundle is named where the shipped configuration names none.
  QString xml = configXml.isEmpty() ? TestSupport::shippedConfigWith("CACertificateFile", QString()) : configXml;
  // Matches only an empty element, so a configuration that already names a bundle keeps it.
  xml.replace("<CACertificateFile></CACertificateFile>", "<CACertificateFile>resource/cacert.pem</CACertificateFile>");
  const QString folder = TestSupport::makeProgramFolder(xml);
  QDir().mkpath(folder + "/resource");
  // QFile::copy() does not overwrite, so a bundle from an earlier test has to go first.
  QFile::remove(folder + "/resource/cacert.pem");
  QFile::copy(caFile, folder + "/resource/cacert.pem");
  return folder;
}

// The TURN server and user are left unset; startTurnServer() fills them in and gives the server
// the password set here.
VOIPCallConfig bridgeConfig(const QString &hostPort, const std::string &user) {
  VOIPCallConfig config;
  config.attendeePin = "4711";
  config.sipHost = hostPort.toStdString();
  config.sipUser = user;
  config.sipUserPassword = "s3cr3t-Bridge-PW";
  config.conferenceInfoKey = "K3y-0f-the-Conference";
  config.turnPassword = "turn-PW-never-logged";
  config.conferenceCode = "0042";
  config.hostCode = "17";
  config.sessionId = "meeting 123";
  config.billingCodeRequired = true;
  config.billingCode = "905";
  return config;
}

PjsipWrapper *startedWrapper(const VOIPCallConfig &config, std::unique_ptr<WrapperSpies> &spies) {
  PjsipWrapper *wrapper = PjsipWrapper::getInstance();
  spies.reset(new WrapperSpies(wrapper));
  wrapper->voipCallConfig = config;
  wrapper->voipEnabled = true;
  wrapper->audioApplicationInit();
  // wait() looks for a new signal, so it times out if the status was already emitted inside
  // audioApplicationInit(). Only an empty spy means that none came.
  if (!spies->initStatus.wait(15000) && spies->initStatus.isEmpty()) return nullptr;
  return spies->initStatus.last().at(0).toBool() ? wrapper : nullptr;
}

void destroyWrapper(PjsipWrapper *wrapper) {
  if (!wrapper) return;
  wrapper->audioApplicationDestroy();
  // Objects released with deleteLater() would otherwise live until an event loop runs, possibly
  // into the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The configuration must already hold the TURN password, since the server is started with it.
bool startTurnServer(SipPeers::PeerProcess &turn, VOIPCallConfig &config) {
  const QString sandbox = TestSupport::sandbox();
  const QString address = SipPeers::kFirstAddress;
  config.turnServer = (address + ":3478").toStdString();
  config.turnUser = "plixturn";
  if (!turn.start("turnserver",
                  {"-n", "--listening-ip=" + address, "--relay-ip=" + address, "--listening-port=3478",
                   "--lt-cred-mech", "--user=plixturn:" + QString::fromStdString(config.turnPassword),
                   "--realm=plix.test", "--no-tls", "--no-dtls", "--no-cli", "--log-file=stdout", "--simple-log",
                   "--verbose", "--userdb=" + sandbox + "/turndb", "--pidfile=" + sandbox + "/turnserver.pid"},
                  sandbox + "/turnserver.log"))
    return false;
  // Waiting with qWait() runs the event loop, which lets the output be read; looking through
  // lines() consumes nothing.
  QDeadlineTimer deadline(10000);
  while (turn.lines().filter("Total General servers").isEmpty() && !deadline.hasExpired()) QTest::qWait(50);
  return !deadline.hasExpired();
}

bool CallPeers::start(int tlsPort, int frontTcpPort, int bridgePort, int sippPort, const QString &captureDevice,
                      const QString &playbackDevice) {
  const QString sandbox = TestSupport::sandbox();
  // Comes first, since the program folder needs the authority's file and the front needs the
  // server's key.
  if (!certificates.make(sandbox + "/certificates")) return false;
  makeProgramFolderWithCa(certificates.caFile);
  SipPeers::writeToneWav(sandbox + "/bridge-tone.wav", 2000, 660, 12000);
  PjsipWrapper::setConferenceInfoCipher(SipPeers::testCipher);
  // The front starts only after the bridge has reported that it is ready.
  if (bridge.start(sandbox + "/bridge", bridgePort, sandbox + "/bridge-tone.wav", captureDevice, playbackDevice) &&
      front.start(sandbox + "/kamailio", certificates, tlsPort, frontTcpPort, bridgePort, sippPort))
    return true;
  QFile log(sandbox + "/bridge/bridge.log");
  log.open(QIODevice::ReadOnly);
  // The end of the bridge's log is printed even when it was the front that failed.
  qWarning("the peers did not start\n%s", log.readAll().right(4000).constData());
  return false;
}

}  // namespace SipTest
