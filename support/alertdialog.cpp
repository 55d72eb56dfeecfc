/*
 * Shows a fixed-size message box with an icon, a title, a text and either an OK and Cancel pair or
 * one centred OK button. The constructor creates the widgets once, and the setters then change the
 * text, the icon and which buttons are visible. The OK buttons end the dialog with result 1,
 * Cancel and the close button with 0. showSupportAlert() runs the whole sequence for a one-button
 * message.
 */
#include "support/alertdialog.h"

#include <QLabel>
#include <QPushButton>

#include "shell/utilities.h"
#include "support/supportforms.h"

namespace {

// A flat image button with white tool tips and a focus outline.
QString imageButtonStyle(const QString &image) {
  // A single arg() call fills both %1 marks, so "ok" selects ok_default.png and ok_hover.png.
  return QString(
             "QPushButton{border:none;background-image:url(:/Images/images/%1_default.png);"
             "background-repeat:no-repeat;background-position:center;}"
             "QPushButton:hover{background-image:url(:/Images/images/%1_hover.png);}"
             "QPushButton:focus{outline:0.5px solid #A296B7;border-radius:5px;}"
             "QToolTip{color:black;background-color:white;}")
      .arg(image);
}

QString iconFor(AlertImageType image) {
  switch (image) {
    case AlertImageType::Information: return "ic_info.png";
    case AlertImageType::Warning: return "ic_warning.png";
    case AlertImageType::ConnectionError: return "ic_connection_error.png";
    // An empty name makes setDisplayImage() keep the icon it has.
    default: return QString();
  }
}

}  // namespace

AlertDialog::AlertDialog(QWidget *parent) : QDialog(parent) {
  setObjectName("alertDialog");
  setFixedSize(387, 198);
  SupportForms::addBackground(this);

  alertTitle = new QLabel(this);
  alertTitle->setObjectName("alertTitle");
  alertTitle->setGeometry(88, 27, 363, 35);
  alertTitle->setFont(SupportForms::arial(24));
  alertTitle->setStyleSheet("color:white");

  closeButton = SupportForms::addCloseButton(this, QRect(360, 10, 16, 16));

  // A button that serves as a picture: it is flat, takes no focus and gets no click handler here.
  displayImage = new QPushButton(this);
  displayImage->setObjectName("displayImage");
  displayImage->setGeometry(25, 53, 51, 51);
  displayImage->setFlat(true);
  displayImage->setFocusPolicy(Qt::NoFocus);

  description = new QLabel(this);
  description->setObjectName("description");
  description->setGeometry(88, 63, 281, 100);
  description->setFont(SupportForms::arial(15));
  description->setStyleSheet("color:white");
  description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  description->setWordWrap(true);
  // Markup in a message is shown as written instead of being interpreted.
  description->setTextFormat(Qt::PlainText);

  OkButton = addButton("OkButton", QRect(35, 130, 160, 46), "ok", "OK");
  CancelButton = addButton("CancelButton", QRect(205, 130, 160, 46), "cancel", "Cancel");
  CenterButton = addButton("CenterButton", QRect(120, 135, 160, 46), "ok", "OK");
  // The pair is the default layout. This button spans x 120 to 280 and overlaps both others (35 to
  // 195 and 205 to 365), so it must not be visible together with them.
  CenterButton->hide();

  connect(closeButton, &QPushButton::clicked, this, &AlertDialog::on_closeButton_clicked);
  connect(OkButton, &QPushButton::clicked, this, &AlertDialog::on_OkButton_clicked);
  connect(CancelButton, &QPushButton::clicked, this, &AlertDialog::on_CancelButton_clicked);
  connect(CenterButton, &QPushButton::clicked, this, &AlertDialog::on_CenterButton_clicked);
  // This is only the starting position; centerOnRect() can replace it before the dialog is shown.
  Utilities::getInstance()->centerDialog(this);
}

// The dialog becomes the button's parent, so Qt deletes the button with it and callers must not.
QPushButton *AlertDialog::addButton(const char *name, const QRect &geometry, const QString &image,
                                    const QString &toolTip) {
  auto *button = new QPushButton(this);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setToolTip(toolTip);
  button->setStyleSheet(imageButtonStyle(image));
  return button;
}

void AlertDialog::setTitle(QString title) {
  alertTitle->setText(title);
  setWindowTitle(title);
}

void AlertDialog::setDescription(QString text) { description->setText(text); }

void AlertDialog::setDisplayImage(AlertImageType imageType) {
  const QString icon = iconFor(imageType);
  if (icon.isEmpty()) return;
  displayImage->setStyleSheet(
      QString("border:none;background-image:url(:/Images/images/%1);background-repeat:no-repeat;").arg(icon));
}

// Switches all three buttons together so that the two layouts never mix, then gives the focus to
// the OK button that is now visible.
void AlertDialog::setSingleButtonMode(bool single) {
  OkButton->setVisible(!single);
  CancelButton->setVisible(!single);
  CenterButton->setVisible(single);
  (single ? CenterButton : OkButton)->setFocus();
}

// Puts the dialog's middle on the middle of the rectangle. With x = 100, width = 800 and the
// dialog's width of 387, the new x is 100 + 400 - 193 = 307. Nothing moves when enable is false.
void AlertDialog::centerOnRect(bool enable, int x, int y, int width, int height) {
  if (enable) move(x + width / 2 - this->width() / 2, y + height / 2 - this->height() / 2);
}

void AlertDialog::on_closeButton_clicked() {
  // Tells this path apart from the Cancel button, as both end with 0. It is set before the signal,
  // so it already holds when directly connected slots run.
  m_endedByCloseButton = true;
  emit sig_CancelButtonPressed();
  done(0);
}

void AlertDialog::on_OkButton_clicked() {
  emit sig_OkButtonPressed();
  done(1);
}

void AlertDialog::on_CancelButton_clicked() { done(0); }

// Reuses the OK handler, so callers get the same signal and result in either layout.
void AlertDialog::on_CenterButton_clicked() { on_OkButton_clicked(); }

void AlertDialog::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void AlertDialog::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }

// Blocks until the user dismisses the message, because exec() runs its own event loop; the dialog
// can therefore live on the stack. A null window is allowed and leaves the dialog where the
// constructor placed it.
void showSupportAlert(QWidget *window, const QString &title, AlertImageType image, const QString &text) {
  AlertDialog alert(window);
  alert.setTitle(title);
  alert.setDisplayImage(image);
  alert.setDescription(text);
  alert.setSingleButtonMode(true);
  // x() and y() are screen coordinates only for a top-level window; for a child widget they are
  // relative to its parent and would misplace the dialog.
  if (window) alert.centerOnRect(true, window->x(), window->y(), window->width(), window->height());
  alert.setModal(true);
  alert.exec();
}
