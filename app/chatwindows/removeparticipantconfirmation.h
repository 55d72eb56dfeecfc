#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"

class QLabel;

// Asks the host to confirm removing a participant from the meeting. A
// frameless pop-up, placed as the program's dialogs are and dragged by any
// free spot, that refuses close requests from outside: only its
// buttons end it (Confirm emits sig_accetPartRemove(), Cancel and the close
// button sig_removePartRejected()) and its owner hides and deletes it; Esc
// hides it without a signal. The chat panel and the home bar's dialogs use
// it. GUI thread.
class RemoveParticipantConfirmation : public QDialog {
  Q_OBJECT
 public:
  explicit RemoveParticipantConfirmation(QWidget *parent);

  // The question with the name shortened to fit (the texts around it never are).
  void setParticipantName(QString name);

 signals:
  void sig_removePartRejected();
  void sig_accetPartRemove();

 public slots:
  void on_closeButton_clicked();
  void on_confirmButton_clicked();
  void on_cancelButton_clicked();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  QLabel *question;
  FramelessDrag drag;
};
