#pragma once

#include <QFont>
#include <QString>

#include "shell/windowfonts.h"

// The look every window of the program shares: the images compiled into the
// resources under ":/Images/images/", the fonts the windows name, and the
// style sheets of picture buttons. GUI thread (font aliases: before the first
// window).
namespace ProgramLook {

// Registers the image resources; any number of calls.
void loadImages();

// The windows ask for "Arial" and "ArialMT". Where no font of that name is
// installed, both are taken from the metric-compatible "Liberation Sans"
// (Debian's fonts-liberation); an installed Arial still wins.
void installFontAliases();

// loadImages() and installFontAliases(); the main program calls it before
// it creates its first window.
void install();

// A font of the family at a size in pixels (the one the other windows use).
using WindowFonts::pixelFont;

// ":/Images/images/<name>".
QString imagePath(const QString &name);

// The pictures of a button without text; names without ".png". An empty
// hover or pressed name leaves that state out; focusOutline draws the
// 0.5 px "#A296B7" outline while the button has the keyboard focus.
struct ImageButtonLook {
  QString normal;
  QString hover;
  QString pressed;
  bool focusOutline = true;
};

// The look of base name N: N, hover N_hover, pressed N_pressed, outlined.
ImageButtonLook imageButton(const QString &base);

// The style sheet of a picture button, centred and not repeated, with
// black-on-white tooltips.
QString imageButtonStyle(const ImageButtonLook &look);

// The style sheet of a flat button that only shows an image at its top left.
QString iconStyle(const QString &image);

// The style sheet of a dialog's purple panel (a QFrame) with corners of the
// radius in pixels.
QString panelStyle(int cornerRadius);

// The style sheet of a check box on a dark dialog: white text, the program's
// check box pictures for ticked, unticked, hovered and disabled, and the
// focus outline.
QString darkCheckBoxStyle();

}  // namespace ProgramLook
