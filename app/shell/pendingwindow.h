#pragma once

#include <QDialog>

// A window whose behaviour belongs to a later part of the program. It exists
// so that its owner can create, connect, place and show it as it will do
// with the real window; asked to show, it logs that it is not available in
// this build and stays hidden. GUI thread.
class PendingWindow : public QDialog {
  Q_OBJECT
 public:
  PendingWindow(QWidget *parent, const char *className);

  void setVisible(bool visible) override;

 private:
  const char *m_className;
};
