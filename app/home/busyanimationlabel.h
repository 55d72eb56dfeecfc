#pragma once

#include <QLabel>

class QMovie;

// A label showing the program's busy animation (the white spinner of
// ":/Images/images/preloader_white_big.gif"). The animation runs only while
// the label is on screen and stops whenever it or its window is hidden.
// GUI thread.
class BusyAnimationLabel : public QLabel {
  Q_OBJECT
 public:
  explicit BusyAnimationLabel(QWidget *parent);

  QMovie *animation() const { return movie; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  QMovie *movie;
};
