#pragma once

#include <QDialog>

#include "shell/launchwindows.h"

class QLabel;
class QPushButton;

// The shared information, warning and error box: a title, an image, a plain
// text description and either OK and Cancel or a single centre button. Run
// modally it returns 1 for OK or the centre button and 0 for Cancel or close;
// shown without blocking it reports through accepted() and rejected().
// GUI thread.
class AlertDialog : public QDialog, public LaunchAlert {
  Q_OBJECT
 public:
  // Height and width 0 keep the default layout.
  explicit AlertDialog(QWidget *parent, int height = 0, int width = 0);

  void setTitle(QString title) override;
  // 0 information, 1 warning, 2 connection error.
  void setDisplayImage(int imageType) override;
  void setDescription(QString description) override;
  // True shows only the centre button.
  void setSingleButtonMode(bool single) override;
  // When enabled, the box is centred on the rectangle each time it is shown.
  void centerOnRect(bool enable, int x, int y, int width, int height);

  QDialog *launchDialog() override { return this; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QLabel *titleLabel;
  QLabel *imageLabel;
  QLabel *descriptionLabel;
  QPushButton *okButton;
  QPushButton *cancelButton;
  QPushButton *centreButton;
  bool centred = false;
  QRect centreRect;
};
