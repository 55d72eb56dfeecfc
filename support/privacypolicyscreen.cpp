/*
 * Builds a fixed-size window from absolutely placed widgets to show the privacy text read-only.
 * The constructor does the whole layout; the close button and Esc meet in
 * on_closeButton_clicked(), and mouse presses and moves are handed to the drag helper.
 */
#include "support/privacypolicyscreen.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include "shell/privacypolicytext.h"
#include "support/supportforms.h"

PrivacyPolicyScreen::PrivacyPolicyScreen(QWidget *parent) : QDialog(parent) {
  setObjectName("PrivacyPolicyScreen");
  setFixedSize(480, 270);
  setWindowTitle("Privacy Policy");
  // Has to follow setFixedSize(), because the background takes its geometry from the window's
  // current rectangle.
  SupportForms::addBackground(this);

  QPushButton *closeButton = SupportForms::addCloseButton(this, QRect(450, 10, 16, 16));
  connect(closeButton, &QPushButton::clicked, this, &PrivacyPolicyScreen::on_closeButton_clicked);

  auto *label = new QLabel("Privacy Policy", this);
  label->setObjectName("label");
  label->setGeometry(20, 21, 201, 30);
  label->setFont(SupportForms::arial(18));
  label->setStyleSheet("color:white;");

  // A disabled button serves as the white rounded frame. The text edit is created later and so
  // lies above it, 10 pixels inside each edge.
  auto *textFrame = new QPushButton(this);
  textFrame->setObjectName("pushButton");
  textFrame->setGeometry(10, 50, 461, 211);
  textFrame->setEnabled(false);
  textFrame->setFlat(true);
  textFrame->setStyleSheet("border:1px solid rgb(86,79,130); border-radius:10px; background:white;");

  auto *textEdit = new QTextEdit(this);
  textEdit->setObjectName("textEdit");
  textEdit->setGeometry(20, 60, 441, 191);
  textEdit->setReadOnly(true);
  // Without focus the text takes no keys, so they reach the dialog's keyPressEvent().
  textEdit->setFocusPolicy(Qt::NoFocus);
  textEdit->setFrameShape(QFrame::NoFrame);
  textEdit->setStyleSheet(
      "QTextEdit{border:none;background:white;}"
      "QScrollBar:vertical{border: 1px solid white;background: transparent;width: 8px;}"
      "QScrollBar::handle:vertical{background: rgb(86,79,130);min-height: 10px;}"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{border:1px solid white;background: white;}");
  textEdit->setPlainText(privacyPolicyText());

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(screen.width() / 2 - width() / 2, screen.height() / 2 - height() / 2);
}

void PrivacyPolicyScreen::on_closeButton_clicked() {
  // Emitted first, so directly connected receivers run while the window is still open.
  emit destroyPrivacyScreen();
  close();
}

void PrivacyPolicyScreen::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) on_closeButton_clicked();
  // QDialog's handler is not called: it would answer Esc with reject() and leave out the signal.
  event->accept();
}

void PrivacyPolicyScreen::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void PrivacyPolicyScreen::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
