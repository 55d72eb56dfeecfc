/*
 * Builds the style sheets for buttons, icons, panels and check boxes, and prepares the images and
 * fonts of the program. The style functions only return text and touch no widget. They name
 * pictures by resource path, so loadImages has to run before those pictures can appear.
 */
#include "home/programlook.h"

// Resource registration has to be named outside any namespace.
static void registerImageResources() { Q_INIT_RESOURCE(images); }

namespace ProgramLook {

namespace {

const char kFocusOutlineColour[] = "#A296B7";
const char kArialStandIn[] = "Liberation Sans";

// Adds the suffix that imagePath leaves out: "mute" becomes url(:/Images/images/mute.png).
QString url(const QString &image) { return "url(" + imagePath(image + ".png") + ")"; }

}  // namespace

void loadImages() {
  // The static makes the registration run on the first call only.
  static const bool loaded = (registerImageResources(), true);
  Q_UNUSED(loaded);
}

void installFontAliases() {
  // The contains test keeps a repeated call from adding the same substitute twice.
  for (const char *family : {"Arial", "ArialMT"})
    if (!QFont::substitutes(family).contains(kArialStandIn)) QFont::insertSubstitution(family, kArialStandIn);
}

void install() {
  loadImages();
  installFontAliases();
}

QString imagePath(const QString &name) { return ":/Images/images/" + name; }

ImageButtonLook imageButton(const QString &base) { return {base, base + "_hover", base + "_pressed", true}; }

QString imageButtonStyle(const ImageButtonLook &look) {
  QString style = "QPushButton{border:none;}QPushButton{background-position: center center;}"
                  "QPushButton{background-image:" + url(look.normal) + ";}"
                  "QPushButton{background-repeat: no-repeat;}QToolTip{background:white;color:black;}";
  // Pressed sets image while hover sets background-image, so both apply during a click and the
  // pressed picture is drawn over the hover one. An empty name leaves its rule out, as it would
  // otherwise point to a picture called ".png".
  if (!look.pressed.isEmpty()) style += "QPushButton:pressed{image:" + url(look.pressed) + ";}";
  if (look.focusOutline)
    style += QString("QPushButton:focus{outline:0.5px solid %1;border-radius:5px;}").arg(kFocusOutlineColour);
  if (!look.hover.isEmpty()) style += "QPushButton:hover{background-image:" + url(look.hover) + ";}";
  return style;
}

QString iconStyle(const QString &image) {
  return "QPushButton{border:none;}QPushButton{background-image:" + url(image) +
         ";}QPushButton{background-repeat: no-repeat;}";
}

// The leading dot limits the rule to plain QFrame objects. Without it, subclasses such as QLabel
// inside the panel would get the background and border too.
QString panelStyle(int cornerRadius) {
  return QString(".QFrame{background-color: rgb(86,79,130); border: 2px solid rgb(86,79,130); border-radius: %1px;}")
      .arg(cornerRadius);
}

QString darkCheckBoxStyle() {
  return QString("QCheckBox{color:white;}"
                 "QCheckBox:focus{outline:0.5px solid %1;border-radius:5px;}"
                 "QCheckBox::indicator{width:18px;height:18px;}"
                 "QCheckBox::indicator:checked{image:%2;}"
                 "QCheckBox::indicator:unchecked{image:%3;}"
                 "QCheckBox::indicator:unchecked:hover{image:%4;}"
                 "QCheckBox::indicator:checked:disabled{image:%5;}"
                 "QCheckBox::indicator:unchecked:disabled{image:%6;}"
                 "QCheckBox:disabled{color:rgb(179,170,196);}")
      .arg(kFocusOutlineColour, url("checkbox_active"), url("checkbox_default"), url("checkbox_hover"),
           url("checkbox_active_disabled"), url("checkbox_default_disabled"));
}

}  // namespace ProgramLook
