// The remote presenter and the login session (logind): sleep, lock and a
// switch away from the session stop the share and tell the viewer; a switch
// back asks for the viewer's details again; the rest is only logged. The
// sleep waits, within logind's delay, until the share has ended.

#include "session/plixconference.h"
#include "sharingwindows/mainwindow.h"
#include "sharingwindows/screensharedialog.h"
#include "shell/writelog.h"

void MainWindow::connectSessionEvents() {
  using E = Platform::SessionEvents;
  connect(&m_systemEvents, &E::goingToSleep, this, &MainWindow::on_handleSleepMode);
  connect(&m_systemEvents, &E::resumed, this, &MainWindow::on_handleWakeupMode);
  connect(&m_systemEvents, &E::locked, this, &MainWindow::on_handleLockScreen);
  connect(&m_systemEvents, &E::unlocked, this, [] { TRACE_LOG(LOG_SEVERITY_INFO, "WTS_SESSION_UNLOCK"); });
  connect(&m_systemEvents, &E::sessionActiveChanged, this, [this](bool active) {
    if (active)
      on_handleSwitchUserConnect();
    else
      on_handleSwitchUserDisconnect();
  });
}

// The border goes with the share, and the bar shows it paused: neither may
// claim a share that stopped.
void MainWindow::stopShareForSystemEvent() {
  on_screenSharingExit();
  if (m_bar) m_bar->showSharePaused();
  m_controller->sendScreenShareStopMessage();
}

void MainWindow::on_handleSleepMode() {
  TRACE_LOG(LOG_SEVERITY_INFO, "PBT_APMSUSPEND");
  if (!m_bar) {
    m_systemEvents.sleepMayGoOn();
  } else {
    m_sleepWaitsForShareEnd = true;
  }
  stopShareForSystemEvent();
}

void MainWindow::on_handleWakeupMode() { TRACE_LOG(LOG_SEVERITY_INFO, "PBT_APMRESUMESUSPEND"); }

void MainWindow::on_handleLockScreen() {
  TRACE_LOG(LOG_SEVERITY_INFO, "WTS_SESSION_LOCK");
  stopShareForSystemEvent();
}

void MainWindow::on_handleSwitchUserDisconnect() {
  TRACE_LOG(LOG_SEVERITY_INFO, "WTS_CONSOLE_DISCONNECT");
  stopShareForSystemEvent();
}

void MainWindow::on_handleSwitchUserConnect() {
  TRACE_LOG(LOG_SEVERITY_INFO, "WTS_CONSOLE_CONNECT");
  m_controller->getMeetingDetailsViewer(m_sessionId.toStdString());
}
