/*
 * Gives the support program's dialogs their common look: a rounded backdrop, image-based buttons
 * and a pixel-sized font. The widget helpers return children that their parent deletes, and
 * connecting the clicks is left to the caller.
 */
#include "support/supportforms.h"

#include <QFrame>
#include <QPushButton>

#include "shell/windowmanagerclose.h"

namespace SupportForms {

QFrame *addBackground(QWidget *window) {
  // Replaces all window flags, and Qt hides a visible window when they change, so this belongs
  // before the first show.
  window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // Lets what lies behind the window show through outside the backdrop's rounded corners.
  window->setAttribute(Qt::WA_TranslucentBackground);
  window->setAttribute(Qt::WA_AlwaysShowToolTips);
  auto *background = new QFrame(window);
  // Read once: set the window's size beforehand, as the backdrop does not follow a later resize.
  background->setGeometry(window->rect());
  background->setStyleSheet(
      ".QFrame{background-color: rgb(86,79,130); border: 2px solid rgb(86,79,130); border-radius: 12px;}");
  // Puts the backdrop beneath siblings that already exist, too.
  background->lower();
  return background;
}

QPushButton *addCloseButton(QWidget *parent, const QRect &geometry) {
  auto *button = new QPushButton(parent);
  button->setObjectName("closeButton");
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolTip("Close");
  button->setStyleSheet(
      "QPushButton{border:none;image:url(:/Images/images/close.png);}"
      "QPushButton:hover{image:url(:/Images/images/close_hover.png);}"
      "QToolTip{color:black;background-color:white;}");
  WindowManagerClose::pressButton(parent->window(), {button});
  return button;
}

QPushButton *addImageButton(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                            const QString &image, const QString &hover) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setToolTip(toolTip);
  // Both names are filled in by a single arg() call, so a percent sequence in the first is not
  // replaced by the second.
  button->setStyleSheet(QString("QPushButton{border:none;background-image:url(:/Images/images/%1);"
                                "background-repeat:no-repeat;background-position:center;}"
                                "QPushButton:hover{background-image:url(:/Images/images/%2);}"
                                "QPushButton:focus{outline:0.5px solid #A296B7;border-radius:5px;}"
                                "QToolTip{background:white;color:black;}")
                            .arg(image, hover));
  return button;
}

QFont arial(int pixelSize, bool underline) {
  QFont font("Arial");
  // Pixels rather than points keep the text in proportion to the fixed pixel geometry of the
  // dialogs, whatever the screen's DPI.
  font.setPixelSize(pixelSize);
  font.setUnderline(underline);
  return font;
}

}  // namespace SupportForms
