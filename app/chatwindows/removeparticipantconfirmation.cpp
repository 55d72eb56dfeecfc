#include "chatwindows/removeparticipantconfirmation.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const char *toolTip, const char *image) {
  auto *b = new QPushButton(parent);
  b->setObjectName(name);
  b->setGeometry(geometry);
  b->setToolTip(toolTip);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QString("QPushButton{border:none;background-position:center center;"
                           "background-image:url(:/Images/images/%1);background-repeat:no-repeat;}"
                           "QToolTip{background:white;color:black;}")
                       .arg(image));
  return b;
}

QLabel *text(QWidget *parent, const char *name, const QRect &geometry, const QString &content, int pixels) {
  auto *label = new QLabel(content, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setWordWrap(true);
  label->setStyleSheet("color: rgb(255, 255, 255);");
  QFont font("Arial");
  font.setPixelSize(pixels);
  label->setFont(font);
  return label;
}

}  // namespace

RemoveParticipantConfirmation::RemoveParticipantConfirmation(QWidget *parent) : QDialog(parent) {
  setObjectName("RemoveParticipantConfirmation");
  setWindowTitle("Dialog");
  resize(456, 190);
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  auto *background = new QFrame(this);
  background->setGeometry(rect());
  background->setStyleSheet(".QFrame{background-color: rgb(86,79,130); border-radius: 4px;}");
  auto *image = new QLabel(this);
  image->setObjectName("alertImage");
  image->setGeometry(24, 24, 50, 50);
  text(this, "titile", {98, 24, 334, 30}, "Remove Participant", 24);
  text(this, "label_2", {98, 62, 334, 51}, "Please confirm you want to remove", 15);
  QPushButton *confirm = button(this, "confirmButton", {98, 126, 155, 44}, "Confirm", "confirm_default.png");
  QPushButton *cancel = button(this, "cancelButton", {277, 126, 155, 44}, "Cancel", "cancel_default.png");
  QPushButton *close = button(this, "closeButton", {433, 10, 10, 10}, "Close", "close.png");
  confirm->setFocus();
  setTabOrder(confirm, cancel);
  connect(confirm, &QPushButton::clicked, this, &RemoveParticipantConfirmation::sig_accetPartRemove);
  connect(cancel, &QPushButton::clicked, this, &RemoveParticipantConfirmation::sig_removePartRejected);
  connect(close, &QPushButton::clicked, this, &RemoveParticipantConfirmation::sig_removePartRejected);
}

void RemoveParticipantConfirmation::setParticipantName(const QString &name) {
  findChild<QLabel *>("label_2")->setText(QString("Please confirm you want to remove %1 from the meeting.").arg(name));
}

void RemoveParticipantConfirmation::closeEvent(QCloseEvent *event) { event->ignore(); }
