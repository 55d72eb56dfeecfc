#include "home/forgotdialog.h"

#include <QTimer>

ForgotDialog::ForgotDialog(QWidget *parent) : PendingWindow(parent, "ForgotDialog") {
  QTimer::singleShot(0, this, &ForgotDialog::sig_showLoginWnd);
}
