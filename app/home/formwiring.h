#pragma once

#include <QAbstractButton>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <utility>

#include "home/programlook.h"

class QDialog;
class QFrame;
class QLabel;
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

// A flat picture button without text, not auto-default, with a tooltip.
QPushButton *imageButton(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                         const ProgramLook::ImageButtonLook &look);

// A white plain-text label on a transparent background, in Arial at a size
// in pixels.
QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels);

// The keyboard focus moves through the widgets in the given order.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// Each button's clicked() reaches the receiver's slot.
template <class Receiver>
void connectClicks(Receiver *receiver,
                   std::initializer_list<std::pair<QAbstractButton *, void (Receiver::*)()>> buttons) {
  for (const auto &button : buttons) QObject::connect(button.first, &QAbstractButton::clicked, receiver, button.second);
}

}  // namespace FormWiring
