// The proxy prompt (the proxy area) and the spreading of changed proxy
// settings.

#include "chat/chatoperations.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/proxyarea.h"
#include "sharing/screenshareoperations.h"
#include "shell/writelog.h"
#include "video/cameracaptureoperations.h"
#include "video/screenvieweroperations.h"

void PlixConference::on_ProxyError(QString userName, QString password) { m_proxy->on_ProxyError(userName, password); }

void PlixConference::on_ProxyChanged() { spreadProxySettings(); }

void PlixConference::changeProxySettings() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Proxy change event received");
  spreadProxySettings();
}

// The bindings of the REST operations, the screen share, the camera, the
// chat and the main viewer keep their own proxy; the preview camera, the
// participant viewers and the remote control read it when they start.
void PlixConference::spreadProxySettings() {
  m_operations->changeProxySettings();
  m_screenShareOperations->ScreenShareConfiguration(ScreenShareOperations::eConfigProxy, nullptr, {});
  m_cameraOperations->CameraCaptureConfiguration(CameraCaptureOperations::eConfigProxy, nullptr, {});
  m_chatOperations->changeProxySettings();
  m_mainViewer->ScreenViewerChangeProxySetting();
}
