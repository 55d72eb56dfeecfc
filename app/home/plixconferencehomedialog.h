#pragma once

#include <QWidget>

#include "shell/launchwindows.h"

class PlixConference;

// The always-on-top home window of the normal and the single sign-on launch.
// Not built yet: this window holds the session controller and hands it the
// Esc hot key, and only logs the rest of what start-up hands it, so that each
// launch mode ends in a visible entry point. GUI thread.
class PlixConferenceHomeDialog : public QWidget, public HomeLaunchWindow {
  Q_OBJECT
 public:
  explicit PlixConferenceHomeDialog(QWidget *parent = nullptr);

  void setSSOLoginCredentials(QString token, QString email, QString idpId) override;
  void setHideAllWindows(bool hide) override;

  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return m_controller; }
  void escapeHotKeyPressed() override;

 public slots:
  void onQuitApp();

 private:
  PlixConference *m_controller;
};
