/*
 * Writes each remote-presenter request and its arguments to the information log and passes nothing
 * on.
 */
#include "sharing/mainwindow.h"

#include <QDebug>

MainWindow::MainWindow(QWidget *parent) : QWidget(parent) {
  qInfo() << "MainWindow: remote-presenter window created (remote presenting is not built yet)";
}

void MainWindow::startRemotePresenter(QString sessionId, QString meetingId, QString viewerId,
                                      QString applicationId, QString token) {
  // The token's value is kept out of the log; only whether it was empty is written.
  qInfo() << "MainWindow::startRemotePresenter session:" << sessionId << "meeting:" << meetingId
          << "viewer:" << viewerId << "application:" << applicationId << "token"
          << (token.isEmpty() ? "missing" : "given");
}

void MainWindow::setAppHideState(bool hide) { qInfo() << "MainWindow::setAppHideState" << hide; }

void MainWindow::escapeHotKeyPressed() { qInfo() << "MainWindow::escapeHotKeyPressed"; }
