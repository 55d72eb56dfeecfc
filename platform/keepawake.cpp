#include "platform/keepawake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

#include "platform/platformlog.h"

namespace Platform {

namespace {

const int kInhibitCallTimeoutMs = 2000;
// How often a waiting hold() looks whether the answer is in.
const int kAnswerPollMs = 5;

bool answered(const QDBusMessage &request, const QDBusMessage &reply, QByteArray *whyNot) {
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) return true;
  *whyNot += request.service().toUtf8() + ": " + reply.errorMessage().toUtf8() + "; ";
  return false;
}

QDBusMessage callService(QDBusConnection bus, QDBusMessage request, QByteArray *whyNot) {
  if (!bus.isConnected()) {
    *whyNot += "no bus for " + request.service().toUtf8() + "; ";
    return QDBusMessage();
  }
  const QDBusMessage reply = bus.call(request, QDBus::Block, kInhibitCallTimeoutMs);
  return answered(request, reply, whyNot) ? reply : QDBusMessage();
}

// Asks a service for an inhibition and waits for its answer as long as
// callService() does, without running the event loop. A busy service may
// take the inhibition and answer only after that: the caller has counted the
// request as not held by then, so the late answer goes to giveBack, which
// returns what the service took. The bus's own limit ends a call that is
// never answered. giveBack runs on the calling thread's event loop, possibly
// after the caller is gone.
QDBusMessage askForInhibition(QDBusConnection bus, const QDBusMessage &request,
                              std::function<void(const QDBusMessage &)> giveBack, QByteArray *whyNot) {
  if (!bus.isConnected()) {
    *whyNot += "no bus for " + request.service().toUtf8() + "; ";
    return QDBusMessage();
  }
  const QDBusPendingCall pending = bus.asyncCall(request);
  QElapsedTimer waited;
  waited.start();
  while (!pending.isFinished() && !waited.hasExpired(kInhibitCallTimeoutMs)) QThread::msleep(kAnswerPollMs);
  if (pending.isFinished()) return answered(request, pending.reply(), whyNot) ? pending.reply() : QDBusMessage();

  *whyNot += request.service().toUtf8() + ": no answer in time; ";
  auto *watcher = new QDBusPendingCallWatcher(pending);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [giveBack, service = request.service()](QDBusPendingCallWatcher *late) {
                     const QDBusMessage reply = late->reply();
                     if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                       giveBack(reply);
                       PLATFORM_LOG(2, "Gave back what %s granted after the wait", service.toUtf8().constData());
                     }
                     late->deleteLater();
                   });
  return QDBusMessage();
}

}  // namespace

// One held request and how to give it back.
class KeepAwake::Request {
 public:
  virtual ~Request() = default;
  virtual QString holder() const = 0;
};

namespace {

// logind keeps the inhibition while the descriptor it handed out is open.
class LogindRequest : public KeepAwake::Request {
 public:
  explicit LogindRequest(QDBusUnixFileDescriptor fd) : m_fd(std::move(fd)) {}
  QString holder() const override { return "logind"; }

  static std::unique_ptr<Request> take(const QString &who, const QString &why, QByteArray *whyNot) {
    QDBusMessage request = QDBusMessage::createMethodCall(
        "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit");
    request << QString("sleep:idle") << who << why << QString("block");
    // Dropping a late answer closes its descriptor, which ends that inhibition.
    const QDBusMessage reply =
        askForInhibition(QDBusConnection::systemBus(), request, [](const QDBusMessage &) {}, whyNot);
    if (reply.type() != QDBusMessage::ReplyMessage) return nullptr;
    const QDBusUnixFileDescriptor fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().first());
    if (!fd.isValid()) {
      *whyNot += "logind gave no descriptor; ";
      return nullptr;
    }
    return std::make_unique<LogindRequest>(fd);
  }

 private:
  QDBusUnixFileDescriptor m_fd;  // closed with the request
};

// The screen-saver inhibitor keeps the inhibition until UnInhibit with its cookie.
class ScreenSaverRequest : public KeepAwake::Request {
 public:
  explicit ScreenSaverRequest(uint cookie) : m_cookie(cookie) {}
  ~ScreenSaverRequest() override {
    QByteArray whyNot;
    if (callService(QDBusConnection::sessionBus(), unInhibit(m_cookie), &whyNot).type() !=
            QDBusMessage::ReplyMessage &&
        !whyNot.isEmpty())
      PLATFORM_LOG(3, "UnInhibit failed: %s", whyNot.constData());
  }
  QString holder() const override { return "screensaver"; }

  static std::unique_ptr<Request> take(const QString &who, const QString &why, QByteArray *whyNot) {
    QDBusMessage request = message("Inhibit");
    request << who << why;
    const auto giveBack = [](const QDBusMessage &late) {
      QDBusConnection::sessionBus().call(unInhibit(late.arguments().first().toUInt()), QDBus::NoBlock);
    };
    const QDBusMessage reply = askForInhibition(QDBusConnection::sessionBus(), request, giveBack, whyNot);
    if (reply.type() != QDBusMessage::ReplyMessage) return nullptr;
    return std::make_unique<ScreenSaverRequest>(reply.arguments().first().toUInt());
  }

 private:
  static QDBusMessage message(const char *method) {
    return QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver", method);
  }
  static QDBusMessage unInhibit(uint cookie) {
    QDBusMessage request = message("UnInhibit");
    request << cookie;
    return request;
  }
  uint m_cookie;
};

}  // namespace

KeepAwake::KeepAwake(const QString &who) : m_who(who) {}

KeepAwake::~KeepAwake() = default;

bool KeepAwake::hold(const QString &why) {
  if (m_request) return true;
  QByteArray whyNot;
  m_request = LogindRequest::take(m_who, why, &whyNot);
  if (!m_request) m_request = ScreenSaverRequest::take(m_who, why, &whyNot);
  if (!m_request) {
    logUnavailableOnce("Keeping the computer awake", whyNot.constData());
    return false;
  }
  PLATFORM_LOG(2, "Kept awake by %s", m_request->holder().toUtf8().constData());
  return true;
}

void KeepAwake::release() {
  if (!m_request) return;
  PLATFORM_LOG(2, "Released the request of %s", m_request->holder().toUtf8().constData());
  m_request.reset();
}

bool KeepAwake::isHeld() const { return bool(m_request); }

QString KeepAwake::holder() const { return m_request ? m_request->holder() : QString("none"); }

}  // namespace Platform
