/*
 * Wraps a web view, a page and an in-memory profile behind the plain browser interface, so that
 * callers need no web engine types. Decisions and cookies flow back to the window through the
 * hooks, while one exported C function creates the object.
 */
#include "signonbrowser/signonbrowser.h"

#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// Asks the window about every certificate the browser refused.
class SignOnPage : public QWebEnginePage {
 public:
  SignOnPage(QWebEngineProfile *profile, QObject *parent, const SignOnBrowser::Hooks &hooks)
      : QWebEnginePage(profile, parent), m_hooks(hooks) {}

 protected:
  bool certificateError(const QWebEngineCertificateError &error) override {
    // Without a hook to ask, the refusal stands.
    if (!m_hooks.acceptRefusedCertificate) return false;
    QList<QByteArray> chain;
    for (const QSslCertificate &certificate : error.certificateChain()) chain << certificate.toDer();
    return m_hooks.acceptRefusedCertificate(chain, error.url().host(), error.errorDescription());
  }

  // Pages that ask for a new window stay in this one.
  QWebEnginePage *createWindow(WebWindowType) override { return this; }

 private:
  // A copy, so the page does not depend on the caller's hooks staying alive.
  SignOnBrowser::Hooks m_hooks;
};

class WebEngineSignOnBrowser : public SignOnBrowser {
 public:
  WebEngineSignOnBrowser(QWidget *parent, const Hooks &hooks)
      : m_profile(new QWebEngineProfile()),  // off the record: nothing kept on disk
        m_view(new QWebEngineView(parent)) {
    m_view->setObjectName("WebBrowser");
    m_view->setFocusPolicy(Qt::StrongFocus);
    // The view is the page's parent, so deleting the view deletes the page too.
    m_view->setPage(new SignOnPage(m_profile.get(), m_view, hooks));
    // An empty hook is left unconnected, since calling it would throw. With the view as context,
    // the connection ends when the view goes.
    if (hooks.cookieAdded)
      QObject::connect(m_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, m_view, hooks.cookieAdded);
  }

  // The page goes before the profile it uses.
  ~WebEngineSignOnBrowser() override { delete m_view.data(); }

  QWidget *widget() const override { return m_view; }
  void load(const QUrl &address) override { m_view->load(address); }

 private:
  std::unique_ptr<QWebEngineProfile> m_profile;
  // Turns null if the parent widget deletes the view first; the destructor's delete then does
  // nothing.
  QPointer<QWebEngineView> m_view;
};

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up by the text in kSignOnBrowserFactory.
// The caller owns the returned object.
extern "C" __attribute__((visibility("default"))) SignOnBrowser *plixCreateSignOnBrowser(
    QWidget *parent, const SignOnBrowser::Hooks &hooks) {
  return new WebEngineSignOnBrowser(parent, hooks);
}
