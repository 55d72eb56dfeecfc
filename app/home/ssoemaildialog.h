#pragma once

#include "home/addressrequestdialog.h"

class QLabel;

// Single sign-on's first step: the work e-mail address (filled with the
// last one that found a provider, setting "SSOUserEmail"), whose identity
// provider the service names; the controller then announces the provider
// (sig_displayWebView) and the home bar opens its page. Every answer ends
// the wait, one the server refused or did not give included. The window
// grows by 40 px while its error banner shows. GUI thread.
class SSOEmailDialog : public AddressRequestDialog {
  Q_OBJECT
 public:
  explicit SSOEmailDialog(QWidget *parent);

 public slots:
  void on_continueBtn_clicked();
  void on_closeButton() {}
  void on_idpInfoReceivedComplete(IDPResponse response);
  // The lookup's answer went to the controller's server-error report (an
  // HTTP status other than 200 and 204): the wait ends all the same.
  void on_idpInfoFailed(int httpStatus);

 protected:
  void submit() override { on_continueBtn_clicked(); }
  void bannerChanged(bool shown) override;

 private:
  QLabel *ssoemailMsg;
  bool lookupRunning = false;
};
