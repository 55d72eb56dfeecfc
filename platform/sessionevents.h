#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace Platform {

// What happens to the user's login session around the program: the computer
// about to sleep and back, the session locked and unlocked, and the session
// switched away from the screen and back. Follows logind on the system bus
// (DBUS_SYSTEM_BUS_ADDRESS when set): the manager's PrepareForSleep, and
// Lock, Unlock and the "LockedHint" and "Active" properties of the
// program's own session. A lock is told once, whether logind asked for it
// (Lock, then the desktop's hint) or the desktop locked by itself (the hint
// alone); the same for the unlock.
// While it holds logind's delay lock, the computer waits (at most logind's
// InhibitDelayMaxSec) after announcing sleep, so the program can leave a
// meeting first; the owner gives the lock back with sleepMayGoOn() and it
// is taken again after the wake-up. Without logind nothing is reported.
// GUI thread; one owner.
class SessionEvents : public QObject {
  Q_OBJECT
 public:
  explicit SessionEvents(QObject *parent = nullptr);
  ~SessionEvents() override;

  // Whether logind's delay lock is held now.
  bool holdsSleepDelay() const;
  // Gives the delay lock back: the computer may go to sleep now. Only while
  // a sleep is announced: after the wake-up the lock is the next sleep's.
  void sleepMayGoOn();

 signals:
  void goingToSleep();
  void resumed();
  void locked();
  void unlocked();
  void sessionActiveChanged(bool active);

 private slots:
  void onPrepareForSleep(bool sleeping);
  void onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &);
  void onLock();
  void onUnlock();

 private:
  void takeSleepDelay();
  void setLocked(bool nowLocked);

  class DelayLock;
  std::unique_ptr<DelayLock> m_delay;
  bool m_sleepAnnounced = false;
  bool m_active = true;
  bool m_locked = false;
};

}  // namespace Platform
