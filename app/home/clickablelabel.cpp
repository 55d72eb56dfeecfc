/*
 * Turns a left press into sig_labelClick() and accepts presses of other buttons too, so none goes
 * on to the parent.
 */
#include "home/clickablelabel.h"

#include <QMouseEvent>

void ClickableLabel::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) emit sig_labelClick();
  event->accept();
}
