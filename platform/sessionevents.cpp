/*
 * Turns logind's D-Bus signals into Qt signals and manages the descriptor that delays sleep. The
 * constructor subscribes first and then takes the delay; an announced sleep is passed on, and the
 * owner answers with sleepMayGoOn(). Waking takes a new delay before resumed() goes out. Lock and
 * activity reports are compared with the stored state, so repeats are not emitted.
 */
#include "platform/sessionevents.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>

#include "platform/platformlog.h"

namespace Platform {

namespace {

const char kLogind[] = "org.freedesktop.login1";
const char kManagerPath[] = "/org/freedesktop/login1";
const char kManager[] = "org.freedesktop.login1.Manager";
const char kSession[] = "org.freedesktop.login1.Session";
// Calls block the calling thread for up to this long; the constructor makes two, so it can wait
// about 4 seconds when logind does not answer.
const int kLogindCallTimeoutMs = 2000;

// D-Bus signals reach Qt slots only by their signature.
bool listen(const QString &path, const QString &interface, const QString &name, QObject *receiver,
            const char *slot) {
  return QDBusConnection::systemBus().connect(kLogind, path, interface, name, receiver, slot);
}

// Returns an empty path when the call fails or the process belongs to no session; the constructor
// then follows sleep only.
QString ownSessionPath() {
  QDBusMessage request = QDBusMessage::createMethodCall(kLogind, kManagerPath, kManager, "GetSessionByPID");
  // The method takes an unsigned 32-bit argument; passing the pid as a plain int would send
  // another D-Bus type.
  request << uint(getpid());
  const QDBusMessage reply = QDBusConnection::systemBus().call(request, QDBus::Block, kLogindCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return QString();
  return qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
}

}  // namespace

// logind delays sleep while the descriptor it handed out is open.
class SessionEvents::DelayLock {
 public:
  explicit DelayLock(QDBusUnixFileDescriptor fd) : m_fd(std::move(fd)) {}

 private:
  QDBusUnixFileDescriptor m_fd;
};

SessionEvents::SessionEvents(QObject *parent) : QObject(parent) {
  if (!QDBusConnection::systemBus().isConnected()) {
    logUnavailableOnce("Following sleep and session events", "no system bus");
    return;
  }
  listen(kManagerPath, kManager, "PrepareForSleep", this, SLOT(onPrepareForSleep(bool)));
  const QString session = ownSessionPath();
  if (!session.isEmpty()) {
    listen(session, kSession, "Lock", this, SLOT(onLock()));
    listen(session, kSession, "Unlock", this, SLOT(onUnlock()));
    listen(session, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
           SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
  }
  takeSleepDelay();
}

// Defined here because destroying m_delay needs the complete DelayLock type. A delay still held is
// given back at this point.
SessionEvents::~SessionEvents() = default;

// Does nothing while a delay is held, so it can be called after each wake-up even if the owner
// never released the last one. On failure m_delay stays null and sleep is simply not delayed.
void SessionEvents::takeSleepDelay() {
  if (m_delay) return;
  QDBusMessage request = QDBusMessage::createMethodCall(kLogind, kManagerPath, kManager, "Inhibit");
  request << QString("sleep") << QString("PlixConference") << QString("Leaving the meeting before sleep")
          << QString("delay");
  const QDBusMessage reply = QDBusConnection::systemBus().call(request, QDBus::Block, kLogindCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().first());
  if (fd.isValid()) m_delay = std::make_unique<DelayLock>(fd);
}

bool SessionEvents::holdsSleepDelay() const { return m_delay != nullptr; }

void SessionEvents::sleepMayGoOn() {
  // Without the announcement check, a late call after waking would drop the delay meant for the
  // next sleep.
  if (m_sleepAnnounced) m_delay.reset();
}

void SessionEvents::onPrepareForSleep(bool sleeping) {
  // Set before the signal goes out, so a directly connected slot may call sleepMayGoOn() at once.
  m_sleepAnnounced = sleeping;
  if (sleeping) {
    emit goingToSleep();
    return;
  }
  takeSleepDelay();
  emit resumed();
}

void SessionEvents::onLock() { setLocked(true); }

void SessionEvents::onUnlock() { setLocked(false); }

void SessionEvents::setLocked(bool nowLocked) {
  // Lock followed by LockedHint=true arrives here twice with true; the second call returns, so
  // locked() is emitted once.
  if (nowLocked == m_locked) return;
  m_locked = nowLocked;
  if (nowLocked)
    emit locked();
  else
    emit unlocked();
}

void SessionEvents::onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                               const QStringList &) {
  if (interface != QLatin1String(kSession)) return;
  // A desktop that locks by itself (its shortcut, or after idle time) tells
  // logind with the hint; a lock that logind asked for ends in it too.
  if (changed.contains("LockedHint")) setLocked(changed.value("LockedHint").toBool());
  // The signal carries only properties that changed. A missing one must not be read as false,
  // which would report a switch away from the session.
  if (!changed.contains("Active")) return;
  const bool active = changed.value("Active").toBool();
  if (active == m_active) return;
  m_active = active;
  emit sessionActiveChanged(active);
}

}  // namespace Platform
