/*
 * Shows a given text in a small fixed-size dialog until the close button or the controller's
 * escape signal ends it with result 0, which is QDialog::Rejected.
 */
#include "home/customizeconfcall.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "home/programlook.h"
#include "session/plixconference.h"

CustomizeConfCall::CustomizeConfCall(QWidget *parent, QString text)
    : FramelessDialog(parent, "customizeConfCall", QSize(347, 228)) {
  setStyleSheet("background-color:transparent;");
  QLabel *title =
      DialogForm::label(this, "titleLbl", QRect(27, 20, 311, 45), "Conference Call Info", 24, "background:none;\ncolor:white;");
  title->setWordWrap(true);
  QPushButton *close = DialogForm::closeButton(this, QRect(320, 10, 16, 16));
  auto *view = new QTextEdit(this);
  view->setObjectName("textEdit");
  view->setGeometry(27, 67, 295, 153);
  view->setReadOnly(true);
  // Without focus the view takes no key presses, so Esc reaches the dialog instead.
  view->setFocusPolicy(Qt::NoFocus);
  view->setFont(ProgramLook::pixelFont("Arial", 15));
  view->setStyleSheet("color:rgb(235,229,246);\nborder:none;");
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setPlainText(text);
  connect(close, &QPushButton::clicked, this, &CustomizeConfCall::on_closeButton_clicked);
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this,
          &CustomizeConfCall::on_hotKeyEvent);
}

// done(0) hides the dialog and emits finished(0), the owner's cue to delete it; ending it by
// hide() alone would leave the owner waiting.
void CustomizeConfCall::on_closeButton_clicked() { done(0); }

void CustomizeConfCall::on_hotKeyEvent() { done(0); }
