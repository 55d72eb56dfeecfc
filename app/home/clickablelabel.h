#pragma once

#include <QLabel>

// A label that reports a left click, for an animation shown in place of a
// button. GUI thread.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void sig_labelClick();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
};
