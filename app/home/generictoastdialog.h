#pragma once

#include <QWidget>

#include "shell/framelessdrag.h"

// A two-line notice of the home bar (title and information, plain text):
// below its parent, or centred on it when the parent is the video window.
// After 3000 ms it emits sig_destroyToast(); its owner hides and deletes it
// (it also deletes itself when closed). Draggable. GUI thread.
class GenericToastDialog : public QWidget {
  Q_OBJECT
 public:
  GenericToastDialog(QWidget *parent, const QString &title, const QString &information);

 signals:
  void sig_destroyToast();

 public slots:
  void update();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  class QTimer *timer;
  FramelessDrag drag;
};
