#pragma once

#include <QObject>
#include <QString>

// The utility singleton shared by all windows. Created on first use on the
// GUI thread and kept until the process ends.
class Utilities : public QObject {
  Q_OBJECT
 public:
  static Utilities *getInstance();

  // The log folder: the configuration key "LogFilePath" (blanks removed) or,
  // when that is empty or cannot be created, "logs" in the user's data folder.
  QString getLogFilePath();

  // Proxy credentials kept for the proxy in use. Callable from any thread.
  void saveProxyCredentials(QString userName, QString password);
  void readProxyCredentials(QString &userName, QString &password);

 signals:
  void sig_mouseMoved();

 private:
  Utilities();
};
