/*
 * Polls connectivity, the local address and the system proxies on one timer and emits signals when
 * they differ from the remembered values. The address is found by a pool task whose result is
 * stored on completion and compared at a later check. Proxy lookups may come from other threads,
 * so the remembered proxy list is the state under a mutex. Asking for the proxies also resets what
 * the periodic check compares against.
 */
#include "shell/networkinterface.h"

#include <QNetworkProxyFactory>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include "platform/connectivity.h"
#include "shell/configfileparser.h"
#include "shell/platformbridge.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

enum ProxyType { AutomaticProxy = 0, HttpProxy = 1, SocksProxy = 2 };

struct ProbeTarget {
  QString host = QStringLiteral("8.8.8.8");
  quint16 port = 53;
};

ProbeTarget &probeTarget() {
  static ProbeTarget target;
  return target;
}

// Each reader opens its own settings object, so readers can run on any thread.
int configuredProxyType() {
  // A missing or non-numeric value reads as 0, which is automatic detection.
  return SettingsStores::open(SettingsStores::kUserStore)->value("ProxyType").toInt();
}

const char *proxyTypeText(int type) {
  switch (type) {
    case AutomaticProxy:
      return "Proxy Type - Automatic Proxy Detection";
    case HttpProxy:
      return "Proxy Type - HTTP";
    case SocksProxy:
      return "Proxy Type - SOCKS";
    default:
      return "Proxy Type - Invalid configuration";
  }
}

// Runs on the global thread pool and touches nothing of the object: connects
// (sending nothing) and reads the address the system chose for this end.
QString probeLocalAddress(const ProbeTarget target, int timeoutMs) {
  QTcpSocket socket;
  socket.connectToHost(target.host, target.port, QIODevice::ReadWrite,
                       QAbstractSocket::AnyIPProtocol);
  if (!socket.waitForConnected(timeoutMs)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Could not determine local IPv4 address: %s",
              socket.errorString().toUtf8().constData());
    // An empty text stands for failure; CheckProxyChange() does not count it as a change.
    return QString();
  }
  const QString address = socket.localAddress().toString();
  TRACE_LOG(LOG_SEVERITY_DEBUG, "IP Address : %s",
            address.toUtf8().constData());
  return address;
}

std::string utf8(const QString &text) { return text.toUtf8().toStdString(); }

}  // namespace

NetworkInterface *NetworkInterface::getInstance() {
  static NetworkInterface *instance = new NetworkInterface();
  return instance;
}

void NetworkInterface::setLocalAddressProbeTarget(const QString &host, quint16 port) {
  probeTarget().host = host;
  probeTarget().port = port;
}

NetworkInterface::NetworkInterface() : QObject(nullptr) {
  PlatformBridge::installTraceLog();
  m_probeUrl =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "XMLURL");
  m_checkTimer = new QTimer(this);
  connect(m_checkTimer, &QTimer::timeout, this, &NetworkInterface::CheckProxyChange);
  m_checkTimer->start(Timings::instance().networkCheckPeriodMs);
  // Sets the starting state without a signal, so the first periodic check reports only a real
  // difference.
  m_available = isNetworkAvailable();
  TRACE_LOG(LOG_SEVERITY_INFO, "%s",
            proxyTypeText(configuredProxyType()));
}

bool NetworkInterface::isNetworkAvailable() {
  if (!m_probe) startAddressProbe();
  return Platform::Connectivity::hasInternet(Timings::instance().connectivityQueryTimeoutMs);
}

// One probe at a time: a finished probe stays current until its completion
// has been handled, so a completion always reads its own result.
void NetworkInterface::startAddressProbe() {
  m_probe = new QFutureWatcher<QString>(this);
  // Connected before the future is set, so that a probe that finishes at once is not missed.
  connect(m_probe, &QFutureWatcher<QString>::finished, this,
          &NetworkInterface::OnComplete_CheckIPAddressChange);
  // The target is passed by value, so the pool thread does not read the shared one while
  // setLocalAddressProbeTarget() changes it.
  m_probe->setFuture(QtConcurrent::run(probeLocalAddress, probeTarget(),
                                       Timings::instance().localAddressProbeTimeoutMs));
}

void NetworkInterface::OnComplete_CheckIPAddressChange() {
  if (!m_probe) return;
  m_currentAddress = m_probe->result();
  // The first address found becomes the baseline and is not reported as a change.
  if (m_previousAddress.isEmpty()) m_previousAddress = m_currentAddress;
  m_probe->disconnect(this);
  // The watcher is still emitting finished() here, so its deletion waits for the event loop.
  // Clearing the pointer lets the next check start a new probe.
  m_probe->deleteLater();
  m_probe = nullptr;
}

void NetworkInterface::CheckProxyChange() {
  const bool wasAvailable = m_available;
  m_available = isNetworkAvailable();
  if (m_available != wasAvailable) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Network Change detected - Current: %d Previous: %d", m_available, wasAvailable);
    emit sig_NetworkChanged(m_available, false);
  }

  if (!m_currentAddress.isEmpty() && m_currentAddress != m_previousAddress) {
    TRACE_LOG(LOG_SEVERITY_INFO, "IPAddress Change detected - Current: %s Previous: %s",
              m_currentAddress.toUtf8().constData(), m_previousAddress.toUtf8().constData());
    m_previousAddress = m_currentAddress;
    emit sig_NetworkChanged(m_available, true);
  }

  // A manual proxy does not depend on the system's, so only the proxy comparison is skipped.
  if (configuredProxyType() != AutomaticProxy) return;
  const QStringList proxies = systemProxies();
  bool changed;
  {
    // The lock covers just the comparison. It must be released before the signal, because a
    // directly connected slot that calls getSystemProxyList() takes the same non-recursive mutex
    // and would deadlock.
    QMutexLocker lock(&m_systemProxyListMutex);
    changed = proxies != m_lastSystemProxyList;
  }
  if (changed) {
    TRACE_LOG(LOG_SEVERITY_INFO, "PROXY changed");
    emit sig_ProxyChanged();
  }
}

QStringList NetworkInterface::systemProxies() const {
  QStringList proxies;
  const QList<QNetworkProxy> system =
      QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(m_probeUrl)));
  // An entry without a host name means a direct connection and is left out, so an empty list means
  // that no proxy is needed.
  for (const QNetworkProxy &proxy : system)
    if (!proxy.hostName().isEmpty())
      proxies << proxy.hostName() + ":" + QString::number(proxy.port());
  return proxies;
}

QStringList NetworkInterface::getSystemProxyList() {
  const QStringList proxies = systemProxies();
  QMutexLocker lock(&m_systemProxyListMutex);
  m_lastSystemProxyList = proxies;
  return proxies;
}

ProxyInfo NetworkInterface::getProxySettings() {
  const auto store = SettingsStores::open(SettingsStores::kUserStore);
  const int type = store->value("ProxyType").toInt();
  const QString host = store->value("ProxyHost").toString();
  const int port = store->value("ProxyPort").toInt();

  ProxyInfo info;
  QString hostPort;
  if (type != AutomaticProxy) {
    hostPort = host + ":" + QString::number(port);
    if (type == SocksProxy && !host.startsWith("socks", Qt::CaseInsensitive))
      hostPort.prepend("socks4://");
  } else {
    // Fetched through the remembering call, so the periodic check stops announcing a change once
    // its proxies have been handed out here.
    const QStringList proxies = getSystemProxyList();
    if (proxies.isEmpty()) return info;
    hostPort = proxies.first();
  }
  QString userName, password;
  Utilities::getInstance()->readProxyCredentials(userName, password);
  info.hasProxy = true;
  info.hostPort = utf8(hostPort);
  info.userName = utf8(userName);
  info.password = utf8(password);
  return info;
}

void NetworkInterface::setProxyCredentials(QString userName, QString password) {
  Utilities::getInstance()->saveProxyCredentials(userName, password);
}
