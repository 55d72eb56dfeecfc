#pragma once

#include <QDialog>

// Asks the host to confirm removing a participant from the meeting. The
// owner shows it, gives it the name and hides it again; it cannot be closed
// from outside. GUI thread.
class RemoveParticipantConfirmation : public QDialog {
  Q_OBJECT
 public:
  explicit RemoveParticipantConfirmation(QWidget *parent);
  void setParticipantName(const QString &name);

 signals:
  void sig_removePartRejected();
  void sig_accetPartRemove();

 protected:
  void closeEvent(QCloseEvent *event) override;
};
