#pragma once

#include <QFutureWatcher>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include "shell/proxyinfo.h"

class QTimer;

// Knows whether the computer reaches the internet, notices when its local
// address changes, watches the system proxy configuration, and hands every
// part of the program the proxy to use. A singleton created on first use on
// the GUI thread; its checks and signals run there.
class NetworkInterface : public QObject {
  Q_OBJECT
 public:
  static NetworkInterface *getInstance();

  // Where the local-address probe connects (a public DNS server, port 53,
  // unless changed); the next probe uses it. GUI thread.
  static void setLocalAddressProbeTarget(const QString &host, quint16 port);

  // Internet connectivity now; also starts a local-address probe when none
  // is running. GUI thread.
  bool isNetworkAvailable();

  // The proxy to use: the manual proxy of the preferences ("ProxyType" 1 HTTP,
  // 2 SOCKS, "ProxyHost", "ProxyPort"), or with automatic detection (0) the
  // first system proxy, with the stored proxy credentials. Any thread.
  ProxyInfo getProxySettings();
  // The system proxies for the probe URL as host:port texts; remembered as
  // the proxies handed out, against which the periodic check compares. Any
  // thread.
  QStringList getSystemProxyList();

  void setProxyCredentials(QString userName, QString password);

 signals:
  // The system proxies differ from those last handed out (automatic
  // detection only); repeated at every check until they are asked for.
  void sig_ProxyChanged();
  // Connectivity changed (ipChanged false), or the local address changed
  // (ipChanged true); Status is the connectivity now.
  void sig_NetworkChanged(bool Status, bool ipChanged);

 public slots:
  // The periodic check.
  void CheckProxyChange();
  // Completion of a local-address probe.
  void OnComplete_CheckIPAddressChange();

 private:
  NetworkInterface();
  void startAddressProbe();
  QStringList systemProxies() const;

  QString m_probeUrl;
  QTimer *m_checkTimer;
  bool m_available = false;
  QFutureWatcher<QString> *m_probe = nullptr;
  QString m_currentAddress;
  QString m_previousAddress;
  QMutex m_systemProxyListMutex;  // guards m_lastSystemProxyList
  QStringList m_lastSystemProxyList;
};
