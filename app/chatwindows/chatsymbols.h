#pragma once

#include <QDialog>

// The legend of the participant list's icons: one icon and one caption per
// line, beside the chat panel (left of it when it fits on the screen, else
// right). Esc asks the panel to close it; it follows the program-wide hide
// and show of windows. GUI thread.
class ChatSymbols : public QDialog {
  Q_OBJECT
 public:
  explicit ChatSymbols(QWidget *parent);

 signals:
  void sig_chatSymbolsHidden();

 public slots:
  void on_unhideAllWindows(bool show);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};
