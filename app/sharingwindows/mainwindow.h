#pragma once

#include <QWidget>

#include "shell/launchwindows.h"

class PlixConference;

// The hidden window of the remote-presenter mode. Not built yet: it holds
// the session controller and hands it the Esc hot key, and only logs the
// rest of what start-up hands it, so that the mode ends in a visible entry
// point; it says the mode is not running, so start-up tells the user and
// ends the program. GUI thread.
class MainWindow : public QWidget, public RemotePresenterLaunchWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget *parent = nullptr);

  void startRemotePresenter(QString sessionId, QString meetingId, QString viewerId, QString applicationId,
                            QString token) override;
  bool remotePresenterRunning() const override { return false; }
  void setAppHideState(bool hide) override;

  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return m_controller; }
  void escapeHotKeyPressed() override;

 private:
  PlixConference *m_controller;
};
