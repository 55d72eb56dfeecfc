#include "fakenetworkmanager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {

const char kService[] = "org.freedesktop.NetworkManager";
const int kStartTimeoutMs = 10000;

bool serviceRegistered() {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
}

}  // namespace

void FakeNetworkManager::useSessionBusAsSystemBus() {
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
}

FakeNetworkManager::~FakeNetworkManager() { stop(); }

bool FakeNetworkManager::start(uint connectivity, uint state) {
  m_process.setProgram(QCoreApplication::applicationDirPath() + "/plix_fake_networkmanager");
  m_process.setArguments({QString::number(connectivity), QString::number(state)});
  m_process.setProcessChannelMode(QProcess::ForwardedChannels);
  m_process.start();
  if (!m_process.waitForStarted()) return false;
  return QTest::qWaitFor(serviceRegistered, kStartTimeoutMs);
}

void FakeNetworkManager::stop() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.terminate();
  m_process.waitForFinished();
  if (!QTest::qWaitFor([] { return !serviceRegistered(); }, kStartTimeoutMs))
    qWarning("The fake NetworkManager kept its bus name after it stopped");
}

void FakeNetworkManager::suspend() { ::kill(pid_t(m_process.processId()), SIGSTOP); }

void FakeNetworkManager::resume() { ::kill(pid_t(m_process.processId()), SIGCONT); }

bool FakeNetworkManager::setConnectivity(uint connectivity) {
  return setProperty("Connectivity", connectivity);
}

bool FakeNetworkManager::setState(uint state) { return setProperty("State", state); }

bool FakeNetworkManager::setProperty(const char *name, uint value) {
  QDBusMessage request = QDBusMessage::createMethodCall(
      kService, "/org/freedesktop/NetworkManager", "org.freedesktop.DBus.Properties", "Set");
  request << QString::fromLatin1(kService) << QString::fromLatin1(name)
          << QVariant::fromValue(QDBusVariant(value));
  return QDBusConnection::sessionBus().call(request).type() == QDBusMessage::ReplyMessage;
}
