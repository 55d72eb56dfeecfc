#pragma once

#include <QObject>
#include <QSignalSpy>
#include <memory>

#include "audio/pjsipwrapper.h"
#include "sippeers.h"

// Helpers shared by the wrapper's test programs: a program folder whose
// configuration names the test CA as its bundle, a wrapper made and connected
// the way the controller does it, and spies on its eight signals.
struct WrapperSpies {
  explicit WrapperSpies(PjsipWrapper *wrapper);
  QSignalSpy initStatus;
  QSignalSpy callConnecting;
  QSignalSpy callConnected;
  QSignalSpy callDisConnected;
  QSignalSpy callFailed;
  QSignalSpy playbackComplete;
  QSignalSpy callHangup;
  QSignalSpy uninitComplete;

  // The reason of the last sig_callFailed, or 0.
  int lastFailure() const;
};

namespace SipTest {

// Makes the sandbox program folder with the given CA file as the bundle
// "resource/cacert.pem" that the configuration names (the given configuration
// text, the shipped file when empty). A CA file that does not exist leaves the
// named bundle missing.
QString makeProgramFolderWithCa(const QString &caFile, const QString &configXml = QString());

// The configuration of a call to the TLS front on the given host and port.
VOIPCallConfig bridgeConfig(const QString &hostPort, const std::string &user = "bridge");

// Starts the wrapper's stack with the configuration and waits for the
// outcome; returns the wrapper (null when the start failed).
PjsipWrapper *startedWrapper(const VOIPCallConfig &config, std::unique_ptr<WrapperSpies> &spies);

// Tears the wrapper down as the controller does and lets it be deleted.
void destroyWrapper(PjsipWrapper *wrapper);

// Starts coturn in turn on the namespace's first address (TCP and UDP, no
// TLS) with a user for the call, and names it in config as the TURN server
// with that user (the password is config's); false when it did not start.
bool startTurnServer(SipPeers::PeerProcess &turn, VOIPCallConfig &config);

// The far end of a call in the sandbox: test certificates with the program
// folder trusting their CA, the program's string cipher as the tests know
// it, and the bridge helper (playing a tone, or on the given sound devices)
// behind the kamailio TLS front.
struct CallPeers {
  SipPeers::TestCertificates certificates;
  SipPeers::BridgeHelper bridge;
  SipPeers::KamailioFront front;
  // False, with the reason on standard error, when a peer did not start.
  bool start(int tlsPort, int frontTcpPort, int bridgePort, int sippPort, const QString &captureDevice = QString(),
             const QString &playbackDevice = QString());
};

}  // namespace SipTest
