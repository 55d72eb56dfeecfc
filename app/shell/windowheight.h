#pragma once

#include <QObject>

class QWidget;

// The height of a top-level window whose height the program sets, kept
// against late answers of the window manager. The window takes each answer
// for its size, and QWidget::resize() sends nothing for the size the window
// believes it has: after a late answer to an older request the newest
// request is never sent, and the window manager keeps the old height. An
// answer that disagrees with the height asked for brings the request once
// more, so a window manager that imposes its own height is asked only once
// again per height asked for. GUI thread.
class WindowHeight : public QObject {
 public:
  explicit WindowHeight(QWidget *window);

  void ask(int height);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void askAgain();

  QWidget *window;
  int wanted = -1;
  bool askedAgain = false;
};
