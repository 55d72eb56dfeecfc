#pragma once

#include <QString>

#include "home/framelessdialog.h"

// "Conference Call Info": the meeting's custom conference-call text, shown
// read-only as plain text (it comes from the meeting's host through the
// service, so markup in it is shown, not obeyed). The close button, Esc and
// the global escape key reject it; its owner deletes it on finished().
// GUI thread.
class CustomizeConfCall : public FramelessDialog {
  Q_OBJECT
 public:
  CustomizeConfCall(QWidget *parent, QString text);

 signals:
  void destroyConfCallScreen();

 public slots:
  void on_closeButton_clicked();
  void on_hotKeyEvent();
};
