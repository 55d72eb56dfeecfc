#pragma once

#include <functional>

#include "shell/launchwindows.h"

class QWidget;

// The alert boxes of the video window and its grid. They are the program's
// alert dialog, which lives in the windows layer above; the home window
// hands its factory over when it is built. Without one a plain box with
// the same title, text and buttons stands in. GUI thread.
struct VideoAlerts {
  using Factory = std::function<LaunchAlert *(QWidget *parent)>;
  static Factory &factory();
  // A new alert box with the parent; owned by the caller (or the parent).
  static LaunchAlert *create(QWidget *parent);
  // Title, image, text and buttons in one call; the box is not shown.
  static LaunchAlert *create(QWidget *parent, const QString &title, AlertImageType image, const QString &text,
                             bool singleButton);
};
