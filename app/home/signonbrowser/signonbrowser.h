#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QNetworkCookie;
class QUrl;
class QWidget;

// The embedded web browser of the single sign-on window. It lives in a
// module of its own beside the program, so that the web engine (a large
// library with threads of its own) is loaded only when a user opens the
// window, never at start. GUI thread.
class SignOnBrowser {
 public:
  struct Hooks {
    // A certificate the browser refused: the chain (DER, the peer's own
    // first), the host and the browser's reason. Returns whether to show the
    // page all the same.
    std::function<bool(const QList<QByteArray> &chain, const QString &host, const QString &reason)>
        acceptRefusedCertificate;
    // Every cookie a page sets.
    std::function<void(const QNetworkCookie &cookie)> cookieAdded;
  };

  virtual ~SignOnBrowser() = default;
  // The browser's widget, a child of the parent it was made for.
  virtual QWidget *widget() const = 0;
  virtual void load(const QUrl &address) = 0;
};

// The module's base name ("lib<name>.so") and its one entry point, of type
// SignOnBrowserFactory. The browser keeps its cookies in memory only and
// opens pages that ask for a new window in its own.
inline constexpr char kSignOnBrowserModule[] = "plix_signonbrowser";
inline constexpr char kSignOnBrowserFactory[] = "plixCreateSignOnBrowser";
using SignOnBrowserFactory = SignOnBrowser *(*)(QWidget *parent, const SignOnBrowser::Hooks &hooks);
