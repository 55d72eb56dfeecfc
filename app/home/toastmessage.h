#pragma once

#include <QWidget>

#include "shell/framelessdrag.h"

class QLabel;

// The confirmation that the meeting link (kind 1) or the full invitation
// (any other kind) was copied: it puts the text on the clipboard when built,
// hides the dialog that asked for the copy, and after 3000 ms or on its close
// button emits sig_closeUpdateDialog() and closes. Draggable. GUI thread.
class ToastMessage : public QWidget {
  Q_OBJECT
 public:
  ToastMessage(QWidget *parent, int kind, const QString &text);

 signals:
  void sig_closeUpdateDialog();

 public slots:
  void update();
  void on_closeButton_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  FramelessDrag drag;
};
