#include "videowindows/videowindowlook.h"

namespace VideoWindowLook {

const char kToolTip[] =
    "QToolTip { border: 0px; background-color: rgb(238, 75, 130); color: white; font-family: Arial; "
    "font-size: 11px; }";

QString pictureButton(const QString &picture, const QString &pressed, const QString &hover) {
  return QString("QPushButton { border: none; background-image: url(:/Images/images/%1.png); "
                 "background-repeat: no-repeat; background-position: center; }"
                 "QPushButton:pressed { background-image: url(:/Images/images/%2.png); }"
                 "QPushButton:hover { background-image: url(:/Images/images/%3.png); }")
             .arg(picture, pressed.isEmpty() ? picture + "_press" : pressed,
                  hover.isEmpty() ? picture + "_hover" : hover) +
         kToolTip;
}

QString stillPictureButton(const QString &picture) { return pictureButton(picture, picture, picture); }

QString stateButton(const QString &picture) {
  return QString("QPushButton { background-image: url(:/Images/images/%1.png); background-repeat: no-repeat; "
                 "background-position: center; }"
                 "QPushButton:pressed { image: url(:/Images/images/%1_press.png); border: none; }"
                 "QPushButton:hover { background-image: url(:/Images/images/%1_hover.png); }")
             .arg(picture) +
         kToolTip;
}

QString contentButton(const QString &picturePath) {
  return QString("QPushButton { border: none; background: transparent; image: url(%1); }").arg(picturePath) +
         kToolTip;
}

}  // namespace VideoWindowLook
