/*
 * Swallows requests to show, logging the class name given at construction instead, and passes
 * requests to hide on to QDialog.
 */
#include "shell/pendingwindow.h"

#include "shell/writelog.h"

PendingWindow::PendingWindow(QWidget *parent, const char *className) : QDialog(parent), m_className(className) {
  setObjectName(className);
}

void PendingWindow::setVisible(bool visible) {
  if (visible)
    TRACE_LOG(LOG_SEVERITY_INFO, "%s: not available in this build", m_className);
  else
    QDialog::setVisible(false);
}
