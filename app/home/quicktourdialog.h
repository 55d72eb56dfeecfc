#pragma once

#include "home/framelessdialog.h"

class QCheckBox;

// The quick tour: the tour picture with the choice "Show this message on
// start" (setting "ShowQuickTourOnStart", written at every change). The
// close button, Esc and the global escape key only emit
// sig_closeQuickTourDialog(); its owner closes it. Other keys are
// swallowed. GUI thread.
class QuickTourDialog : public FramelessDialog {
  Q_OBJECT
 public:
  explicit QuickTourDialog(QWidget *parent);

  void setShowMessageOnStartChecked(bool checked);

 signals:
  void sig_updateQuickTourSetting(bool show);
  void sig_closeQuickTourDialog();

 public slots:
  void on_showMessageOnStartCheckBox_stateChanged(int state);
  void on_closeButton_clicked();
  void on_hotKeyEvent();

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QCheckBox *showMessageOnStartCheckBox;
};
