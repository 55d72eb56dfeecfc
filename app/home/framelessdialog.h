#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include "shell/framelessdrag.h"

class QFrame;
class QLabel;
class QPushButton;

// The program's frameless dialog family: a dialog window kept above others
// with a translucent background, behind its controls a rounded panel
// (purple unless the dialog chooses another) that is the only thing seen,
// tooltips shown even while inactive, placed by the standard dialog
// placement when built, and dragged with the left button anywhere on its
// surface. Subclasses build their form on top. GUI thread.
class FramelessDialog : public QDialog {
  Q_OBJECT
 public:
  static const char kPurplePanelStyle[];

 protected:
  FramelessDialog(QWidget *parent, const char *objectName, QSize size,
                  Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

  // The panel behind the controls (resized with resizePanel()).
  QFrame *panel() const { return backgroundFrame; }
  void resizePanel(QSize size);
  void setPanelStyle(const QString &style);

  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  QFrame *backgroundFrame;
  FramelessDrag drag;
};

// Building blocks of the frameless forms. GUI thread.
namespace DialogForm {

// A plain-text label in white (or the given style) at a pixel size (0: default).
QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels,
              const QString &style = "color:white;background:transparent;");
// A flat button without text, not auto-default.
QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                    Qt::FocusPolicy focus = Qt::StrongFocus);
// The close cross ("close.png", hover "close_hover.png", tooltip "Close"), without focus.
QPushButton *closeButton(QWidget *parent, const QRect &geometry);
// A frameless window kept above others with a translucent background and,
// behind its controls, the rounded purple panel over its whole area.
QFrame *dressFramelessWindow(QWidget *window, Qt::WindowFlags flags);

}  // namespace DialogForm
