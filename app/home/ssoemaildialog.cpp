#include "home/ssoemaildialog.h"

#include <QTimer>

#include "shell/writelog.h"

SSOEmailDialog::SSOEmailDialog(QWidget *parent) : PendingWindow(parent, "SSOEmailDialog") {
  QTimer::singleShot(0, this, &SSOEmailDialog::sig_showLoginWnd);
}

void SSOEmailDialog::showError(QString text) {
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", text.toUtf8().constData());
}
