/*
 * Sets up the window that frameless dialogs share and supplies the widgets placed on it. The
 * constructor fixes the size first, because the panel copies it, and asks for the window's place
 * last; subclasses then add controls, which stack above the lowered panel. Presses and moves go to
 * the same FramelessDrag, so a drag needs both handlers. The DialogForm functions accept a plain
 * QWidget, which lets GenericToastDialog use them without being a FramelessDialog.
 */
#include "home/framelessdialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "home/programlook.h"
#include "home/shareddialogservices.h"

// The leading dot limits the rule to QFrame itself; without it, subclasses such as QLabel would
// match too.
const char FramelessDialog::kPurplePanelStyle[] =
    ".QFrame{background-color: rgb(86,79,130); border: 2px solid rgb(86,79,130); border-radius: 12px;}";

FramelessDialog::FramelessDialog(QWidget *parent, const char *objectName, QSize size, Qt::WindowFlags flags)
    : QDialog(parent) {
  ProgramLook::loadImages();
  setObjectName(objectName);
  setWindowTitle("Dialog");
  resize(size);
  backgroundFrame = DialogForm::dressFramelessWindow(this, flags);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  SharedDialogServices::instance().place(this);
}

// Changes the panel only; the window around it keeps its size.
void FramelessDialog::resizePanel(QSize size) { backgroundFrame->resize(size); }

void FramelessDialog::setPanelStyle(const QString &style) { backgroundFrame->setStyleSheet(style); }

void FramelessDialog::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void FramelessDialog::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }

namespace DialogForm {

QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels,
              const QString &style) {
  auto *widget = new QLabel(text, parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  widget->setTextFormat(Qt::PlainText);
  widget->setStyleSheet(style);
  if (pixels) widget->setFont(ProgramLook::pixelFont("Arial", pixels));
  return widget;
}

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                    Qt::FocusPolicy focus) {
  auto *widget = new QPushButton(parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  widget->setFlat(true);
  // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
  // press whichever one has the focus.
  widget->setAutoDefault(false);
  widget->setFocusPolicy(focus);
  widget->setToolTip(toolTip);
  return widget;
}

QFrame *dressFramelessWindow(QWidget *window, Qt::WindowFlags flags) {
  // Also turns a widget that has a parent into a window of its own. It hides a visible widget, so
  // it belongs before the first show().
  window->setWindowFlags(flags);
  window->setAttribute(Qt::WA_TranslucentBackground);
  auto *frame = new QFrame(window);
  frame->setGeometry(window->rect());
  frame->lower();
  frame->setStyleSheet(FramelessDialog::kPurplePanelStyle);
  return frame;
}

QPushButton *closeButton(QWidget *parent, const QRect &geometry) {
  // Without focus the cross stays out of the Tab order.
  QPushButton *widget = button(parent, "closeButton", geometry, "Close", Qt::NoFocus);
  widget->setStyleSheet(ProgramLook::imageButtonStyle({"close", "close_hover", QString(), false}));
  return widget;
}

}  // namespace DialogForm
