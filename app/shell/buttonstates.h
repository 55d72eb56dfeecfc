#pragma once

#include <QString>

namespace ButtonStates {

// The hover and pressed pictures of a picture button's style sheet (files
// under ":/Images/images/"; an empty name leaves its state out). A button
// pressed with the mouse is hovered too, and of two rules that match alike
// the later one wins: the pressed rule comes last, so that a button held
// down under the pointer shows its pressed picture. GUI thread.
inline QString pictureRules(const QString &hover, const QString &pressed) {
  QString rules;
  if (!hover.isEmpty()) rules += "QPushButton:hover{background-image:url(:/Images/images/" + hover + ");}";
  if (!pressed.isEmpty()) rules += "QPushButton:pressed{background-image:url(:/Images/images/" + pressed + ");}";
  return rules;
}

}  // namespace ButtonStates
