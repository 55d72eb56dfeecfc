/*
 * Creates the simple parts of a form and joins them up. flatButton() is the base that
 * imageButton() dresses with a tooltip and a picture style, while makeFramelessPanel() puts the
 * backdrop under the controls. The created widgets belong to the parent passed in, which deletes
 * them.
 */
#include "home/formwiring.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace FormWiring {

QPushButton *flatButton(QWidget *parent, const char *name, const QRect &geometry) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setAutoDefault(false);
  return button;
}

QPushButton *imageButton(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                         const ProgramLook::ImageButtonLook &look) {
  QPushButton *button = flatButton(parent, name, geometry);
  button->setToolTip(toolTip);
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

QFrame *makeFramelessPanel(QDialog *dialog, const QString &panelStyle) {
  // Call this before the dialog is shown: changing the window flags hides a visible widget.
  dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  dialog->setAttribute(Qt::WA_TranslucentBackground);
  dialog->setAttribute(Qt::WA_AlwaysShowToolTips);
  auto *panel = new QFrame(dialog);
  // Takes the dialog's size as it is now, so the dialog must have its final size first; a later
  // resize does not reach the panel.
  panel->setGeometry(dialog->rect());
  panel->lower();
  panel->setStyleSheet(panelStyle);
  return panel;
}

// Links neighbours pairwise, so a list that ends with its first widget, as HangupCall passes,
// closes the ring. An empty list or a single widget changes nothing.
void chainTabOrder(std::initializer_list<QWidget *> widgets) {
  QWidget *previous = nullptr;
  for (QWidget *widget : widgets) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

}  // namespace FormWiring
