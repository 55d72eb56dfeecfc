#pragma once

#include <QString>

#include "sippeers.h"

// The meeting's SIP bridge started the way scripts/run.sh starts it: a shell
// sources scripts/meetingbridge.sh and starts the bridge, whose address and
// authority then reach the simulated service and the program only through
// the environment (QV_SIP_HOST, PLIX_CA_FILE), before either starts.
class RunBridge {
 public:
  // False when the bridge did not come up.
  bool start();
  // The bridge's private folder.
  QString folder();
  // Asks the shell to stop the bridge; true when it said so and ended well.
  bool stop(int timeoutMs);

 private:
  SipPeers::PeerProcess m_shell;
  QString m_folder;
};
