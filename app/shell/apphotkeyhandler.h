#pragma once

#include <QObject>

// Receives the program's two global hot keys and hands them to the launched
// window that holds the session controller: the home window first, else the
// remote-presenter window. GUI thread.
class AppHotKeyHandler : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 public slots:
  void onESCKeyPressed();
  // Ctrl+Shift+S: hides or shows all windows of the program, alternately.
  void onCtrlShiftSKeyPressed();
};
