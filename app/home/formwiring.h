#pragma once

#include <QAbstractButton>

#include <initializer_list>
#include <utility>

class QWidget;

// Wiring of the windows' forms, written once. GUI thread.
namespace FormWiring {

// The keyboard focus moves through the widgets in the given order.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// Each button's clicked() reaches the receiver's slot.
template <class Receiver>
void connectClicks(Receiver *receiver,
                   std::initializer_list<std::pair<QAbstractButton *, void (Receiver::*)()>> buttons) {
  for (const auto &button : buttons) QObject::connect(button.first, &QAbstractButton::clicked, receiver, button.second);
}

}  // namespace FormWiring
