#include "sharingwindows/mainwindow.h"

#include <QDebug>

#include "session/plixconference.h"

MainWindow::MainWindow(QWidget *parent) : QWidget(parent), m_controller(PlixConference::getInstance()) {
  qInfo() << "MainWindow: remote-presenter window created (remote presenting is not built yet)";
}

void MainWindow::startRemotePresenter(QString sessionId, QString meetingId, QString viewerId,
                                      QString applicationId, QString token) {
  qInfo() << "MainWindow::startRemotePresenter session:" << sessionId << "meeting:" << meetingId
          << "viewer:" << viewerId << "application:" << applicationId << "token"
          << (token.isEmpty() ? "missing" : "given");
}

void MainWindow::setAppHideState(bool hide) { qInfo() << "MainWindow::setAppHideState" << hide; }

void MainWindow::escapeHotKeyPressed() { m_controller->on_hotKeyForRemotePresenter(); }
