#include "home/alertdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char kStyleSheet[] =
    "AlertDialog { background: white; border: 1px solid rgb(86,79,130); }"
    "QLabel { font-family: Arial; color: rgb(51,51,51); }"
    "QLabel#alertTitle { font-size: 15px; font-weight: bold; color: rgb(86,79,130); }"
    "QPushButton { font-family: Arial; min-width: 80px; padding: 5px 12px;"
    " background: rgb(86,79,130); color: white; border: none; border-radius: 3px; }"
    "QPushButton:focus { outline: none; background: rgb(110,101,160); }";

}  // namespace

AlertDialog::AlertDialog(QWidget *parent, int height, int width)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      titleLabel(new QLabel(this)),
      imageLabel(new QLabel(this)),
      descriptionLabel(new QLabel(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      centreButton(new QPushButton("OK", this)) {
  setObjectName("AlertDialog");
  setStyleSheet(kStyleSheet);
  titleLabel->setObjectName("alertTitle");
  titleLabel->setTextFormat(Qt::PlainText);
  descriptionLabel->setTextFormat(Qt::PlainText);
  descriptionLabel->setWordWrap(true);
  descriptionLabel->setObjectName("alertDescription");
  centreButton->setObjectName("alertCentreButton");
  okButton->setObjectName("alertOkButton");
  cancelButton->setObjectName("alertCancelButton");

  auto *body = new QHBoxLayout();
  body->addWidget(imageLabel, 0, Qt::AlignTop);
  body->addWidget(descriptionLabel, 1);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(centreButton);
  buttons->addWidget(cancelButton);
  buttons->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(14);
  layout->addWidget(titleLabel);
  layout->addLayout(body);
  layout->addLayout(buttons);

  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(centreButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  setModal(true);
  setMinimumWidth(320);
  if (height > 0 && width > 0) setFixedSize(width, height);
  setDisplayImage(0);
  setSingleButtonMode(false);
}

void AlertDialog::setTitle(QString title) {
  titleLabel->setText(title);
  setWindowTitle(title);
}

void AlertDialog::setDisplayImage(int imageType) {
  const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                          QStyle::SP_MessageBoxCritical};
  const int index = imageType >= 0 && imageType <= 2 ? imageType : 0;
  imageLabel->setPixmap(style()->standardIcon(icons[index]).pixmap(32, 32));
}

void AlertDialog::setDescription(QString description) { descriptionLabel->setText(description); }

void AlertDialog::setSingleButtonMode(bool single) {
  centreButton->setVisible(single);
  okButton->setVisible(!single);
  cancelButton->setVisible(!single);
  (single ? centreButton : okButton)->setDefault(true);
}

void AlertDialog::centerOnRect(bool enable, int x, int y, int width, int height) {
  centred = enable;
  centreRect = QRect(x, y, width, height);
}

void AlertDialog::showEvent(QShowEvent *event) {
  if (centred) move(centreRect.center() - rect().center());
  QDialog::showEvent(event);
}
