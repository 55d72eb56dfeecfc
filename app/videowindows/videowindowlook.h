#pragma once

#include <QString>

// The look of the video window's buttons, written once: the pink tool tip
// they all share, and the style sheets of picture buttons. Pictures are
// resources of ":/Images/images/". GUI thread.
namespace VideoWindowLook {

// White Arial 11 px on rgb(238,75,130), without border.
extern const char kToolTip[];

// A borderless button whose background is the picture (name without
// ".png"): the pressed and hover pictures are the picture's "_press" and
// "_hover" variants unless named.
QString pictureButton(const QString &picture, const QString &pressed = QString(), const QString &hover = QString());
// The same picture in every state.
QString stillPictureButton(const QString &picture);
// A button showing the picture as its background, the "_press" variant as
// its content while pressed and the "_hover" background while hovered (the
// top bar's buttons that stand for a state).
QString stateButton(const QString &picture);
// A transparent borderless button whose content is the picture (a resource
// path).
QString contentButton(const QString &picturePath);

}  // namespace VideoWindowLook
