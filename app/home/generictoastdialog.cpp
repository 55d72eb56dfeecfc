/*
 * Shows a short notice that asks for its own removal. The constructor builds the two lines, places
 * the window and starts the timer. The timer and the WindowManagerClose route both lead to
 * update(), which emits sig_destroyToast() but leaves the window open, so the owner has to act on
 * the signal.
 */
#include "home/generictoastdialog.h"

#include <QLabel>
#include <QTimer>

#include "home/framelessdialog.h"
#include "home/programlook.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"

GenericToastDialog::GenericToastDialog(QWidget *parent, const QString &title, const QString &information)
    : QWidget(parent) {
  setObjectName("GenericToastDialog");
  resize(261, 82);
  setStyleSheet("background:transparent;");
  DialogForm::dressFramelessWindow(this, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose);
  Utilities::getInstance()->placeBelowParent(this);

  QFont bold = ProgramLook::pixelFont("Arial", 13);
  bold.setBold(true);
  // The first member of each pair is the object name and also picks the rectangle: rows 15 to 41
  // for the title, 42 to 66 for the information.
  for (auto texts : {std::make_pair("title", title), std::make_pair("information", information)}) {
    const bool first = texts.first == QLatin1String("title");
    QLabel *label = DialogForm::label(this, texts.first, first ? QRect(0, 15, 261, 27) : QRect(0, 42, 261, 25),
                                      texts.second, 0, "color:white");
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
  }
  // Overrides the place chosen above. A parent reaching from left 100 to right 899 gives x = 499 -
  // 130 = 369.
  if (parent && parent->objectName() == QLatin1String("VideoCallingScreen")) {
    const QRect p = parent->frameGeometry();
    move((p.left() + p.right()) / 2 - width() / 2, (p.top() + p.bottom()) / 2 - height() / 2);
  }
  timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &GenericToastDialog::update);
  WindowManagerClose::route(this, &GenericToastDialog::update);
  timer->start(Timings::instance().genericToastMs);
}

// Hides QWidget::update(), so calling update() on a toast ends it instead of repainting it. The
// timer repeats by default; without the stop the signal would come again while the owner keeps the
// toast.
void GenericToastDialog::update() {
  timer->stop();
  emit sig_destroyToast();
}

void GenericToastDialog::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void GenericToastDialog::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
