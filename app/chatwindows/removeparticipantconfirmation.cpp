/*
 * Builds a fixed-size question from absolutely placed labels and picture buttons, and reports the
 * answer by signal alone. A button's slot emits and leaves the window as it is, so the owner has
 * to hide it. The text built at first names nobody; setParticipantName replaces it and should run
 * before the dialog is shown.
 */
#include "chatwindows/removeparticipantconfirmation.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "shell/utilities.h"
#include "shell/windowfonts.h"

namespace {

// Room on the question's line kept for the words around the name.
const int kNameRoom = 150;

// A flat picture button with a focus outline of the given corner radius; an
// empty hover or pressed image keeps the normal one. The pressed rule comes
// last, so that a button pressed under the pointer shows it.
QPushButton *pictureButton(QWidget *parent, const char *name, const QRect &geometry, const char *toolTip,
                           const QString &normal, const QString &hover, const QString &pressed, int focusRadius) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setToolTip(toolTip);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
  // them.
  button->setAutoDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  // Images are given by bare name: "close" becomes url(:/Images/images/close.png).
  const auto url = [](const QString &image) { return "url(:/Images/images/" + image + ".png)"; };
  QString style = "QPushButton{border:none;background-position:center center;background-image:" + url(normal) +
                  ";background-repeat:no-repeat;}QToolTip{background:white;color:black;}";
  style += QString("QPushButton:focus{outline:0.5px solid #A296B7;border-radius:%1px;}").arg(focusRadius);
  if (!hover.isEmpty()) style += "QPushButton:hover{background-image:" + url(hover) + ";}";
  if (!pressed.isEmpty()) style += "QPushButton:pressed{background-image:" + url(pressed) + ";}";
  button->setStyleSheet(style);
  return button;
}

// Makes a white label whose text is taken literally. The format matters for the question, which
// later holds a participant's name: a name such as "<b>Ann</b>" is shown with its tags instead of
// being rendered in bold.
QLabel *text(QWidget *parent, const char *name, const QRect &geometry, const QString &content, int pixels) {
  auto *label = new QLabel(content, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet("color:white;background:transparent;");
  // A window of its own takes the system font otherwise.
  label->setFont(WindowFonts::pixelFont("Arial", pixels));
  return label;
}

}  // namespace

RemoveParticipantConfirmation::RemoveParticipantConfirmation(QWidget *parent) : QDialog(parent) {
  setObjectName("RemoveParticipantConfirmation");
  setWindowTitle("Dialog");
  resize(456, 190);
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
  // The window itself paints no background, so the corners outside the panel's 12 pixel radius
  // stay see-through. The panel below draws the visible surface.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  auto *panel = new QFrame(this);
  panel->setGeometry(rect());
  panel->setStyleSheet(
      ".QFrame{background-color: rgb(86,79,130); border: 2px solid rgb(86,79,130); border-radius: 12px;}");
  auto *image = new QLabel(this);
  image->setObjectName("alertImage");
  image->setGeometry(24, 24, 50, 50);
  image->setStyleSheet("QLabel{border:none;background-position:center center;"
                       "background-image:url(:/Images/images/ic_removeparticipant_alert.png);"
                       "background-repeat:no-repeat;}");
  text(this, "titile", {98, 24, 334, 30}, "Remove Participant", 24);
  question = text(this, "label_2", {98, 62, 334, 51}, "Please confirm you want to remove", 15);
  question->setWordWrap(true);
  QPushButton *confirm = pictureButton(this, "confirmButton", {98, 126, 155, 44}, "Confirm", "confirm_default",
                                       "confirm_hover", "confirm_pressed", 5);
  // There is no pressed image, so a held button keeps its hover or normal picture.
  QPushButton *cancel =
      pictureButton(this, "cancelButton", {277, 126, 155, 44}, "Cancel", "cancel_default", "cancel_hover1", {}, 5);
  QPushButton *close = pictureButton(this, "closeButton", {433, 10, 10, 10}, "Close", "close", "close_hover", {}, 10);
  // The two calls close a loop, so Tab goes from Confirm to Cancel and back.
  setTabOrder(confirm, cancel);
  setTabOrder(cancel, confirm);
  using R = RemoveParticipantConfirmation;
  // The slots are connected by hand. Their names also fit Qt's on_<object>_<signal> pattern, so
  // adding connectSlotsByName here would connect them twice and emit each answer twice.
  connect(confirm, &QPushButton::clicked, this, &R::on_confirmButton_clicked);
  connect(cancel, &QPushButton::clicked, this, &R::on_cancelButton_clicked);
  connect(close, &QPushButton::clicked, this, &R::on_closeButton_clicked);
  confirm->setFocus();
  // The panel goes beneath its siblings so that it cannot cover the labels and buttons.
  panel->lower();
  Utilities::getInstance()->placeDialog(this);
}

void RemoveParticipantConfirmation::setParticipantName(QString name) {
  // The question is 334 pixels wide, which leaves 184 for the name once kNameRoom is taken off. A
  // longer name is cut at the right and ends in an ellipsis; a shorter one stays whole. The
  // measure uses the label's own font, so a font change needs no change here, but a longer
  // sentence after the name needs a larger kNameRoom.
  const QString shown =
      QFontMetrics(question->font()).elidedText(name, Qt::ElideRight, question->width() - kNameRoom);
  question->setText("Please confirm you want to remove\r\n" + shown + " from this meeting.");
}

// Nothing is hidden or removed here; the receiver of the signal does both.
void RemoveParticipantConfirmation::on_confirmButton_clicked() { emit sig_accetPartRemove(); }

void RemoveParticipantConfirmation::on_cancelButton_clicked() { emit sig_removePartRejected(); }

void RemoveParticipantConfirmation::on_closeButton_clicked() { emit sig_removePartRejected(); }

// A refused close event makes close() fail as well, so the owner must use hide() or delete the
// dialog.
void RemoveParticipantConfirmation::closeEvent(QCloseEvent *event) { event->ignore(); }

// QWidget's own handler closes a pop-up on a click outside it. It is not called here, and
// closeEvent would refuse that close too.
void RemoveParticipantConfirmation::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void RemoveParticipantConfirmation::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
