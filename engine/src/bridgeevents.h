#pragma once

// The meeting's SIP bridge of a run on this machine (scripts/run.sh starts
// it) tells the simulated service which computer-audio calls joined and
// left the conference, as a service's own bridge does: the lines
// "JOINED <X-Conference-Info>" and "LEFT <X-Conference-Info>" on the local
// socket named by QV_BRIDGE_EVENTS. Without that variable nothing runs.

#include <string>

namespace qv {

// Starts the engine thread that reads the bridge's events (once); it
// connects again whenever the socket is not there or closes.
void startBridgeEvents();

// Applies one event line to the service; false when it names no call of a
// meeting's participant.
bool applyBridgeEvent(const std::string &line);

}  // namespace qv
