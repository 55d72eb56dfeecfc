#pragma once

#include <QMap>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>

#include "engine/quorvantis_remotecontrol.h"
#include "platform/windowid.h"
#include "records/enginemetatypes.h"

class InputInjection;
class RemoteInterface;
namespace Platform {
class InputInjector;
}

Q_DECLARE_METATYPE(RemoteCtrlEvents)
Q_DECLARE_METATYPE(RemoteCtrlAPIResponse)
Q_DECLARE_METATYPE(RemoteCtrlStatistics)

// The remote-control event channel of a meeting: opened and closed for the
// session controller as the controlled side (incoming: the events of the
// controlling participant are injected here) or as the controlling side
// (outgoing: this user's key and mouse records are sent).
//
// Injected positions are limited to the shared monitor (setting "MonitorID")
// or window ("WindowID"), whose origin they are taken from; a shared window
// comes to the front when the channel opens and with every record; input arrives
// only while an incoming channel is open, and every key and mouse button
// the remote side still holds is released when it closes (a drag that the
// end of control cuts short) and when this object goes. An Esc injected for the remote
// side is noted, so that the program's own Esc hot key can tell it from the
// local user's.
//
// A Qt child of the controller; GUI thread. The channel's callbacks run on
// engine threads and reach this object over blocking queued connections.
class RemoteControlOperations : public QObject {
  Q_OBJECT
 public:
  // injector: where injected input goes (the desktop's when null).
  explicit RemoteControlOperations(QObject *controller, Platform::InputInjector *injector = nullptr);
  ~RemoteControlOperations() override;

  // The desktop point for position (x, y) of the presenter's picture: the
  // area's origin plus the position, kept inside the area whatever the
  // position (the integer limits included).
  static QPoint targetPoint(const QRect &area, int x, int y);

  void remoteCtrlInit(pConferenceInfo info, QMap<QString, QString> tokens, bool incoming);
  // sig_remoteCtrlUninitDone follows.
  void remoteCtrlUnInit(bool incoming);
  void sendKeyMousePressEvent(RemoteCtrlEvents event);
  void sendMouseMoveEvent(RemoteCtrlEvents event);
  // Whether an injected key-down event carried the Esc key, and forgetting it.
  bool isEscapeStopRequested() const { return m_escapeStopRequested; }
  void clearEscapeStopRequest() { m_escapeStopRequested = false; }

 public slots:
  void OnComplete_RemoteCtrlInit();
  void OnComplete_RemoteCtrlUnInit();
  void OnComplete_RemoteCtrlSendKeyMousePressEvent();
  void OnComplete_RemoteCtrlSendMouseMoveEvent();

 signals:
  // Engine thread, HTTP 407: the refused proxy user name and password.
  void ProxyRequired(QString userName, QString password);
  void HTTPError(RemoteCtrlAPIResponse remoteCtrlResponse);
  void RemoteCtrlStatsReceived(RemoteCtrlStatistics statistics);
  void RemoteCtrlEventReceived(RemoteCtrlEvents event);
  void sig_uploadRemoteStat(RemoteCtrlStatistics stats);
  void sig_remoteCtrlUninitDone();
  void sig_remoteCtrlHTTPError(QString errorText);
  void sig_remoteCtrlAuthHTTPError();

 private slots:
  void OnRemoteCtrlEventReceived(RemoteCtrlEvents event);
  void OnRemoteCtrlHTTPError(RemoteCtrlAPIResponse remoteCtrlResponse);

 private:
  static void remoteCtrlHttpErrorCallback(void *userData, const RemoteCtrlAPIResponse *response, char *credentials);
  static void remoteCtrlEventCallback(void *userData, RemoteCtrlEvents event);
  static void remoteCtrlStatsCallback(void *userData, RemoteCtrlStatistics statistics);
  // The shared window (setting "WindowID"), 0 for a monitor share.
  static Platform::WindowId sharedWindow();
  void injectRemoteCtrlEvent(const RemoteCtrlEvents &event);

  bool m_escapeStopRequested = false;
  std::unique_ptr<RemoteInterface> m_interface;
  Platform::InputInjector *m_injector;
  std::unique_ptr<InputInjection> m_input;
  RemoteCtrlConfig m_config;
  // 0 when the controlling peer runs Windows, else 1.
  int m_viewerType = 1;
  bool m_receiving = false;
  // The shared monitor, fixed when the channel opens.
  QRect m_monitorArea;
};
