#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"
#include "shell/launchwindows.h"

class QLabel;
class QPushButton;

// The support program's message box: a frameless rounded purple panel with
// a title, an icon, a plain-text description, either OK and Cancel or one
// centre OK button, and a close button.
//
// Results: OK and the centre button emit sig_OkButtonPressed() and end it
// with 1; Cancel ends it with 0; the close button emits
// sig_CancelButtonPressed() and ends it with 0; Esc ends it with 0. Placed
// at construction centred on its parent, or without parent centred at the
// top of the screen. The caller owns it. GUI thread.
class AlertDialog : public QDialog, public LaunchAlert {
  Q_OBJECT
 public:
  explicit AlertDialog(QWidget *parent);

  QDialog *launchDialog() override { return this; }
  void setTitle(QString title) override;
  void setDescription(QString description) override;
  // A value without an icon leaves the icon as it is.
  void setDisplayImage(AlertImageType imageType) override;
  // True shows only the centre button, false OK and Cancel; the shown
  // default button takes the keyboard focus.
  void setSingleButtonMode(bool single) override;
  bool endedByCloseButton() const override { return m_endedByCloseButton; }
  // Centres the box on the rectangle; nothing when enable is false.
  void centerOnRect(bool enable, int x, int y, int width, int height);

 signals:
  void sig_OkButtonPressed();
  void sig_CancelButtonPressed();

 private slots:
  void on_closeButton_clicked();
  void on_OkButton_clicked();
  void on_CancelButton_clicked();
  void on_CenterButton_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  QPushButton *addButton(const char *name, const QRect &geometry, const QString &image, const QString &toolTip);

  QLabel *alertTitle;
  QPushButton *closeButton;
  QPushButton *displayImage;
  QLabel *description;
  QPushButton *OkButton;
  QPushButton *CancelButton;
  QPushButton *CenterButton;
  FramelessDrag drag;
  bool m_endedByCloseButton = false;
};

// Shows a single-button alert over the window (or, without one, at the top
// of the screen) and returns once it has been closed. GUI thread.
void showSupportAlert(QWidget *window, const QString &title, AlertImageType image, const QString &text);
