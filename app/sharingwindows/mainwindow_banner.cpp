// The banner naming the viewer while the viewer controls this computer, and
// the end of that control.

#include "session/plixconference.h"
#include "sharingwindows/mainwindow.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "shell/writelog.h"

// address: where the viewer connects from; name: the viewer's name, both
// from the service and shown as plain text.
void MainWindow::on_displayRemoteControlProgress(QString address, QString name) {
  if (!m_banner) {
    m_banner = new RemoteSharingProgressDialog(nullptr, name, address);
    connect(m_banner, &RemoteSharingProgressDialog::sig_destroyRemoteProgress, this,
            &MainWindow::on_destroyRemoteControlProgress);
  }
  m_banner->show();
  m_banner->raise();
  m_banner->activateWindow();
  m_banner->applyBackgroundStyle();
}

void MainWindow::on_destroyRemoteControlProgress() { dismiss(m_banner); }
