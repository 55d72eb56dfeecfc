#pragma once

#include "home/framelessdialog.h"

class PlixConference;
class QPushButton;

// The hang-up options: a small drop-down with three picture buttons, leave
// the own call, end the meeting for everybody, or cancel. It only reports
// the choice and hides itself; the home bar acts and deletes it. Esc
// cancels; other keys are swallowed, and it cannot be dragged. GUI thread.
class HangupCall : public FramelessDialog {
  Q_OBJECT
 public:
  explicit HangupCall(QWidget *parent);

  // Over the video window while a video call runs, else right-aligned
  // below the parent.
  void positionDropDownDialog();

 signals:
  void sig_closeHangupCall();
  void sig_endConfLogout();
  void sig_endCall();

 public slots:
  void on_hangupMyCallButton_clicked();
  void on_endMyMeetingButton_clicked();
  void on_cancelButton_clicked();

 protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  PlixConference *conference;
  QPushButton *hangupMyCallButton, *endMyMeetingButton, *cancelButton;
};
