/*
 * Builds Qt style sheets as plain strings from picture names; nothing is cached or applied to a
 * widget here. Each builder fills the name into resource paths, adds rules for the button's states
 * and ends with the shared tool tip rule, so a button's own sheet also styles its tip.
 */
#include "videowindows/videowindowlook.h"

#include <QFile>

#include "shell/buttonstates.h"

namespace VideoWindowLook {

const char kToolTip[] =
    "QToolTip { border: 0px; background-color: rgb(238, 75, 130); color: white; font-family: Arial; "
    "font-size: 11px; }";

namespace {

QString resource(const QString &picture) { return QString(":/Images/images/%1.png").arg(picture); }

}  // namespace

QString pictureButton(const QString &picture, const QString &pressed, const QString &hover) {
  // The helper takes the hover file before the pressed one, the reverse of this function's
  // parameters. With only "mic" given, it receives "mic_hover.png" and "mic_press.png".
  return QString("QPushButton { border: none; background-image: url(:/Images/images/%1.png); "
                 "background-repeat: no-repeat; background-position: center; }")
             .arg(picture) +
         ButtonStates::pictureRules((hover.isEmpty() ? picture + "_hover" : hover) + ".png",
                                    (pressed.isEmpty() ? picture + "_press" : pressed) + ".png") +
         kToolTip;
}

// Naming the picture for both states keeps the "_press" and "_hover" defaults from applying.
QString stillPictureButton(const QString &picture) { return pictureButton(picture, picture, picture); }

QString stateButton(const QString &picture) {
  return QString("QPushButton { background-image: url(:/Images/images/%1.png); background-repeat: no-repeat; "
                 "background-position: center; }"
                 "QPushButton:pressed { image: url(:/Images/images/%1_press.png); border: none; }"
                 "QPushButton:hover { background-image: url(:/Images/images/%1_hover.png); }")
             .arg(picture) +
         kToolTip;
}

QString backgroundPictureButton(const QString &picture) {
  // A pressed button is usually hovered too, and both rules set the same property, so the pressed
  // rule must come last to win.
  return QString("QPushButton { background-image: url(:/Images/images/%1.png); background-repeat: no-repeat; "
                 "background-position: center; }"
                 "QPushButton:hover { background-image: url(:/Images/images/%1_hover.png); }"
                 "QPushButton:pressed { background-image: url(:/Images/images/%1_press.png); }")
             .arg(picture) +
         kToolTip;
}

QString contentButton(const QString &picture) {
  QString sheet =
      QString("QPushButton { border: none; background: transparent; image: url(%1); }").arg(resource(picture));
  // Hover goes first so that the later pressed rule wins when both match.
  for (const char *state : {"hover", "press"}) {
    const QString variant = resource(picture + "_" + state);
    // Without a variant the state gets no rule and keeps the normal picture. The file suffix
    // "press" becomes the selector "pressed".
    if (QFile::exists(variant))
      sheet += QString("QPushButton:%1 { image: url(%2); }").arg(state == QLatin1String("press") ? "pressed" : state,
                                                               variant);
  }
  return sheet + kToolTip;
}

}  // namespace VideoWindowLook
