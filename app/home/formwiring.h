#pragma once

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QObject;
class QWidget;

// Wiring of the windows' forms, written once. GUI thread.
namespace FormWiring {

// The keyboard focus moves through the widgets in the given order.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// Each button's clicked() reaches the receiver's slot (a SLOT(...) text).
void connectClicks(QObject *receiver, std::initializer_list<std::pair<QAbstractButton *, const char *>> buttons);

}  // namespace FormWiring
