#pragma once

#include <functional>

class QWidget;

// What the shared dialogs need of the rest of the program: the standard
// placement of a freshly built dialog (the shell's dialog placement) and
// whether a screen share is running (the session controller). The main
// program fills these at start-up, tests fill them with fakes. An empty
// placement leaves a dialog where it is; an empty share query means no share.
// GUI thread.
struct SharedDialogServices {
  std::function<void(QWidget *)> placeDialog;
  std::function<bool()> isScreenShareActive;

  static SharedDialogServices &instance();

  // Fills both, and the dialog placement of Utilities, with the program's
  // own: Utilities::placeDialog and the session controller's share, video
  // call and video window state (programdialogservices.cpp).
  static void useProgramServices();

  void place(QWidget *dialog) const;
  bool screenShareActive() const;
};
