#pragma once

#include <QWidget>

#include "shell/launchwindows.h"

// The always-on-top home window of the normal and the single sign-on launch.
// Not built yet: this window only logs what start-up hands it, so that each
// launch mode ends in a visible entry point. GUI thread.
class PlixConferenceHomeDialog : public QWidget, public HomeLaunchWindow {
  Q_OBJECT
 public:
  explicit PlixConferenceHomeDialog(QWidget *parent = nullptr);

  void setSSOLoginCredentials(QString token, QString email, QString idpId) override;
  void setHideAllWindows(bool hide) override;

  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return false; }
  void escapeHotKeyPressed() override;

 public slots:
  void onQuitApp();
};
