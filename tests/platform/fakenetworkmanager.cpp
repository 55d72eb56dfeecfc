/*
 * Runs two helper programs as child processes and steers them over the session bus, so that tests
 * can play the system's network and login daemons. Starting waits until the helper can be reached
 * on the bus, because a started process has not yet registered anything. After that each request
 * is a blocking call, and its effect is in place in the helper when the call returns, unless the
 * call failed. The destructors stop the processes.
 */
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

// Asks the bus daemon, not the service, so a suspended service still counts as registered.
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
  // Lets the destructor follow an explicit stop() without doing anything.
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.terminate();
  m_process.waitForFinished();
  // The bus drops the name only once it notices the closed connection, which can be after the
  // process has ended.
  if (!QTest::qWaitFor([] { return !serviceRegistered(); }, kStartTimeoutMs))
    qWarning("The fake NetworkManager kept its bus name after it stopped");
}

// The stopped process keeps its bus name but answers nothing, so callers run into their timeouts.
// It does not act on terminate() either until it is continued, so call resume() before stop().
void FakeNetworkManager::suspend() { ::kill(pid_t(m_process.processId()), SIGSTOP); }

void FakeNetworkManager::resume() { ::kill(pid_t(m_process.processId()), SIGCONT); }

bool FakeNetworkManager::setConnectivity(uint connectivity) {
  return setProperty("Connectivity", connectivity);
}

bool FakeNetworkManager::setState(uint state) { return setProperty("State", state); }

bool FakeNetworkManager::setProperty(const char *name, uint value) {
  QDBusMessage request = QDBusMessage::createMethodCall(
      kService, "/org/freedesktop/NetworkManager", "org.freedesktop.DBus.Properties", "Set");
  // Set takes its value as a D-Bus variant; without the QDBusVariant wrapper a plain number would
  // be sent and the signature would not match.
  request << QString::fromLatin1(kService) << QString::fromLatin1(name)
          << QVariant::fromValue(QDBusVariant(value));
  return QDBusConnection::sessionBus().call(request).type() == QDBusMessage::ReplyMessage;
}

FakeLogind::~FakeLogind() { stop(); }

QDBusMessage FakeLogind::call(const char *method, const QVariantList &arguments) {
  QDBusMessage request =
      QDBusMessage::createMethodCall("org.plix.FakeInhibitors", "/fake", "org.plix.FakeInhibitors", method);
  request.setArguments(arguments);
  return QDBusConnection::sessionBus().call(request);
}

bool FakeLogind::start(const QStringList &services) {
  m_process.setProgram(QCoreApplication::applicationDirPath() + "/plix_fake_inhibitors");
  m_process.setArguments(services);
  m_process.setProcessChannelMode(QProcess::ForwardedChannels);
  m_process.start();
  // The helper registers its control object after the requested services, so the first answer to
  // Held means that those are up too.
  return m_process.waitForStarted() &&
         QTest::qWaitFor([this] { return call("Held").type() == QDBusMessage::ReplyMessage; }, kStartTimeoutMs);
}

void FakeLogind::stop() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.terminate();
  m_process.waitForFinished();
}

uint FakeLogind::held() { return call("Held").arguments().value(0).toUInt(); }

uint FakeLogind::heldDelays() { return call("HeldDelays").arguments().value(0).toUInt(); }

uint FakeLogind::heldAwake() { return call("HeldAwake").arguments().value(0).toUInt(); }

QString FakeLogind::lastRequest() { return call("LastRequest").arguments().value(0).toString(); }

void FakeLogind::answerAfter(int delayMs) { call("AnswerAfter", {delayMs}); }

void FakeLogind::announceSleep(bool sleeping) { call("Sleep", {sleeping}); }

void FakeLogind::lockSession(bool locked) { call(locked ? "LockSession" : "UnlockSession"); }

void FakeLogind::setLockedHint(bool locked) { call("SetLockedHint", {locked}); }

void FakeLogind::setSessionActive(bool active) { call("SetSessionActive", {active}); }
