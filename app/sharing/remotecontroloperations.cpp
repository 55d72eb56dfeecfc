/*
 * Carries remote control between the engine and this desktop. remoteCtrlInit fills the
 * configuration with the meeting's texts and three static callbacks; the engine calls these on its
 * own threads, and they emit signals whose slots run on the GUI thread. There, input records are
 * injected into the shared window or monitor, and errors are sorted into two signals. m_receiving
 * gates the injection: it is set by an incoming init and cleared first thing at uninit, so records
 * that arrive late are dropped.
 */
#include "sharing/remotecontroloperations.h"

#include <QFutureWatcher>
#include <QSettings>
#include <cstring>
#include <memory>

#include "shell/credentialfield.h"
#include "shell/inputinjection.h"
#include "shell/monitorinfoworker.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/sharedwindowinfo.h"
#include "shell/writelog.h"
#include "sharing/monitorwin.h"
#include "sharing/remoteinterface.h"

namespace {

// The first channel of the meeting, unless later entries of type 1 exist:
// then the last of those.
const MessagingChannelInfo *chosenChannel(const ConferenceInfo &info) {
  // Entries of types 1, 2, 1 give the third, types 2, 3 give the first, and an empty list gives
  // null. The pointer refers into info and is good only while its channel list is unchanged.
  const MessagingChannelInfo *chosen = info.channels.empty() ? nullptr : &info.channels.front();
  for (const MessagingChannelInfo &channel : info.channels)
    if (channel.type == 1) chosen = &channel;
  return chosen;
}

const char *errorKindName(int kind) {
  switch (kind) {
    case 17: return "REMOTE_CTRL_EVENT_SENT";
    case 18: return "REMOTE_CTRL_EVENT_FAILED";
    case 19: return "REMOTE_CTRL_DOWNLOAD_FAILED";
    default: return "REMOTE_CTRL_UNKNOWN_ERROR";
  }
}

// The watcher of a finished call goes with the event loop.
void releaseWatcher(QObject *watcher) {
  // The slots pass sender(), which is null when a slot is called directly. Deletion is deferred
  // because the watcher is still emitting the signal that led here.
  if (watcher) watcher->deleteLater();
}

}  // namespace

RemoteControlOperations::RemoteControlOperations(QObject *controller, Platform::InputInjector *injector)
    : QObject(controller), m_interface(std::make_unique<RemoteInterface>()), m_injector(injector) {
  // Queued delivery copies the arguments into an event, for which Qt has to know their types.
  qRegisterMetaType<RemoteCtrlEvents>("RemoteCtrlEvents");
  qRegisterMetaType<RemoteCtrlAPIResponse>("RemoteCtrlAPIResponse");
  qRegisterMetaType<RemoteCtrlStatistics>("RemoteCtrlStatistics");
  m_interface->Init();
  // The emitting engine thread waits until the slot has returned, so one thread's records are
  // handled one at a time and in order. Emitting these signals on the GUI thread itself would
  // deadlock.
  const auto blocking = Qt::BlockingQueuedConnection;
  using R = RemoteControlOperations;
  connect(this, &R::HTTPError, this, &R::OnRemoteCtrlHTTPError, blocking);
  connect(this, &R::RemoteCtrlStatsReceived, this, &R::sig_uploadRemoteStat, blocking);
  connect(this, &R::RemoteCtrlEventReceived, this, &R::OnRemoteCtrlEventReceived, blocking);
}

// Nothing the remote side pressed stays down after the program.
RemoteControlOperations::~RemoteControlOperations() {
  if (m_input) m_input->releaseHeldInput();
}

void RemoteControlOperations::remoteCtrlInit(pConferenceInfo info, QMap<QString, QString>, bool incoming) {
  // Starts from a blank configuration, so no text of an earlier meeting survives when info is null
  // or has no channel.
  m_config = RemoteCtrlConfig();
  if (info) {
    m_config.displayName = info->user.firstName + " " + info->user.lastName;
    m_config.userId = std::to_string(info->self.participantId);
    m_config.meetingId = info->meetingId;
    m_config.participantNumber = std::to_string(info->properties.meetingNumericId);
    m_config.remoteControlText = info->remoteControlText[0];
    if (const MessagingChannelInfo *channel = chosenChannel(*info)) {
      // Position i takes the channel text numbered texts[i]: channelText[1] gets text 2 and
      // channelText[4] gets text 8. Text 1 is not used.
      const int texts[] = {0, 2, 3, 4, 8, 5, 6, 7};
      for (int i = 0; i < 8; ++i) m_config.channelText[i] = channel->text[texts[i]];
    }
    m_viewerType = QString::fromStdString(info->remoteControlText[1]).contains("win", Qt::CaseInsensitive) ? 0 : 1;
  }
  // The static callbacks cast this pointer back to the object, so it has to stay alive for as long
  // as the engine may call them.
  m_config.userData = this;
  m_config.onHttpError = &RemoteControlOperations::remoteCtrlHttpErrorCallback;
  // Only the controlled side takes input records and statistics; the controlling side leaves both
  // callbacks null and gets errors alone.
  m_config.onEvent = incoming ? &RemoteControlOperations::remoteCtrlEventCallback : nullptr;
  m_config.onStatistics = incoming ? &RemoteControlOperations::remoteCtrlStatsCallback : nullptr;
  m_receiving = incoming;
  // Keys or buttons still held from an earlier control session are let go before a new one starts.
  if (m_input) m_input->releaseHeldInput();
  m_escapeStopRequested = false;
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteCtrlInit initiated");
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  m_interface->runInit(m_config, RestProxySetting{proxy.hostPort, proxy.userName, proxy.password, proxy.hasProxy},
                       incoming, this);
}

// The origin of injected positions on a shared monitor is fixed here.
void RemoteControlOperations::OnComplete_RemoteCtrlInit() {
  releaseWatcher(sender());
  TRACE_LOG(LOG_SEVERITY_INFO, "RemoteCtrlInit finished");
  // The controlling participant types into the shared window from the start.
  const Platform::WindowId window = sharedWindow();
  if (window != 0) SharedWindowInfo::bringWindowToFront(window);
  // The shared entry of the monitor list, found by its corner in desktop
  // pixels, as the share captures it: its device-independent geometry is
  // another place on a scaled screen, and its top is not the desktop's for
  // a monitor below another.
  const std::unique_ptr<Monitor> monitors(MonitorWin::create());
  const QList<MonitorDetails> list = monitors->getMonitorList();
  const int monitor = SettingsStores::userValue("MonitorID", 0).toInt();
  // The setting is an index into this list. With two monitors a stored 2 is out of range, and
  // m_monitorArea keeps its former value.
  if (monitor < 0 || monitor >= list.size()) return;
  const QRect area = list.at(monitor).desktopArea;
  // The far edges are passed as origin plus size: an area at x 1920 with width 1280 gives 3200,
  // where QRect::right() would give 3199.
  m_monitorArea = MonitorInfoWorker::monitorRect(area.x(), area.y(), area.x() + area.width(), area.y() + area.height());
}

void RemoteControlOperations::remoteCtrlUnInit(bool incoming) {
  // Cleared before the release, so that a record delivered afterwards cannot press something
  // again.
  m_receiving = false;
  if (m_input) m_input->releaseHeldInput();
  m_interface->runUnInit(incoming, this);
}

void RemoteControlOperations::OnComplete_RemoteCtrlUnInit() {
  releaseWatcher(sender());
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_RemoteCtrlUnInit");
  emit sig_remoteCtrlUninitDone();
}

void RemoteControlOperations::sendKeyMousePressEvent(RemoteCtrlEvents event) {
  m_interface->runSendKeyMousePressEvent(event, this);
}

void RemoteControlOperations::sendMouseMoveEvent(RemoteCtrlEvents event) {
  m_interface->runSendMouseMoveEvent(event, this);
}

// Success needs no further step, and failures come through the HTTP error callback; only the
// watcher is left to free.
void RemoteControlOperations::OnComplete_RemoteCtrlSendKeyMousePressEvent() { releaseWatcher(sender()); }

void RemoteControlOperations::OnComplete_RemoteCtrlSendMouseMoveEvent() { releaseWatcher(sender()); }

// --- Injection (GUI thread) ---------------------------------------------------------------------

Platform::WindowId RemoteControlOperations::sharedWindow() {
  return Platform::WindowId(SettingsStores::sharedWindowId());
}

// Moves a viewer's position to the area's origin and keeps it inside. With left 100 and width 800
// the last column is 899: x 50 gives 150, x 900 is held at 899, and x -5 at 100. The sum is made
// in 64 bits so that a huge offset cannot overflow. The area must not be empty, as qBound needs
// its lower limit not above the upper one.
QPoint RemoteControlOperations::targetPoint(const QRect &area, int x, int y) {
  const auto place = [](qint64 origin, qint64 offset, qint64 last) {
    return int(qBound(origin, origin + offset, last));
  };
  return QPoint(place(area.left(), x, area.right()), place(area.top(), y, area.bottom()));
}

void RemoteControlOperations::OnRemoteCtrlEventReceived(RemoteCtrlEvents event) {
  if (!m_receiving) return;
  // The injector wrapper is made at the first accepted record, which is why the other methods test
  // m_input for null.
  if (!m_input) m_input = std::make_unique<InputInjection>(m_injector);
  injectRemoteCtrlEvent(event);
}

void RemoteControlOperations::injectRemoteCtrlEvent(const RemoteCtrlEvents &event) {
  // An application share: every record brings the window to the front, so
  // that keys and buttons, which act where the pointer and the focus are,
  // reach it.
  QRect area = m_monitorArea;
  const Platform::WindowId window = sharedWindow();
  if (window != 0) {
    // The share sends the window's content without the window manager's
    // title bar and borders: the viewer's positions count from its corner.
    area = SharedWindowInfo::contentArea(window);
    SharedWindowInfo::bringWindowToFront(window);
  }
  // The extra zero byte ends the text even when the name fills the whole field.
  char key[sizeof event.key + 1] = {};
  std::memcpy(key, event.key, sizeof event.key);
  switch (event.type) {
    // The click and button cases ignore the record's x and y; they act where the last move left
    // the pointer.
    case MOUSEDOUBLECLICK:
      m_input->mouseLeftClick();
      m_input->mouseLeftClick();
      break;
    case MOUSERIGHTCLICK: m_input->mouseRightClick(); break;
    case MOUSEUP: m_input->mouseLeftUp(); break;
    case MOUSEDOWN: m_input->mouseLeftDown(); break;
    case MOUSEMOVESTOP:
    case MOUSEMOVE: {
      // Without a known area a move has no origin to count from, so it is dropped.
      if (area.isEmpty()) break;
      const QPoint target = targetPoint(area, event.x, event.y);
      m_input->mouseMoveTo(target.x(), target.y());
      break;
    }
    case KEYDOWN:
      // The flag only records the key; the key is still injected by the next call.
      if (InputInjection::virtualKeyFromName(QString::fromUtf8(key)) == 27) m_escapeStopRequested = true;
      m_input->GenerateKey(key, m_viewerType);
      break;
    case KEYUP: m_input->sendModifierKey(key, m_viewerType); break;
    default: break;
  }
}

void RemoteControlOperations::OnRemoteCtrlHTTPError(RemoteCtrlAPIResponse remoteCtrlResponse) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "OnRemoteCtrlHTTPError - %d", remoteCtrlResponse.httpStatus);
  // Refused permission has its own signal and returns, so an error raises one of the two signals
  // and not both.
  if (remoteCtrlResponse.httpStatus == 401 || remoteCtrlResponse.httpStatus == 403) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "SERVER_PERMISSION_DENIED");
    emit sig_remoteCtrlAuthHTTPError();
    return;
  }
  // The kind appears only in the log; the signal below carries the same text for each kind.
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", errorKindName(remoteCtrlResponse.errorKind));
  emit sig_remoteCtrlHTTPError("REMOTE_CTRL_CONNECT_ERROR_MSG");
}

// --- Engine callbacks (engine threads) ------------------------------------------------------------

void RemoteControlOperations::remoteCtrlHttpErrorCallback(void *userData, const RemoteCtrlAPIResponse *response,
                                                          char *credentials) {
  auto *self = static_cast<RemoteControlOperations *>(userData);
  // Status 407 is answered in place through the credentials buffer, while other errors go to the
  // GUI thread.
  if (response->httpStatus != 407) {
    emit self->HTTPError(*response);
    return;
  }
  // The buffer holds two fields of equal size, the user name and then the password, and is both
  // read and written here.
  char *password = credentials + kProxyCredentialFieldSize;
  emit self->ProxyRequired(CredentialField::read(credentials, kProxyCredentialFieldSize),
                           CredentialField::read(password, kProxyCredentialFieldSize));
  // Read after the emit, so that settings changed while ProxyRequired was being handled are the
  // ones written back for the engine.
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  CredentialField::write(credentials, kProxyCredentialFieldSize, proxy.userName);
  CredentialField::write(password, kProxyCredentialFieldSize, proxy.password);
}

void RemoteControlOperations::remoteCtrlEventCallback(void *userData, RemoteCtrlEvents event) {
  emit static_cast<RemoteControlOperations *>(userData)->RemoteCtrlEventReceived(event);
}

void RemoteControlOperations::remoteCtrlStatsCallback(void *userData, RemoteCtrlStatistics statistics) {
  emit static_cast<RemoteControlOperations *>(userData)->RemoteCtrlStatsReceived(statistics);
}
