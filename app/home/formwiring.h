#pragma once

#include <QAbstractButton>

#include <initializer_list>
#include <utility>

class QDialog;
class QFrame;
class QPushButton;
class QRect;
class QString;
class QWidget;

// Wiring of the windows' forms, written once. GUI thread.
namespace FormWiring {

// A flat button of a form with its object name and place; it never
// becomes the default button.
QPushButton *flatButton(QWidget *parent, const char *name, const QRect &geometry);

// Makes the dialog a frameless window above all others with a translucent
// background and tooltips always shown, and puts a panel of the given style
// behind its form, covering it. Returns the panel.
QFrame *makeFramelessPanel(QDialog *dialog, const QString &panelStyle);

// The keyboard focus moves through the widgets in the given order.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// Each button's clicked() reaches the receiver's slot.
template <class Receiver>
void connectClicks(Receiver *receiver,
                   std::initializer_list<std::pair<QAbstractButton *, void (Receiver::*)()>> buttons) {
  for (const auto &button : buttons) QObject::connect(button.first, &QAbstractButton::clicked, receiver, button.second);
}

}  // namespace FormWiring
