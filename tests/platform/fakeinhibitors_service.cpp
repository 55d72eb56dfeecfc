// Stand-ins for logind (its sleep inhibitor, its sleep announcement and the
// caller's session with its lock and activity) and the desktop's screen-saver
// inhibitor on a private bus, with a control object that tells tests what is
// held and makes logind announce sleep, wake-up, lock and session switches,
// and makes the inhibitors answer late, as on a loaded machine.
//   plix_fake_inhibitors [logind] [screensaver]
// Serves on the session bus, which the tests also make the system bus.
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

// Answers a call now, or after the delay the tests set: the inhibition is
// taken at once all the same, as a busy daemon takes it before its answer
// reaches the caller.
class LateAnswers {
 public:
  int delayMs = 0;

  template <typename T>
  T answer(const QDBusContext &context, const T &value) {
    if (delayMs <= 0) return value;
    context.setDelayedReply(true);
    const QDBusMessage reply = context.message().createReply(QVariant::fromValue(value));
    QTimer::singleShot(delayMs, [reply] { QDBusConnection::sessionBus().send(reply); });
    return T();
  }
};

// logind keeps an inhibition while the descriptor it handed out is open.
const char kSessionPath[] = "/org/freedesktop/login1/session/_1";

class Login1Manager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public:
  QList<int> readEnds;
  QStringList modes;  // of each read end
  QString lastRequest;
  LateAnswers late;

 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode) {
    lastRequest = QStringList{what, who, why, mode}.join('|');
    int fds[2];
    if (pipe(fds) != 0) return QDBusUnixFileDescriptor();
    readEnds << fds[0];
    modes << mode;
    QDBusUnixFileDescriptor handedOut(fds[1]);
    close(fds[1]);
    return late.answer(*this, handedOut);
  }
  QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(kSessionPath); }
};

class ScreenSaver : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  QSet<uint> cookies;
  QString lastRequest;
  LateAnswers late;

 public slots:
  uint Inhibit(const QString &application, const QString &reason) {
    lastRequest = application + '|' + reason;
    cookies << ++m_next;
    return late.answer(*this, m_next);
  }
  void UnInhibit(uint cookie) {
    cookies.remove(cookie);
    if (late.delayMs > 0) {
      setDelayedReply(true);
      const QDBusMessage reply = message().createReply();
      QTimer::singleShot(late.delayMs, [reply] { QDBusConnection::sessionBus().send(reply); });
    }
  }

 private:
  uint m_next = 41;
};

class Control : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.plix.FakeInhibitors")
 public:
  Control(Login1Manager *login1, ScreenSaver *screenSaver) : m_login1(login1), m_screenSaver(screenSaver) {}

 public slots:
  // Inhibitions still held: open descriptors and cookies not given back.
  uint Held() {
    for (int i = m_login1->readEnds.size() - 1; i >= 0; --i) {
      pollfd entry{m_login1->readEnds[i], POLLIN, 0};
      if (::poll(&entry, 1, 0) > 0 && (entry.revents & POLLHUP)) {
        close(m_login1->readEnds.takeAt(i));
        m_login1->modes.removeAt(i);
      }
    }
    return uint(m_login1->readEnds.size() + m_screenSaver->cookies.size());
  }
  // Delay inhibitions of sleep still held.
  uint HeldDelays() {
    Held();
    return uint(m_login1->modes.count("delay"));
  }
  // Inhibitions still held that are not delay locks of sleep, counted at
  // one moment: the keep-awake requests.
  uint HeldAwake() {
    const uint held = Held();
    return held - uint(m_login1->modes.count("delay"));
  }
  // logind's announcements.
  void Sleep(bool sleeping) {
    emitSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {sleeping});
  }
  void LockSession() { emitSignal(kSessionPath, "org.freedesktop.login1.Session", "Lock", {}); }
  void UnlockSession() { emitSignal(kSessionPath, "org.freedesktop.login1.Session", "Unlock", {}); }
  void SetSessionActive(bool active) { sessionPropertyChanged("Active", active); }
  // The desktop's own lock and unlock, as it tells logind.
  void SetLockedHint(bool locked) { sessionPropertyChanged("LockedHint", locked); }
  QString LastRequest() { return m_login1->lastRequest + m_screenSaver->lastRequest; }
  // Inhibit and UnInhibit answer this long after they were asked; 0 at once.
  void AnswerAfter(int delayMs) { m_login1->late.delayMs = m_screenSaver->late.delayMs = delayMs; }

 private:
  static void sessionPropertyChanged(const char *name, bool value) {
    emitSignal(kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
               {QString("org.freedesktop.login1.Session"), QVariantMap{{name, value}}, QStringList()});
  }
  static void emitSignal(const char *path, const char *interface, const char *name, const QVariantList &arguments) {
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    QDBusConnection::sessionBus().send(message);
  }

  Login1Manager *m_login1;
  ScreenSaver *m_screenSaver;
};

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  Login1Manager login1;
  ScreenSaver screenSaver;
  Control control(&login1, &screenSaver);
  QDBusConnection bus = QDBusConnection::sessionBus();
  const auto exported = QDBusConnection::ExportAllSlots;
  if (args.contains("logind") && !(bus.registerObject("/org/freedesktop/login1", &login1, exported) &&
                                   bus.registerService("org.freedesktop.login1")))
    return 1;
  if (args.contains("screensaver") && !(bus.registerObject("/org/freedesktop/ScreenSaver", &screenSaver, exported) &&
                                        bus.registerService("org.freedesktop.ScreenSaver")))
    return 1;
  if (!bus.registerObject("/fake", &control, exported) || !bus.registerService("org.plix.FakeInhibitors")) return 1;
  return app.exec();
}

#include "fakeinhibitors_service.moc"
