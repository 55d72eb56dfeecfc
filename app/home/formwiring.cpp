#include "home/formwiring.h"

#include <QAbstractButton>
#include <QWidget>

namespace FormWiring {

void chainTabOrder(std::initializer_list<QWidget *> widgets) {
  QWidget *previous = nullptr;
  for (QWidget *widget : widgets) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void connectClicks(QObject *receiver, std::initializer_list<std::pair<QAbstractButton *, const char *>> buttons) {
  for (const auto &button : buttons) QObject::connect(button.first, SIGNAL(clicked()), receiver, button.second);
}

}  // namespace FormWiring
