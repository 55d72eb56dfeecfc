#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

// The window manager closes a window (Alt+F4, a title bar's or a task bar's
// close) by asking it to close, which reaches the window as a spontaneous
// close event. Left to Qt, that only hides the window (a dialog is
// rejected): the program's frameless windows would skip what their own
// close or cancel does, so that their owner is never told and a program or
// a meeting step waits for a window nobody can see.
//
// With a route, the window manager's close does what the window's own close
// does: the request itself is refused, and the window's close runs from the
// event loop (not while the window is still in its close handling), once
// per request. A close by the program itself (QWidget::close()) is left
// alone. The route ends with the window. GUI thread.
class WindowManagerClose : public QObject {
  Q_OBJECT
 public:
  // The window's close is the first of the buttons that the window shows
  // enabled at that moment (its close button, then its cancel button, say),
  // pressed as the user would; with none of them the request is refused
  // and the window stays as it is.
  static void pressButton(QWidget *window, const QList<QAbstractButton *> &buttons);
  // The window's close is a function: the slot its close button and Esc
  // run, say.
  static void route(QWidget *window, std::function<void()> ownClose);
  template <class Window, class Owner>
  static void route(Window *window, void (Owner::*ownClose)()) {
    route(window, [window, ownClose] { (window->*ownClose)(); });
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  WindowManagerClose(QWidget *window, std::function<void()> ownClose);

  std::function<void()> m_ownClose;
};
