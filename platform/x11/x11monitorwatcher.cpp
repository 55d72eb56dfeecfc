#include "platform/x11/x11monitorwatcher_p.h"

#include <xcb/randr.h>

#include <QSocketNotifier>
#include <QTimer>

#include "platform/platformlog.h"
#include "platform/x11/x11connection_p.h"

namespace Platform {

namespace {

// The size of a GetMonitors reply's fixed part; the monitors follow it.
const int kReplyHeaderSize = 32;
// Where the part that describes the monitors starts: after the reply's
// sequence number, length and time stamp.
const int kMonitorCountOffset = 12;

}  // namespace

X11MonitorWatcher *X11MonitorWatcher::create(QObject *parent, int pollMs) {
  QByteArray error;
  std::unique_ptr<X11Connection> connection = X11Connection::open(&error);
  uint8_t eventBase = 0;
  if (!connection || !hasRandr15(connection->connection(), &eventBase)) {
    PLATFORM_LOG(2, "Monitor changes are not watched: %s",
                 connection ? "the X server lacks RandR 1.5" : error.constData());
    return nullptr;
  }
  xcb_randr_select_input(connection->connection(), connection->root(),
                         XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                             XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
  return new X11MonitorWatcher(std::move(connection), eventBase, pollMs, parent);
}

X11MonitorWatcher::X11MonitorWatcher(std::unique_ptr<X11Connection> connection, uint8_t randrEventBase,
                                     int pollMs, QObject *parent)
    : MonitorWatcher(parent), m_x11(std::move(connection)), m_randrEventBase(randrEventBase) {
  m_seen = monitorBytes();
  m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x11->connection()), QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &X11MonitorWatcher::readEvents);
  m_poll = new QTimer(this);
  connect(m_poll, &QTimer::timeout, this, &X11MonitorWatcher::compare);
  m_poll->start(pollMs);
  readEvents();  // notices read along with the first reply wait in xcb's queue
}

X11MonitorWatcher::~X11MonitorWatcher() {
  delete m_notifier;  // before the connection closes its socket
}

void X11MonitorWatcher::readEvents() {
  if (takeEvents()) compare();
}

// Empties the connection's event queue; true when a RandR notice was in it.
bool X11MonitorWatcher::takeEvents() {
  bool randrNotice = false;
  while (xcb_generic_event_t *event = xcb_poll_for_event(m_x11->connection())) {
    const XcbReply<xcb_generic_event_t> owned(event);
    const int type = event->response_type & 0x7f;
    randrNotice = randrNotice || type == m_randrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                  type == m_randrEventBase + XCB_RANDR_NOTIFY;
  }
  if (xcb_connection_has_error(m_x11->connection()) && m_poll->isActive()) {
    PLATFORM_LOG(3, "Monitor watch stopped: the X server went away");
    m_notifier->setEnabled(false);
    m_poll->stop();
  }
  return randrNotice;
}

void X11MonitorWatcher::compare() {
  QByteArray now = monitorBytes();
  // Notices that came before the answer are answered by it; later ones wake
  // the notifier again.
  takeEvents();
  if (now.isNull() || now == m_seen) return;
  m_seen = std::move(now);
  emit sig_monitorsChanged();
}

// The monitors as the server describes them (names as atoms, geometry,
// primary flag, outputs); null when the server did not answer.
QByteArray X11MonitorWatcher::monitorBytes() {
  xcb_connection_t *c = m_x11->connection();
  const auto reply = takeReply(xcb_randr_get_monitors_reply, c, xcb_randr_get_monitors(c, m_x11->root(), 1));
  if (!reply) return QByteArray();
  const char *start = reinterpret_cast<const char *>(reply.get());
  return QByteArray(start + kMonitorCountOffset, kReplyHeaderSize - kMonitorCountOffset + int(reply->length) * 4);
}

}  // namespace Platform
