#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class QNetworkCookie;
class SignOnBrowser;

// The identity provider's sign-in page in an embedded browser (450 x 600,
// "Single Sign On", a normal title bar, kept above others). Only https
// addresses are opened; a page whose certificate the browser refuses is
// still shown when its chain leads to an authority the program trusts (the
// configuration's bundle or the system's). The browser keeps its cookies in
// memory only; a "CompanyName" cookie set by the service's own host (the
// host of the address opened) is remembered in the setting "SSOCompany".
// Closing the window only emits sig_webviewWinClosed(); the home bar
// removes it. The browser comes from its module, loaded when the first
// window is made; without it the window opens no page. GUI thread.
class WebViewSSOWin : public QWidget {
  Q_OBJECT
 public:
  explicit WebViewSSOWin(QWidget *parent);
  ~WebViewSSOWin() override;

  // Opens the address; false (and nothing opened) unless it is https and
  // the browser could be loaded.
  bool navigate(QString url);
  // Centred horizontally on the home bar, 20 px below it.
  void placeBelowParent();

  // Whether an address may be opened as the sign-on page.
  static bool isAcceptedAddress(const QUrl &url);
  // The value of a "CompanyName" cookie of the host, or a null text.
  static QString companyFromCookie(const QNetworkCookie &cookie, const QString &serviceHost);

 signals:
  void sig_webviewWinClosed();

 public slots:
  void on_cookieAdded(const QNetworkCookie &cookie);

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  std::unique_ptr<SignOnBrowser> browser;
  QString serviceHost;
};
