#pragma once

#include <QDBusMessage>
#include <QProcess>
#include <QStringList>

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

// Runs the stand-ins for logind and the screen-saver inhibitor
// (plix_fake_inhibitors) on the test's private session bus for as long as
// the object lives, and makes logind announce what the tests ask. Needs the
// DBUS flag and, for logind, FakeNetworkManager::useSessionBusAsSystemBus().
class FakeLogind {
 public:
  ~FakeLogind();
  // services: "logind" and/or "screensaver".
  bool start(const QStringList &services = {"logind"});
  void stop();

  // Inhibitions still held, and of them the delay locks of sleep.
  uint held();
  uint heldDelays();
  // Inhibitions held other than the delay locks, in one reading.
  uint heldAwake();
  QString lastRequest();
  // The inhibitors take what is asked at once but answer after delayMs.
  void answerAfter(int delayMs);
  void announceSleep(bool sleeping);
  // logind's Lock and Unlock signals.
  void lockSession(bool locked);
  // The desktop's own lock: the session's "LockedHint".
  void setLockedHint(bool locked);
  void setSessionActive(bool active);

 private:
  QDBusMessage call(const char *method, const QVariantList &arguments = {});

  QProcess m_process;
};
