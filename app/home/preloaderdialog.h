#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"

class BusyAnimationLabel;
class QFrame;

// The one busy indicator of the process: a small frameless, always-on-top
// rounded purple panel with the white spinner, shown by a window while it
// waits for the meeting service. Windows take the instance, place it near
// themselves, show() it when a wait starts and hide() it when it ends; the
// last caller wins. The spinner runs only while the indicator is shown. Esc
// hides it when it has the keyboard. No signals of its own. GUI thread.
class PreloaderDialog : public QDialog {
  Q_OBJECT
 public:
  // The instance, created hidden without parent on the first call and kept
  // until the process ends.
  static PreloaderDialog *getInstance();

  // Places the indicator against a rectangle in global coordinates. center:
  // centred on (x, y, width, extent). Otherwise extent is the rectangle's
  // bottom edge: centred below it (left edge kept on the screen), 10 px
  // below (32 px during a screen share), or 20 px above it when there is no
  // room below.
  void placeNearRect(bool center, int x, int y, int width, int extent);
  // To the widget's left edge, 20 px below its bottom edge; null: nothing.
  void placeBelow(QWidget *widget);

  BusyAnimationLabel *animationLabel() const { return preloader; }

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  PreloaderDialog();

  BusyAnimationLabel *preloader;
  QFrame *backgroundFrame;
  FramelessDrag drag;
};
