/*
 * Copies a text to the clipboard and confirms it in a small window that closes by itself. The
 * constructor does all the work in order: build and place the window, copy, start the timer, hide
 * the asking dialog. Timer and close button then end in the same slot.
 */
#include "home/toastmessage.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "home/framelessdialog.h"
#include "home/programlook.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"

ToastMessage::ToastMessage(QWidget *parent, int kind, const QString &text) : QWidget(parent) {
  ProgramLook::loadImages();
  setObjectName("toastMessage");
  setWindowTitle("Form");
  resize(261, 80);
  DialogForm::dressFramelessWindow(this, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  Utilities::getInstance()->placeDialog(this);

  // Selects the wording alone; the text that is copied comes from the caller in either case.
  const bool link = kind == 1;
  QLabel *title = DialogForm::label(this, "titleText", QRect(24, 42, 213, 18),
                                    link ? "Meeting Link Copied" : "Full Invitation Copied", 0, "color:white");
  QFont titleFont = ProgramLook::pixelFont("Arial", 10);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QLabel *textLabel = DialogForm::label(
      this, "textLabel", QRect(5, 57, 251, 18),
      link ? "Paste link into email or instant message." : "Paste invite into email or instant message.", 11,
      "color:white");
  textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  textLabel->setWordWrap(true);
  QPushButton *tick = DialogForm::button(this, "tickMark", QRect(114, 13, 24, 24), QString(), Qt::NoFocus);
  tick->setStyleSheet(ProgramLook::iconStyle("ic_copy_to_clipboard"));
  QPushButton *close = DialogForm::closeButton(this, QRect(240, 5, 16, 16));
  connect(close, &QPushButton::clicked, this, &ToastMessage::on_closeButton_clicked);
  WindowManagerClose::route(this, &ToastMessage::on_closeButton_clicked);

  QApplication::clipboard()->setText(text, QClipboard::Clipboard);
  auto *timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &ToastMessage::update);
  timer->start(Timings::instance().toastMessageMs);
  // Comes last, after the window has been placed and the text copied. As a window of its own
  // (Qt::Dialog), the message is not hidden along with its parent as a plain child widget would
  // be. This class does not show the parent again; that is left to others.
  if (parent) parent->hide();
}

// Hides QWidget::update(), so a call on a ToastMessage closes it rather than repainting it. The
// signal goes out before close(), while the window is still open.
void ToastMessage::update() {
  emit sig_closeUpdateDialog();
  close();
}

void ToastMessage::on_closeButton_clicked() { update(); }

void ToastMessage::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void ToastMessage::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
