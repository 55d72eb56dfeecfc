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
// The picture as the background without a border rule, its "_press" and
// "_hover" variants as the pressed and hover backgrounds.
QString backgroundPictureButton(const QString &picture);
// A transparent borderless button whose content is the picture (name
// without ".png"), and its "_hover" and "_press" variants while hovered and
// pressed where the resources hold them.
QString contentButton(const QString &picture);

}  // namespace VideoWindowLook
