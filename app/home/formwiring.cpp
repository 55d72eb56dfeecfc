#include "home/formwiring.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace FormWiring {

QPushButton *imageButton(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                         const ProgramLook::ImageButtonLook &look) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setToolTip(toolTip);
  button->setAutoDefault(false);
  button->setStyleSheet(ProgramLook::imageButtonStyle(look));
  return button;
}

QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet("color:white;background:transparent;");
  label->setFont(ProgramLook::pixelFont("Arial", pixels));
  return label;
}

void chainTabOrder(std::initializer_list<QWidget *> widgets) {
  QWidget *previous = nullptr;
  for (QWidget *widget : widgets) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

}  // namespace FormWiring
