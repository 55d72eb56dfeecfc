#pragma once

#include <QString>

#include "home/framelessdialog.h"

class BusyAnimationLabel;
class QLabel;
class QLineEdit;

// Asks for the billing code some accounts need before a meeting starts:
// digits only, at most 20, not empty. Run modally by the home bar; exec()
// returns 1 after a valid submit (getBillingCode() then holds the trimmed
// code) and 0 after the close button, Esc or the global escape key (the
// close button and the global key also clear the controller's
// request-in-progress flag). GUI thread.
class BillingCodeDialog : public FramelessDialog {
  Q_OBJECT
 public:
  explicit BillingCodeDialog(QWidget *parent);

  QString getBillingCode() const { return billingCode; }
  void hidePreloader();

 public slots:
  void on_closeButton_clicked();
  void on_submitButton_clicked();
  void onBillingCodeChanged(QString text);
  void on_hotKeyEvent();

 private:
  void showError(const QString &message);
  void clearError();

  QString billingCode;
  QLineEdit *billingCodeEdit;
  QLabel *errorBannerLbl, *errorText;
  BusyAnimationLabel *preloaderAnimation;
  class QPushButton *submitButton;
};
