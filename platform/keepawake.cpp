#include "platform/keepawake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include "platform/platformlog.h"

namespace Platform {

namespace {

const int kInhibitCallTimeoutMs = 2000;

QDBusMessage callService(QDBusConnection bus, QDBusMessage request, QByteArray *whyNot) {
  if (!bus.isConnected()) {
    *whyNot += "no bus for " + request.service().toUtf8() + "; ";
    return QDBusMessage();
  }
  const QDBusMessage reply = bus.call(request, QDBus::Block, kInhibitCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    *whyNot += request.service().toUtf8() + ": " + reply.errorMessage().toUtf8() + "; ";
    return QDBusMessage();
  }
  return reply;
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
    const QDBusMessage reply = callService(QDBusConnection::systemBus(), request, whyNot);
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
    QDBusMessage request = message("UnInhibit");
    request << m_cookie;
    if (callService(QDBusConnection::sessionBus(), request, &whyNot).type() != QDBusMessage::ReplyMessage &&
        !whyNot.isEmpty())
      PLATFORM_LOG(3, "UnInhibit failed: %s", whyNot.constData());
  }
  QString holder() const override { return "screensaver"; }

  static std::unique_ptr<Request> take(const QString &who, const QString &why, QByteArray *whyNot) {
    QDBusMessage request = message("Inhibit");
    request << who << why;
    const QDBusMessage reply = callService(QDBusConnection::sessionBus(), request, whyNot);
    if (reply.type() != QDBusMessage::ReplyMessage) return nullptr;
    return std::make_unique<ScreenSaverRequest>(reply.arguments().first().toUInt());
  }

 private:
  static QDBusMessage message(const char *method) {
    return QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver", method);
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
