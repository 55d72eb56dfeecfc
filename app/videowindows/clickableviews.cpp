/*
 * Reports presses on two kinds of picture widget through signals and draws the green frame that
 * marks the chosen thumbnail.
 */
#include "videowindows/clickableviews.h"

#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPen>

// A picture to press; it takes no keyboard focus.
CustomGraphicsView::CustomGraphicsView(QWidget *parent) : QGraphicsView(parent) { setFocusPolicy(Qt::NoFocus); }

void CustomGraphicsView::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) emit sig_mousePressEvent(this);
}

// The label filters its own events, so eventFilter sees a release before QLabel does.
CustomLabel::CustomLabel(QWidget *parent) : QLabel(parent, Qt::WindowFlags()) { installEventFilter(this); }

bool CustomLabel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    emit sig_labelClick();
    return true;
  }
  return QLabel::eventFilter(watched, event);
}

void setGraphicsViewSelected(QGraphicsView *view, bool selected) {
  QGraphicsScene *scene = view->scene();
  if (!scene) return;
  // A rectangle item with z value 1 is taken to be the old frame.
  for (QGraphicsItem *item : scene->items()) {
    if (item->type() == QGraphicsRectItem::Type && item->zValue() == 1) {
      scene->removeItem(item);
      delete item;
      break;
    }
  }
  if (!selected) return;
  const QRectF rect = scene->sceneRect();
  // The 2-pixel pen straddles its line, so the 1-pixel inset puts its outer edge on the scene's.
  QGraphicsRectItem *frame =
      scene->addRect(rect.left() + 1, rect.top() + 1, rect.width() - 2, rect.height() - 2, QPen(QColor(76, 198, 133), 2));
  frame->setZValue(1);
}
