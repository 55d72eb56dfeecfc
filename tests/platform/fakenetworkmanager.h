#pragma once

#include <QProcess>

// Runs the fake NetworkManager (plix_fake_networkmanager) on the test's
// private session bus for as long as the object lives. Needs the DBUS flag.
class FakeNetworkManager {
 public:
  // NetworkManager's values: connectivity 1 none .. 4 full; state 70 is
  // connected globally.
  enum { ConnectivityUnknown = 0, ConnectivityNone = 1, ConnectivityFull = 4 };
  enum { StateConnectedGlobal = 70, StateDisconnected = 20 };

  // Makes the private session bus the process's system bus too; call before
  // anything in the process uses the system bus.
  static void useSessionBusAsSystemBus();

  ~FakeNetworkManager();

  // Starts the service and waits until it owns its bus name.
  bool start(uint connectivity, uint state);
  bool setConnectivity(uint connectivity);
  bool setState(uint state);
  // Freezes and thaws the service process, as a hung daemon.
  void suspend();
  void resume();
  // Stops the service and waits until its bus name is gone.
  void stop();

 private:
  bool setProperty(const char *name, uint value);

  QProcess m_process;
};
