#pragma once

#include <QFont>
#include <QRect>

class QFrame;
class QPushButton;
class QWidget;

// Pieces that the support program's frameless windows share. GUI thread.
namespace SupportForms {

// Makes the window frameless, stay-on-top and translucent, with the rounded
// purple panel covering it behind every other child.
QFrame *addBackground(QWidget *window);

// The flat close button (close.png, close_hover.png on hover), without
// keyboard focus, with the tool tip "Close".
QPushButton *addCloseButton(QWidget *window, const QRect &geometry);

QFont arial(int pixelSize, bool underline = false);

}  // namespace SupportForms
