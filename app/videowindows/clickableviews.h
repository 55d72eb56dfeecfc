#pragma once

#include <QGraphicsView>
#include <QLabel>

// A graphics view used as a clickable thumbnail: a left press reports the
// view; no press reaches the scene. GUI thread.
class CustomGraphicsView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit CustomGraphicsView(QWidget *parent);

 signals:
  void sig_mousePressEvent(CustomGraphicsView *view);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
};

// A label used as a clickable picture: every mouse-button release is
// reported and consumed. GUI thread.
class CustomLabel : public QLabel {
  Q_OBJECT
 public:
  explicit CustomLabel(QWidget *parent);
  bool eventFilter(QObject *watched, QEvent *event) override;

 signals:
  void sig_labelClick();
};

// Frames a thumbnail of a background choice: removes the frame drawn
// before and, when selected, draws a 2-pixel green one just inside the
// scene. Nothing happens for a view without scene.
void setGraphicsViewSelected(QGraphicsView *view, bool selected);
