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
// keyboard focus, with the tool tip "Close". The window manager's close of
// the parent's window presses it.
QPushButton *addCloseButton(QWidget *parent, const QRect &geometry);

// A flat button showing the image (another one under the pointer), with a
// thin focus outline and the tool tip.
QPushButton *addImageButton(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                            const QString &image, const QString &hover);

QFont arial(int pixelSize, bool underline = false);

}  // namespace SupportForms
