#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "records/enginemetatypes.h"

// The remote-control event channel of a meeting, as the session controller
// drives it. Not built yet: every operation only logs its entry. A Qt child
// of the controller. GUI thread.
class RemoteControlOperations : public QObject {
  Q_OBJECT
 public:
  explicit RemoteControlOperations(QObject *controller);

  void remoteCtrlInit(pConferenceInfo info, QMap<QString, QString> tokens, bool incoming);
  void remoteCtrlUnInit(bool incoming);
  // Whether an injected key-down event carried the Esc key, and forgetting it.
  bool isEscapeStopRequested() const { return m_escapeStopRequested; }
  void clearEscapeStopRequest() { m_escapeStopRequested = false; }

 signals:
  void sig_remoteCtrlUninitDone();
  // Engine thread, HTTP 407: the refused proxy user name and password.
  void ProxyRequired(QString userName, QString password);
  void sig_remoteCtrlHTTPError(QString errorText);
  void sig_remoteCtrlAuthHTTPError();

 private:
  bool m_escapeStopRequested = false;
};
