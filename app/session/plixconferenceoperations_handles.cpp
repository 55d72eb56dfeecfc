// REST handles, the client's system information and proxy changes.

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/configfileparser.h"
#include "shell/engineloader.h"
#include "shell/networkinterface.h"
#include "shell/trustedcertificates.h"
#include "shell/writelog.h"

namespace {

// The distribution's own name of itself ("PRETTY_NAME" of os-release).
std::string operatingSystemName() {
  // The first file that yields a non-empty name wins. A file that can't be opened, or has no such
  // line, passes the search on to the next path.
  for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    while (!file.atEnd()) {
      const QString line = QString::fromUtf8(file.readLine()).trimmed();
      if (!line.startsWith("PRETTY_NAME=")) continue;
      QString value = line.mid(int(strlen("PRETTY_NAME=")));
      // Only a matching pair of quotes is removed: "Debian" in double quotes becomes Debian, while
      // a lone quote character, of size 1, stays as it is.
      if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) && value.endsWith(value[0]))
        value = value.mid(1, value.size() - 2);
      // An empty name doesn't end the search: the remaining lines and then the next file are still
      // tried.
      if (!value.isEmpty()) return value.toStdString();
    }
  }
  return "Linux";
}

// The size of the screen at the desktop's origin, else of the first screen.
std::string screenResolution() {
  // Screens exist only under a GUI application; with a plain core application the resolution is
  // reported as an empty string.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return std::string();
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return std::string();
  QScreen *chosen = screens.first();
  for (QScreen *screen : screens)
    if (screen->geometry().topLeft() == QPoint(0, 0)) {
      chosen = screen;
      break;
    }
  // Qt gives this size in device-independent pixels, so a 3840 by 2160 screen at a pixel ratio of
  // 2 yields "1920x1080".
  const QSize size = chosen->size();
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Touches the proxy fields alone, so a configuration already in use keeps its server URL and CA
// file.
void fillProxy(RestHandleConfig &config, const RestProxySetting &proxy) {
  config.useProxy = proxy.useProxy;
  config.proxyHostPort = proxy.hostPort;
  config.proxyUser = proxy.user;
  config.proxyPassword = proxy.password;
}

}  // namespace

RestProxySetting PlixConferenceOperations::currentProxySetting() { return EngineLoader::currentProxySetting(); }

void PlixConferenceOperations::getRestAPIHandle() {
  TRACE_LOG(LOG_SEVERITY_INFO, "getRestAPIHandle");
  ensureBinding(m_restApi, m_restConfig);
}

void PlixConferenceOperations::getViewerRestAPIHandle() {
  TRACE_LOG(LOG_SEVERITY_INFO, "getViewerRestAPIHandle");
  ensureBinding(m_viewerApi, m_viewerRestConfig);
}

// Both parameters are references to members. An existing binding is kept with its configuration;
// after releaseBindings has nulled it, the next call rebuilds both from the current settings.
void PlixConferenceOperations::ensureBinding(MeetingInterface *&binding, RestHandleConfig &config) {
  if (binding) return;
  config = RestHandleConfig();
  config.serverUrl =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "WebConferenceURL").toStdString();
  fillProxy(config, currentProxySetting());
  config.caFile = TrustedCertificates::bundlePath().toStdString();
  binding = newBinding();
  binding->init(config);
}

MeetingInterface *PlixConferenceOperations::newBinding() {
  auto *binding = new MeetingInterface();
  connect(binding, &MeetingInterface::sig_RestApiError, this, &PlixConferenceOperations::OnRestApiError);
  // The emitting thread waits until the controller's slot has returned. The signal must therefore
  // not come from the controller's own thread, which would deadlock.
  connect(binding, &MeetingInterface::sig_ProxyRequired, m_controller, &PlixConference::on_ProxyError,
          Qt::BlockingQueuedConnection);
  return binding;
}

void PlixConferenceOperations::releaseBindings() {
  TRACE_LOG(LOG_SEVERITY_INFO, "releaseRestApiHandle");
  // An answer that arrives after the bindings were released belongs to no meeting.
  m_poll->abandon();
  releasePresenterRoleChannel();
  // Pointers to the members are walked, not copies, so each member itself becomes null and
  // ensureBinding can create a new one.
  for (MeetingInterface **binding : {&m_restApi, &m_interruptApi, &m_viewerApi}) {
    if (!*binding) continue;
    // The meeting's details are dropped only if at least one of these three bindings existed.
    m_currentInfo = nullptr;
    (*binding)->releaseRestHandle();
    (*binding)->dispose();
    *binding = nullptr;
  }
}

System_Info PlixConferenceOperations::getSystemInfo() {
  System_Info info;
  info.osName = operatingSystemName();
  TRACE_LOG(LOG_SEVERITY_INFO, "OS : %s", info.osName.c_str());
  info.screenResolution = screenResolution();
  info.appVersion = QCoreApplication::applicationVersion().toStdString();
  info.ipAddress = "127.0.0.1";
  return info;
}

void PlixConferenceOperations::changeProxySettings() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Proxy Configuration");
  const RestProxySetting proxy = currentProxySetting();
  // The stored configurations change too, because a channel set up later hands m_restConfig to its
  // new binding.
  fillProxy(m_restConfig, proxy);
  fillProxy(m_viewerRestConfig, proxy);
  for (MeetingInterface *binding : {m_restApi, m_interruptApi, m_viewerApi, m_presenterRoleApi})
    if (binding) binding->changeProxySettings(proxy);
}
