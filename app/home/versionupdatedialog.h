#pragma once

#include <QDialog>
#include <QString>

#include "shell/framelessdrag.h"

class BusyAnimationLabel;
class QFrame;
class QLabel;
class QPushButton;

// The offer of a newer version: "Update Now" and "Update Later" (only "Update
// Now" when the update is mandatory). "Update Now" downloads the installer
// through the session controller into a new file of the user's private
// download folder (installerPath) and shows the busy animation; the dialog
// itself never sees the download end: its owner, on the controller's
// sig_latestSetupDownloaded, takes the installer and closes the dialog.
// Declining ("Update Later", the close button, Esc) emits
// sig_versionUpdateCancel with the mandatory flag and closes the dialog; the
// close button and Esc also abort a running download. GUI thread.
class VersionUpdateDialog : public QDialog {
  Q_OBJECT
 public:
  VersionUpdateDialog(QWidget *parent, QString updateUrl, bool mandatory);

  // Where "Update Now" downloads the installer; empty before.
  QString installerPath() const { return m_installerPath; }

 signals:
  void sig_versionUpdateCancel(bool mandatory);

 public slots:
  void on_updateNow_clicked();
  void on_updateLater_clicked();
  void on_closeButton_clicked();
  void on_hotKeyEvent();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void buildForm();

  QLabel *title = nullptr;
  QPushButton *closeButton = nullptr;
  QLabel *description = nullptr;
  QPushButton *updateLater = nullptr;
  QPushButton *updateNow = nullptr;
  BusyAnimationLabel *progressBar = nullptr;
  QFrame *backgroundFrame = nullptr;
  QString m_updateUrl;
  bool m_mandatory;
  QString m_installerPath;
  FramelessDrag drag;
};
